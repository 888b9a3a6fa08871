/*
 * Reads size and address from the GBytes it holds a reference to; without bytes the region is
 * invalid, with size 0 and null memory.
 */
#include "src/browser/shared_memory_region_impl.h"

#include <utility>

SharedMemoryRegionImpl::SharedMemoryRegionImpl(GRefPtr<GBytes> bytes)
    : bytes_(std::move(bytes)) {}

bool SharedMemoryRegionImpl::IsValid() {
  return bytes_ != nullptr;
}

size_t SharedMemoryRegionImpl::Size() {
  return bytes_ ? g_bytes_get_size(bytes_.get()) : 0;
}

const void* SharedMemoryRegionImpl::Memory() {
  return bytes_ ? g_bytes_get_data(bytes_.get(), nullptr) : nullptr;
}
