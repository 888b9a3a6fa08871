// Structured values: null, booleans, numbers, text, binary data, and
// dictionaries and lists that nest them. JSON is read into and written from
// these (see cef_parser.h).
//
// Sharing rules, chosen so that no value can ever contain itself:
// - A dictionary, list or binary value returned by GetDictionary, GetList,
//   GetBinary or GetValue is the stored child itself: changing it changes the
//   parent. Simple values (bool, int, double, string) come back as copies.
// - Setting a dictionary, list or binary value stores the object itself when
//   it sits in no other container, is not read-only and is neither the target
//   nor one of the target's ancestors. Otherwise a writable deep copy is
//   stored, and the argument is left as it was.
// - A container that is removed, overwritten or cleared away, or whose parent
//   is destroyed, becomes an independent (unowned) object again.
// - CefValue is a handle, not a container: wrapping a dictionary in a CefValue
//   does not make the dictionary owned.
// - Objects stay valid as long as they are referenced, so IsValid is always
//   true. Read-only objects are made by the platform (values handed in from
//   elsewhere); every setter on them fails and returns false, and children
//   reached through them are read-only too. Copy always returns a writable
//   object.
// - Only objects made by these Create() functions can be stored; a setter
//   given any other implementation, or a null pointer, fails.
// - Getters of a missing key, an index past the end or a value of another
//   type return false, 0, an empty string or null. GetDouble also accepts an
//   int (JSON numbers that fit an int are read as ints).
//
// Lists hold at most 16,777,216 items; growing one further fails.
//
// Threading: values are not thread-safe. One thread at a time may use a value
// and everything connected to it; a tree may be handed to another thread as a
// whole. Read-only values may be read from several threads at once.
#ifndef PLATFORM_INCLUDE_CEF_VALUES_H_
#define PLATFORM_INCLUDE_CEF_VALUES_H_

#include <cstddef>
#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

enum cef_value_type_t {
  VTYPE_INVALID = 0,
  VTYPE_NULL,
  VTYPE_BOOL,
  VTYPE_INT,
  VTYPE_DOUBLE,
  VTYPE_STRING,
  VTYPE_BINARY,
  VTYPE_DICTIONARY,
  VTYPE_LIST,
};

class CefBinaryValue;
class CefDictionaryValue;
class CefListValue;

// One value of any type; a new one is null.
class CefValue : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefValue> Create();

  virtual bool IsValid() = 0;
  // True when it holds a dictionary, list or binary value that sits in a
  // container.
  virtual bool IsOwned() = 0;
  virtual bool IsReadOnly() = 0;
  // True for the same object, or two handles of the same container or
  // binary value.
  virtual bool IsSame(CefRefPtr<CefValue> that) = 0;
  // Deep comparison; an int never equals a double.
  virtual bool IsEqual(CefRefPtr<CefValue> that) = 0;
  // A deep, writable copy.
  virtual CefRefPtr<CefValue> Copy() = 0;

  virtual cef_value_type_t GetType() = 0;
  virtual bool GetBool() = 0;
  virtual int GetInt() = 0;
  virtual double GetDouble() = 0;
  virtual CefString GetString() = 0;
  virtual CefRefPtr<CefBinaryValue> GetBinary() = 0;
  virtual CefRefPtr<CefDictionaryValue> GetDictionary() = 0;
  virtual CefRefPtr<CefListValue> GetList() = 0;

  // Each returns false, changing nothing, when the value is read-only or the
  // argument is null.
  virtual bool SetNull() = 0;
  virtual bool SetBool(bool value) = 0;
  virtual bool SetInt(int value) = 0;
  virtual bool SetDouble(double value) = 0;
  virtual bool SetString(const CefString& value) = 0;
  virtual bool SetBinary(CefRefPtr<CefBinaryValue> value) = 0;
  virtual bool SetDictionary(CefRefPtr<CefDictionaryValue> value) = 0;
  virtual bool SetList(CefRefPtr<CefListValue> value) = 0;
};

// An immutable block of bytes.
class CefBinaryValue : public virtual CefBaseRefCounted {
 public:
  // Copies |size| bytes from |data|. Null when |data| is null and |size| is
  // not 0; (nullptr, 0) gives an empty value.
  static CefRefPtr<CefBinaryValue> Create(const void* data, size_t size);

  virtual bool IsValid() = 0;
  virtual bool IsOwned() = 0;
  virtual bool IsSame(CefRefPtr<CefBinaryValue> that) = 0;
  virtual bool IsEqual(CefRefPtr<CefBinaryValue> that) = 0;
  virtual CefRefPtr<CefBinaryValue> Copy() = 0;

  // Null for an empty value.
  virtual const void* GetRawData() = 0;
  virtual size_t GetSize() = 0;
  // Copies up to |buffer_size| bytes from |data_offset| into |buffer|;
  // returns how many were copied (0 when the offset is past the end).
  virtual size_t GetData(void* buffer,
                         size_t buffer_size,
                         size_t data_offset) = 0;
};

// Values by text key; keys are kept in the byte order of their UTF-8 form.
class CefDictionaryValue : public virtual CefBaseRefCounted {
 public:
  using KeyList = std::vector<CefString>;

