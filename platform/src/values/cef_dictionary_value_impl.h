// CefDictionaryValue over a map from UTF-8 keys, so that keys come out in the
// byte order of their UTF-8 form.
//
// Threading: see cef_values.h.
#ifndef PLATFORM_SRC_VALUES_CEF_DICTIONARY_VALUE_IMPL_H_
#define PLATFORM_SRC_VALUES_CEF_DICTIONARY_VALUE_IMPL_H_

#include <map>
#include <string>

#include "include/cef_values.h"
#include "src/values/value_node.h"
#include "src/values/value_slot.h"

// A dictionary that is also a node in the tree of containers. The CefDictionaryValue side is what
// callers use, while the ValueNode side records the parent and the read-only flag on which
// ownership and write checks rest. Each container held in items_ has this object as its parent,
// and Find() and Store() are the common paths for lookups and for typed setters.
class CefDictionaryValueImpl : public CefDictionaryValue, public ValueNode {
 public:
  using Items = std::map<std::string, value_slot::Slot>;

  CefDictionaryValueImpl() = default;

  void MakeReadOnly() override;

  using CefDictionaryValue::Copy;
  bool IsValid() override;
  bool IsOwned() override;
  bool IsReadOnly() override;
  bool IsSame(CefRefPtr<CefDictionaryValue> that) override;
  bool IsEqual(CefRefPtr<CefDictionaryValue> that) override;
  // The copy is independent and writable, even when this dictionary is owned or read-only.
  CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) override;

  size_t GetSize() override;
  bool Clear() override;
  bool HasKey(const CefString& key) override;
  // Replaces whatever |keys| held before.
  bool GetKeys(KeyList& keys) override;
  bool Remove(const CefString& key) override;
  cef_value_type_t GetType(const CefString& key) override;
  CefRefPtr<CefValue> GetValue(const CefString& key) override;
  bool GetBool(const CefString& key) override;
  int GetInt(const CefString& key) override;
  // Also accepts an int entry and widens it; GetInt() does not accept a double.
  double GetDouble(const CefString& key) override;
  CefString GetString(const CefString& key) override;
  CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) override;
  CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) override;
  CefRefPtr<CefListValue> GetList(const CefString& key) override;

  bool SetValue(const CefString& key, CefRefPtr<CefValue> value) override;
  // Keeps the key with a null value, unlike Remove(), which drops it.
  bool SetNull(const CefString& key) override;
  bool SetBool(const CefString& key, bool value) override;
  bool SetInt(const CefString& key, int value) override;
  bool SetDouble(const CefString& key, double value) override;
  bool SetString(const CefString& key, const CefString& value) override;
  bool SetBinary(const CefString& key,
                 CefRefPtr<CefBinaryValue> value) override;
  bool SetDictionary(const CefString& key,
                     CefRefPtr<CefDictionaryValue> value) override;
  bool SetList(const CefString& key, CefRefPtr<CefListValue> value) override;

 private:
  ~CefDictionaryValueImpl() override;

  // The result points into items_ and is good only until that entry is removed; null when the key
  // is absent.
  const value_slot::Slot* Find(const CefString& key) const;
  // False when read-only or when the slot cannot be adopted.
  bool Store(const CefString& key, value_slot::Slot slot);

  Items items_;

  IMPLEMENT_REFCOUNTING(CefDictionaryValueImpl);
};

#endif  // PLATFORM_SRC_VALUES_CEF_DICTIONARY_VALUE_IMPL_H_
