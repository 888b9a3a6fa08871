// CefSharedProcessMessageBuilder: a zeroed block the caller writes in place,
// handed to the message as GBytes without a copy.
//
// Threading: one thread at a time.
#ifndef PLATFORM_SRC_BROWSER_SHARED_PROCESS_MESSAGE_BUILDER_IMPL_H_
#define PLATFORM_SRC_BROWSER_SHARED_PROCESS_MESSAGE_BUILDER_IMPL_H_

#include <memory>
#include <string>

#include "src/glib/g_unique_ptr.h"
#include "include/cef_process_message.h"

class SharedProcessMessageBuilderImpl : public CefSharedProcessMessageBuilder {
 public:
  SharedProcessMessageBuilderImpl(const std::string& name, size_t byte_size);
  SharedProcessMessageBuilderImpl(const SharedProcessMessageBuilderImpl&) =
      delete;
  SharedProcessMessageBuilderImpl& operator=(
      const SharedProcessMessageBuilderImpl&) = delete;

  bool IsValid() override;
  size_t Size() override;
  void* Memory() override;
  CefRefPtr<CefProcessMessage> Build() override;

 private:
  ~SharedProcessMessageBuilderImpl() override = default;

  const std::string name_;
  size_t size_ = 0;
  // Null once built, or when the block could not be allocated.
  std::unique_ptr<void, GFreeDeleter> memory_;
  bool built_ = false;

  IMPLEMENT_REFCOUNTING(SharedProcessMessageBuilderImpl);
};

#endif  // PLATFORM_SRC_BROWSER_SHARED_PROCESS_MESSAGE_BUILDER_IMPL_H_
