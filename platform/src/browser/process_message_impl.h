// CefProcessMessage: a name with either an argument list or a block of
// shared bytes.
//
// Threading: one thread at a time (see cef_process_message.h); received
// messages are read-only.
#ifndef PLATFORM_SRC_BROWSER_PROCESS_MESSAGE_IMPL_H_
#define PLATFORM_SRC_BROWSER_PROCESS_MESSAGE_IMPL_H_

#include <string>

#include "include/cef_process_message.h"
#include "src/browser/shared_memory_region_impl.h"

class ProcessMessageImpl : public CefProcessMessage {
 public:
  // A message with an (empty, writable) argument list.
  explicit ProcessMessageImpl(const std::string& name);
  // A message with |arguments|; |read_only| also freezes the list.
  ProcessMessageImpl(const std::string& name,
                     CefRefPtr<CefListValue> arguments,
                     bool read_only);
  // A shared-memory message.
  ProcessMessageImpl(const std::string& name,
                     CefRefPtr<SharedMemoryRegionImpl> region);
  ProcessMessageImpl(const ProcessMessageImpl&) = delete;
  ProcessMessageImpl& operator=(const ProcessMessageImpl&) = delete;

  bool IsValid() override;
  bool IsReadOnly() override;
  CefRefPtr<CefProcessMessage> Copy() override;
  CefString GetName() override;
  CefRefPtr<CefListValue> GetArgumentList() override;
  CefRefPtr<CefSharedMemoryRegion> GetSharedMemoryRegion() override;

  // The bytes of a shared-memory message; null otherwise.
  CefRefPtr<SharedMemoryRegionImpl> region() const { return region_; }

 private:
  ~ProcessMessageImpl() override;

  const std::string name_;
  CefRefPtr<CefListValue> arguments_;
  CefRefPtr<SharedMemoryRegionImpl> region_;
  const bool read_only_;

  IMPLEMENT_REFCOUNTING(ProcessMessageImpl);
};

#endif  // PLATFORM_SRC_BROWSER_PROCESS_MESSAGE_IMPL_H_
