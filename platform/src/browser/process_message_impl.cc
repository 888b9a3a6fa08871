/*
 * Builds messages of two kinds: the first two constructors always end up with an argument list,
 * the third with a region and no list, so the getter for the other kind returns null. Create gives
 * a writable message. Copy turns a read-only list message into a writable one with its own list,
 * while the copy of a region message stays read-only.
 */
#include "src/browser/process_message_impl.h"

#include <utility>

#include "src/browser/shared_memory_region_impl.h"
#include "src/values/value_read_only.h"

// static
CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new ProcessMessageImpl(name.ToString());
}

ProcessMessageImpl::ProcessMessageImpl(const std::string& name)
    : name_(name), arguments_(CefListValue::Create()), read_only_(false) {}

ProcessMessageImpl::ProcessMessageImpl(const std::string& name,
                                       CefRefPtr<CefListValue> arguments,
                                       bool read_only)
    : name_(name),
      arguments_(arguments ? arguments : CefListValue::Create()),
      read_only_(read_only) {
  // The list is frozen in place, not copied, so a caller that kept a reference to it finds it
  // read-only too.
  if (read_only_)
    value_read_only::MakeReadOnly(arguments_);
}

ProcessMessageImpl::ProcessMessageImpl(const std::string& name,
                                       CefRefPtr<SharedMemoryRegionImpl> region)
    : name_(name), region_(std::move(region)), read_only_(true) {}

ProcessMessageImpl::~ProcessMessageImpl() = default;

bool ProcessMessageImpl::IsValid() {
  return true;
}

bool ProcessMessageImpl::IsReadOnly() {
  return read_only_;
}

CefRefPtr<CefProcessMessage> ProcessMessageImpl::Copy() {
  // The bytes are immutable, so a copy may share them.
  if (region_)
    return new ProcessMessageImpl(name_, region_);
  return new ProcessMessageImpl(name_, arguments_->Copy(), false);
}

CefString ProcessMessageImpl::GetName() {
  return name_;
}

CefRefPtr<CefListValue> ProcessMessageImpl::GetArgumentList() {
  return arguments_;
}

CefRefPtr<CefSharedMemoryRegion> ProcessMessageImpl::GetSharedMemoryRegion() {
  return region_.get();
}
