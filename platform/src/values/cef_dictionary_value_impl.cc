/*
 * Stores typed values under string keys and keeps the parent links of nested containers in step
 * with the map. Getters go through Find() and let the value_slot helpers turn a missing key or
 * another type into a default. Setters wrap their argument in a slot and go through Store(), which
 * refuses changes to a read-only dictionary and has value_slot::Adopt() decide whether a container
 * is shared or copied. Whatever leaves the map is released first, so that its parent link does not
 * outlive its place here.
 */
#include "src/values/cef_dictionary_value_impl.h"

#include <utility>

#include "src/values/cef_value_impl.h"

// static
CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() {
  return new CefDictionaryValueImpl();
}

// A child may live on through references held elsewhere. Its parent link is a raw pointer, so it
// must be cleared before this object goes.
CefDictionaryValueImpl::~CefDictionaryValueImpl() {
  for (const auto& [key, slot] : items_)
    value_slot::Release(slot);
}

void CefDictionaryValueImpl::MakeReadOnly() {
  ValueNode::MakeReadOnly();
  // Marking recurses through nested containers, so a child fetched earlier by a caller becomes
  // read-only too.
  for (const auto& [key, slot] : items_)
    value_slot::MarkReadOnly(slot);
}

bool CefDictionaryValueImpl::IsValid() {
  return true;
}

bool CefDictionaryValueImpl::IsOwned() {
  return parent() != nullptr;
}

bool CefDictionaryValueImpl::IsReadOnly() {
  return read_only();
}

bool CefDictionaryValueImpl::IsSame(CefRefPtr<CefDictionaryValue> that) {
  return that.get() == this;
}

bool CefDictionaryValueImpl::IsEqual(CefRefPtr<CefDictionaryValue> that) {
  // A null argument also ends up as a null cast result and compares unequal.
  auto* other = dynamic_cast<CefDictionaryValueImpl*>(that.get());
  if (!other)
    return false;
  if (other == this)
    return true;
  if (other->items_.size() != items_.size())
    return false;
  // Both maps are sorted by key, so equal dictionaries have equal keys at each step and one
  // parallel walk is enough. The sizes already match, so the second iterator cannot run past the
  // end.
  auto it = other->items_.begin();
  for (const auto& [key, slot] : items_) {
    if (it->first != key || !value_slot::Equal(slot, it->second))
      return false;
    ++it;
  }
  return true;
}

CefRefPtr<CefDictionaryValue> CefDictionaryValueImpl::Copy(
    bool exclude_empty_children) {
  CefRefPtr<CefDictionaryValueImpl> copy = new CefDictionaryValueImpl();
  for (const auto& [key, slot] : items_) {
    // The child is pruned before it is tested, so emptiness spreads upwards: with
    // exclude_empty_children, {"a": {"b": {}}} first loses "b", then "a", and the copy is empty.
    value_slot::Slot item = value_slot::DeepCopy(slot, exclude_empty_children);
    if (exclude_empty_children && value_slot::IsEmptyContainer(item))
      continue;
    // The item is already a fresh copy without a parent, so it is linked directly and needs no
    // Adopt().
    if (ValueNode* node = value_slot::NodeOf(item))
      node->set_parent(copy.get());
    copy->items_.emplace(key, std::move(item));
  }
  return copy;
}

size_t CefDictionaryValueImpl::GetSize() {
  return items_.size();
}

bool CefDictionaryValueImpl::Clear() {
  if (read_only())
    return false;
  for (const auto& [key, slot] : items_)
    value_slot::Release(slot);
  items_.clear();
  return true;
}

bool CefDictionaryValueImpl::HasKey(const CefString& key) {
  return Find(key) != nullptr;
}

bool CefDictionaryValueImpl::GetKeys(KeyList& keys) {
  keys.clear();
  keys.reserve(items_.size());
  for (const auto& [key, slot] : items_)
    keys.emplace_back(key);
  return true;
}

bool CefDictionaryValueImpl::Remove(const CefString& key) {
  if (read_only())
    return false;
  auto it = items_.find(key.ToString());
  if (it == items_.end())
    return false;
  value_slot::Release(it->second);
  items_.erase(it);
  return true;
}

