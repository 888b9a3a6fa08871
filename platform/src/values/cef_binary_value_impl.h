// CefBinaryValue over a private copy of the bytes.
//
// Threading: see cef_values.h; the bytes never change, so reading them from
// several threads is safe.
#ifndef PLATFORM_SRC_VALUES_CEF_BINARY_VALUE_IMPL_H_
#define PLATFORM_SRC_VALUES_CEF_BINARY_VALUE_IMPL_H_

#include <cstdint>
#include <vector>

#include "include/cef_values.h"
#include "src/values/value_node.h"

class CefBinaryValueImpl : public CefBinaryValue, public ValueNode {
 public:
  explicit CefBinaryValueImpl(std::vector<uint8_t> data);

  // The bytes never change, so there is nothing to protect.
  void MakeReadOnly() override {}

  bool IsValid() override;
  bool IsOwned() override;
  bool IsSame(CefRefPtr<CefBinaryValue> that) override;
  bool IsEqual(CefRefPtr<CefBinaryValue> that) override;
  CefRefPtr<CefBinaryValue> Copy() override;
  const void* GetRawData() override;
  size_t GetSize() override;
  size_t GetData(void* buffer, size_t buffer_size, size_t data_offset) override;

 private:
  ~CefBinaryValueImpl() override = default;

  const std::vector<uint8_t> data_;

  IMPLEMENT_REFCOUNTING(CefBinaryValueImpl);
};

#endif  // PLATFORM_SRC_VALUES_CEF_BINARY_VALUE_IMPL_H_
