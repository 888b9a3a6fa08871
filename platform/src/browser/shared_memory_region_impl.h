// The bytes of a shared-memory process message, held in immutable GBytes so
// that copies of the message share them.
//
// Threading: immutable; any thread.
#ifndef PLATFORM_SRC_BROWSER_SHARED_MEMORY_REGION_IMPL_H_
#define PLATFORM_SRC_BROWSER_SHARED_MEMORY_REGION_IMPL_H_

#include <glib.h>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_process_message.h"

class SharedMemoryRegionImpl : public CefSharedMemoryRegion {
 public:
  explicit SharedMemoryRegionImpl(GRefPtr<GBytes> bytes);
  SharedMemoryRegionImpl(const SharedMemoryRegionImpl&) = delete;
  SharedMemoryRegionImpl& operator=(const SharedMemoryRegionImpl&) = delete;

  bool IsValid() override;
  size_t Size() override;
  const void* Memory() override;

  GBytes* bytes() const { return bytes_.get(); }

 private:
  ~SharedMemoryRegionImpl() override = default;

  const GRefPtr<GBytes> bytes_;

  IMPLEMENT_REFCOUNTING(SharedMemoryRegionImpl);
};

#endif  // PLATFORM_SRC_BROWSER_SHARED_MEMORY_REGION_IMPL_H_