cef_value_type_t CefDictionaryValueImpl::GetType(const CefString& key) {
  const value_slot::Slot* slot = Find(key);
  // A missing key gives VTYPE_INVALID, while a key stored with SetNull() gives VTYPE_NULL.
  return slot ? value_slot::TypeOf(*slot) : VTYPE_INVALID;
}

CefRefPtr<CefValue> CefDictionaryValueImpl::GetValue(const CefString& key) {
  const value_slot::Slot* slot = Find(key);
  // The handle gets its own slot: setting a new value on it leaves the dictionary as it was, but a
  // container inside it is shared with the dictionary.
  return slot ? value_slot::ToValue(*slot, read_only()) : nullptr;
}

bool CefDictionaryValueImpl::GetBool(const CefString& key) {
  return value_slot::AsBool(Find(key));
}

int CefDictionaryValueImpl::GetInt(const CefString& key) {
  return value_slot::AsInt(Find(key));
}

double CefDictionaryValueImpl::GetDouble(const CefString& key) {
  return value_slot::AsDouble(Find(key));
}

CefString CefDictionaryValueImpl::GetString(const CefString& key) {
  return value_slot::AsString(Find(key));
}

CefRefPtr<CefBinaryValue> CefDictionaryValueImpl::GetBinary(
    const CefString& key) {
  return value_slot::AsBinary(Find(key));
}

CefRefPtr<CefDictionaryValue> CefDictionaryValueImpl::GetDictionary(
    const CefString& key) {
  return value_slot::AsDictionary(Find(key));
}

CefRefPtr<CefListValue> CefDictionaryValueImpl::GetList(const CefString& key) {
  return value_slot::AsList(Find(key));
}

bool CefDictionaryValueImpl::SetValue(const CefString& key,
                                      CefRefPtr<CefValue> value) {
  // SlotOf() gives null for a null value or one of a foreign class, and the call then fails.
  const value_slot::Slot* slot = CefValueImpl::SlotOf(value);
  return slot && Store(key, *slot);
}

bool CefDictionaryValueImpl::SetNull(const CefString& key) {
  return Store(key, std::monostate());
}

bool CefDictionaryValueImpl::SetBool(const CefString& key, bool value) {
  return Store(key, value);
}

bool CefDictionaryValueImpl::SetInt(const CefString& key, int value) {
  return Store(key, value);
}

bool CefDictionaryValueImpl::SetDouble(const CefString& key, double value) {
  return Store(key, value);
}

bool CefDictionaryValueImpl::SetString(const CefString& key,
                                       const CefString& value) {
  return Store(key, value);
}

bool CefDictionaryValueImpl::SetBinary(const CefString& key,
                                       CefRefPtr<CefBinaryValue> value) {
  return Store(key, std::move(value));
}

bool CefDictionaryValueImpl::SetDictionary(
    const CefString& key,
    CefRefPtr<CefDictionaryValue> value) {
  return Store(key, std::move(value));
}

bool CefDictionaryValueImpl::SetList(const CefString& key,
                                     CefRefPtr<CefListValue> value) {
  return Store(key, std::move(value));
}

const value_slot::Slot* CefDictionaryValueImpl::Find(
    const CefString& key) const {
  auto it = items_.find(key.ToString());
  return it == items_.end() ? nullptr : &it->second;
}

bool CefDictionaryValueImpl::Store(const CefString& key,
                                   value_slot::Slot slot) {
  if (read_only())
    return false;
  auto it = items_.find(key.ToString());
  // Storing a child again where it already is changes nothing.
  if (it != items_.end() && value_slot::NodeOf(it->second) &&
      value_slot::NodeOf(it->second) == value_slot::NodeOf(slot)) {
    return true;
  }
  // Adoption comes before any change to the map, so a refused value, such as a null container,
  // leaves the old entry in place. It does not touch items_, so the iterator found above stays
  // valid.
  std::optional<value_slot::Slot> adopted =
      value_slot::Adopt(std::move(slot), this);
  if (!adopted)
    return false;
  if (it == items_.end()) {
    items_.emplace(key.ToString(), std::move(*adopted));
    return true;
  }
  // The old child has to be unlinked while the slot still refers to it; the assignment then drops
  // this dictionary's reference.
  value_slot::Release(it->second);
  it->second = std::move(*adopted);
  return true;
}
