/*
 * Lets a caller fill a block of memory and turns it into a message once. The caller writes through
 * Memory before Build, which ends the builder's use: from then on IsValid is false, Size is 0, and
 * Memory and Build return null.
 */
#include "src/browser/shared_process_message_builder_impl.h"

#include <glib.h>

#include "src/browser/process_message_impl.h"
#include "src/browser/shared_memory_region_impl.h"

// static
CefRefPtr<CefSharedProcessMessageBuilder>
CefSharedProcessMessageBuilder::Create(const CefString& name,
                                       size_t byte_size) {
  return new SharedProcessMessageBuilderImpl(name.ToString(), byte_size);
}

SharedProcessMessageBuilderImpl::SharedProcessMessageBuilderImpl(
    const std::string& name,
    size_t byte_size)
    : name_(name),
      size_(byte_size),
      // g_try_malloc0 so that an absurd size leaves an invalid builder
      // instead of aborting the process.
      memory_(byte_size ? g_try_malloc0(byte_size) : nullptr) {}

bool SharedProcessMessageBuilderImpl::IsValid() {
  // A size of 0 allocates nothing yet is valid, while a null block with a size of, say, 4096 means
  // the allocation failed.
  return !built_ && (memory_ || size_ == 0);
}

size_t SharedProcessMessageBuilderImpl::Size() {
  return IsValid() ? size_ : 0;
}

void* SharedProcessMessageBuilderImpl::Memory() {
  return built_ ? nullptr : memory_.get();
}

CefRefPtr<CefProcessMessage> SharedProcessMessageBuilderImpl::Build() {
  if (!IsValid())
    return nullptr;
  built_ = true;
  // The GBytes takes over the block and frees it with g_free, so memory_ has to release it or it
  // would be freed twice.
  GRefPtr<GBytes> bytes =
      GRefPtr<GBytes>::Adopt(g_bytes_new_take(memory_.release(), size_));
  return new ProcessMessageImpl(name_, new SharedMemoryRegionImpl(bytes));
}
