/*
 * Holds an unchanging byte array and offers comparison, whole copies and bounded partial reads of
 * it. Create() copies the caller's bytes, so that buffer may go as soon as it returns.
 */
#include "src/values/cef_binary_value_impl.h"

#include <algorithm>
#include <cstring>
#include <utility>

// static
CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data,
                                                 size_t size) {
  // Null data is accepted together with size 0 and gives an empty value.
  if (!data && size)
    return nullptr;
  const auto* bytes = static_cast<const uint8_t*>(data);
  return new CefBinaryValueImpl(size ? std::vector<uint8_t>(bytes, bytes + size)
                                     : std::vector<uint8_t>());
}

CefBinaryValueImpl::CefBinaryValueImpl(std::vector<uint8_t> data)
    : data_(std::move(data)) {}

bool CefBinaryValueImpl::IsValid() {
  return true;
}

bool CefBinaryValueImpl::IsOwned() {
  return parent() != nullptr;
}

bool CefBinaryValueImpl::IsSame(CefRefPtr<CefBinaryValue> that) {
  return that.get() == this;
}

bool CefBinaryValueImpl::IsEqual(CefRefPtr<CefBinaryValue> that) {
  if (!that)
    return false;
  if (that.get() == this)
    return true;
  const size_t size = that->GetSize();
  if (size != data_.size())
    return false;
  // GetRawData() returns null for an empty value and memcmp must not be given null, so size 0 is
  // settled first.
  return size == 0 || std::memcmp(that->GetRawData(), data_.data(), size) == 0;
}

CefRefPtr<CefBinaryValue> CefBinaryValueImpl::Copy() {
  return new CefBinaryValueImpl(data_);
}

const void* CefBinaryValueImpl::GetRawData() {
  return data_.empty() ? nullptr : data_.data();
}

size_t CefBinaryValueImpl::GetSize() {
  return data_.size();
}

size_t CefBinaryValueImpl::GetData(void* buffer,
                                   size_t buffer_size,
                                   size_t data_offset) {
  if (!buffer || data_offset >= data_.size())
    return 0;
  // The offset is below the size here, so the subtraction cannot wrap: 10 bytes, offset 8 and a
  // buffer of 4 give n = 2.
  const size_t n = std::min(buffer_size, data_.size() - data_offset);
  std::memcpy(buffer, data_.data() + data_offset, n);
  return n;
}
