// CefListValue over a vector of value slots.
//
// Threading: see cef_values.h.
#ifndef PLATFORM_SRC_VALUES_CEF_LIST_VALUE_IMPL_H_
#define PLATFORM_SRC_VALUES_CEF_LIST_VALUE_IMPL_H_

#include <vector>

#include "include/cef_values.h"
#include "src/values/value_node.h"
#include "src/values/value_slot.h"

// A list that is also a node in the tree of containers, so that it can be a child of a dictionary
// or list and a parent itself. Containers in items_ have this object as their parent. The
// ValueNode part holds the read-only flag, which the changing methods check before they touch
// items_.
class CefListValueImpl : public CefListValue, public ValueNode {
 public:
  CefListValueImpl() = default;

  // Marks the list itself and then everything nested below it.
  void MakeReadOnly() override;

  using CefListValue::Copy;
  bool IsValid() override;
  bool IsOwned() override;
  bool IsReadOnly() override;
  bool IsSame(CefRefPtr<CefListValue> that) override;
  bool IsEqual(CefRefPtr<CefListValue> that) override;
  // The result has no parent and can be changed, whatever the state of this list.
  CefRefPtr<CefListValue> Copy(bool exclude_empty_children) override;

  // Shrinks or extends the list; false when read-only or above the size limit.
  bool SetSize(size_t size) override;
  size_t GetSize() override;
  bool Clear() override;
  // Later items move down by one index.
  bool Remove(size_t index) override;
  cef_value_type_t GetType(size_t index) override;
  CefRefPtr<CefValue> GetValue(size_t index) override;
  bool GetBool(size_t index) override;
  int GetInt(size_t index) override;
  double GetDouble(size_t index) override;
  CefString GetString(size_t index) override;
  CefRefPtr<CefBinaryValue> GetBinary(size_t index) override;
  CefRefPtr<CefDictionaryValue> GetDictionary(size_t index) override;
  CefRefPtr<CefListValue> GetList(size_t index) override;

  bool SetValue(size_t index, CefRefPtr<CefValue> value) override;
  bool SetNull(size_t index) override;
  bool SetBool(size_t index, bool value) override;
  bool SetInt(size_t index, int value) override;
  bool SetDouble(size_t index, double value) override;
  bool SetString(size_t index, const CefString& value) override;
  bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) override;
  bool SetDictionary(size_t index,
                     CefRefPtr<CefDictionaryValue> value) override;
  bool SetList(size_t index, CefRefPtr<CefListValue> value) override;

 private:
  ~CefListValueImpl() override;

  const value_slot::Slot* Find(size_t index) const;
  // Replaces the item at |index|, or extends the list up to it.
  bool Store(size_t index, value_slot::Slot slot);

  // Plain values sit here directly; containers are held by reference.
  std::vector<value_slot::Slot> items_;

  IMPLEMENT_REFCOUNTING(CefListValueImpl);
};

#endif  // PLATFORM_SRC_VALUES_CEF_LIST_VALUE_IMPL_H_
