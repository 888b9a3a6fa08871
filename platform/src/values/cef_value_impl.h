// CefValue over one value slot.
//
// Threading: see cef_values.h.
#ifndef PLATFORM_SRC_VALUES_CEF_VALUE_IMPL_H_
#define PLATFORM_SRC_VALUES_CEF_VALUE_IMPL_H_

#include "include/cef_values.h"
#include "src/values/value_slot.h"

// A standalone handle around one slot, which callers can pass to the SetValue() of a dictionary or
// list or get from their GetValue(). It is not a ValueNode: ownership belongs to the container in
// the slot, and the handle has only its own read-only flag.
class CefValueImpl : public CefValue {
 public:
  // Starts out as null and writable.
  CefValueImpl() = default;
  // |read_only| covers the handle's own setters only; it does not mark a container inside |slot|.
  CefValueImpl(value_slot::Slot slot, bool read_only);
  CefValueImpl(const CefValueImpl&) = delete;
  CefValueImpl& operator=(const CefValueImpl&) = delete;

  // The slot behind a value made by this layer; null for anything else.
  static const value_slot::Slot* SlotOf(CefRefPtr<CefValue> value);

  // Makes this value and whatever container it holds read-only.
  void MakeReadOnly();

  bool IsValid() override;
  bool IsOwned() override;
  bool IsReadOnly() override;
  bool IsSame(CefRefPtr<CefValue> that) override;
  bool IsEqual(CefRefPtr<CefValue> that) override;
  CefRefPtr<CefValue> Copy() override;

  cef_value_type_t GetType() override;
  bool GetBool() override;
  int GetInt() override;
  double GetDouble() override;
  CefString GetString() override;
  // The container getters return the held object itself, not a copy, and null for another type.
  CefRefPtr<CefBinaryValue> GetBinary() override;
  CefRefPtr<CefDictionaryValue> GetDictionary() override;
  CefRefPtr<CefListValue> GetList() override;

  bool SetNull() override;
  bool SetBool(bool value) override;
  bool SetInt(int value) override;
  bool SetDouble(double value) override;
  bool SetString(const CefString& value) override;
  bool SetBinary(CefRefPtr<CefBinaryValue> value) override;
  bool SetDictionary(CefRefPtr<CefDictionaryValue> value) override;
  bool SetList(CefRefPtr<CefListValue> value) override;

 private:
  ~CefValueImpl() override = default;

  // Fails on a read-only handle and for a null container.
  bool Set(value_slot::Slot slot);

  value_slot::Slot slot_;
  bool read_only_ = false;

  IMPLEMENT_REFCOUNTING(CefValueImpl);
};

#endif  // PLATFORM_SRC_VALUES_CEF_VALUE_IMPL_H_