  static CefRefPtr<CefDictionaryValue> Create();

  virtual bool IsValid() = 0;
  // True while it sits in a dictionary or list.
  virtual bool IsOwned() = 0;
  virtual bool IsReadOnly() = 0;
  virtual bool IsSame(CefRefPtr<CefDictionaryValue> that) = 0;
  virtual bool IsEqual(CefRefPtr<CefDictionaryValue> that) = 0;
  // A deep, writable copy. With |exclude_empty_children|, child dictionaries
  // and lists that are empty once copied themselves are left out, at every
  // depth; empty strings, zeros and nulls are kept.
  virtual CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) = 0;
  CefRefPtr<CefDictionaryValue> Copy() { return Copy(false); }

  virtual size_t GetSize() = 0;
  virtual bool Clear() = 0;
  virtual bool HasKey(const CefString& key) = 0;
  // Replaces |keys| with the keys in sorted order.
  virtual bool GetKeys(KeyList& keys) = 0;
  // False when the key is absent or the dictionary is read-only.
  virtual bool Remove(const CefString& key) = 0;
  // VTYPE_INVALID for a missing key.
  virtual cef_value_type_t GetType(const CefString& key) = 0;
  // A new handle; null for a missing key.
  virtual CefRefPtr<CefValue> GetValue(const CefString& key) = 0;
  virtual bool GetBool(const CefString& key) = 0;
  virtual int GetInt(const CefString& key) = 0;
  virtual double GetDouble(const CefString& key) = 0;
  virtual CefString GetString(const CefString& key) = 0;
  virtual CefRefPtr<CefBinaryValue> GetBinary(const CefString& key) = 0;
  virtual CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) = 0;
  virtual CefRefPtr<CefListValue> GetList(const CefString& key) = 0;

  // Each adds or replaces the key; false when read-only or given null.
  virtual bool SetValue(const CefString& key, CefRefPtr<CefValue> value) = 0;
  virtual bool SetNull(const CefString& key) = 0;
  virtual bool SetBool(const CefString& key, bool value) = 0;
  virtual bool SetInt(const CefString& key, int value) = 0;
  virtual bool SetDouble(const CefString& key, double value) = 0;
  virtual bool SetString(const CefString& key, const CefString& value) = 0;
  virtual bool SetBinary(const CefString& key,
                         CefRefPtr<CefBinaryValue> value) = 0;
  virtual bool SetDictionary(const CefString& key,
                             CefRefPtr<CefDictionaryValue> value) = 0;
  virtual bool SetList(const CefString& key, CefRefPtr<CefListValue> value) = 0;
};

// Values by index.
class CefListValue : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefListValue> Create();

  virtual bool IsValid() = 0;
  // True while it sits in a dictionary or list.
  virtual bool IsOwned() = 0;
  virtual bool IsReadOnly() = 0;
  virtual bool IsSame(CefRefPtr<CefListValue> that) = 0;
  virtual bool IsEqual(CefRefPtr<CefListValue> that) = 0;
  // A deep, writable copy; |exclude_empty_children| as for dictionaries
  // (the remaining items move up).
  virtual CefRefPtr<CefListValue> Copy(bool exclude_empty_children) = 0;
  CefRefPtr<CefListValue> Copy() { return Copy(false); }

  // Grows with nulls or cuts the end off.
  virtual bool SetSize(size_t size) = 0;
  virtual size_t GetSize() = 0;
  virtual bool Clear() = 0;
  // False when |index| is past the end; later items move up.
  virtual bool Remove(size_t index) = 0;
  // VTYPE_INVALID past the end.
  virtual cef_value_type_t GetType(size_t index) = 0;
  // A new handle; null past the end.
  virtual CefRefPtr<CefValue> GetValue(size_t index) = 0;
  virtual bool GetBool(size_t index) = 0;
  virtual int GetInt(size_t index) = 0;
  virtual double GetDouble(size_t index) = 0;
  virtual CefString GetString(size_t index) = 0;
  virtual CefRefPtr<CefBinaryValue> GetBinary(size_t index) = 0;
  virtual CefRefPtr<CefDictionaryValue> GetDictionary(size_t index) = 0;
  virtual CefRefPtr<CefListValue> GetList(size_t index) = 0;

  // Each replaces the item, growing the list with nulls when |index| is past
  // the end; false when read-only or given null.
  virtual bool SetValue(size_t index, CefRefPtr<CefValue> value) = 0;
  virtual bool SetNull(size_t index) = 0;
  virtual bool SetBool(size_t index, bool value) = 0;
  virtual bool SetInt(size_t index, int value) = 0;
  virtual bool SetDouble(size_t index, double value) = 0;
  virtual bool SetString(size_t index, const CefString& value) = 0;
  virtual bool SetBinary(size_t index, CefRefPtr<CefBinaryValue> value) = 0;
  virtual bool SetDictionary(size_t index,
                             CefRefPtr<CefDictionaryValue> value) = 0;
  virtual bool SetList(size_t index, CefRefPtr<CefListValue> value) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_VALUES_H_
