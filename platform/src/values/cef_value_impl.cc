/*
 * Implements a handle that holds one value of any type and can be changed to another. The typed
 * setters go through Set(), and the getters read slot_ through the value_slot helpers. A handle
 * does not become the parent of the container it holds; that link is made only when the handle is
 * stored in a dictionary or list.
 */
#include "src/values/cef_value_impl.h"

#include <utility>

#include "src/values/value_node.h"

// static
CefRefPtr<CefValue> CefValue::Create() {
  return new CefValueImpl();
}

CefValueImpl::CefValueImpl(value_slot::Slot slot, bool read_only)
    : slot_(std::move(slot)), read_only_(read_only) {}

// static
const value_slot::Slot* CefValueImpl::SlotOf(CefRefPtr<CefValue> value) {
  // The result points into the object behind |value|, so the caller must keep its own reference
  // while using it.
  auto* impl = dynamic_cast<CefValueImpl*>(value.get());
  return impl ? &impl->slot_ : nullptr;
}

void CefValueImpl::MakeReadOnly() {
  read_only_ = true;
  value_slot::MarkReadOnly(slot_);
}

bool CefValueImpl::IsValid() {
  return true;
}

bool CefValueImpl::IsOwned() {
  // Asks whether the held container sits in another one; a plain value is never owned in this
  // sense.
  const ValueNode* node = value_slot::NodeOf(slot_);
  return node && node->parent();
}

bool CefValueImpl::IsReadOnly() {
  return read_only_;
}

bool CefValueImpl::IsSame(CefRefPtr<CefValue> that) {
  if (that.get() == this)
    return true;
  const value_slot::Slot* other = SlotOf(that);
  // Two different handles are the same only if they share one container. Two handles that both
  // hold the int 1 are equal but not the same.
  if (!other || !value_slot::NodeOf(slot_))
    return false;
  return value_slot::NodeOf(slot_) == value_slot::NodeOf(*other);
}

bool CefValueImpl::IsEqual(CefRefPtr<CefValue> that) {
  const value_slot::Slot* other = SlotOf(that);
  return other && value_slot::Equal(slot_, *other);
}

CefRefPtr<CefValue> CefValueImpl::Copy() {
  // The copy can be changed even when this handle is read-only, and empty children are kept.
  return new CefValueImpl(value_slot::DeepCopy(slot_, false), false);
}

cef_value_type_t CefValueImpl::GetType() {
  return value_slot::TypeOf(slot_);
}

bool CefValueImpl::GetBool() {
  return value_slot::AsBool(&slot_);
}

int CefValueImpl::GetInt() {
  return value_slot::AsInt(&slot_);
}

double CefValueImpl::GetDouble() {
  return value_slot::AsDouble(&slot_);
}

CefString CefValueImpl::GetString() {
  return value_slot::AsString(&slot_);
}

CefRefPtr<CefBinaryValue> CefValueImpl::GetBinary() {
  return value_slot::AsBinary(&slot_);
}

CefRefPtr<CefDictionaryValue> CefValueImpl::GetDictionary() {
  return value_slot::AsDictionary(&slot_);
}

CefRefPtr<CefListValue> CefValueImpl::GetList() {
  return value_slot::AsList(&slot_);
}

bool CefValueImpl::SetNull() {
  return Set(std::monostate());
}

bool CefValueImpl::SetBool(bool value) {
  return Set(value);
}

bool CefValueImpl::SetInt(int value) {
  return Set(value);
}

bool CefValueImpl::SetDouble(double value) {
  return Set(value);
}

bool CefValueImpl::SetString(const CefString& value) {
  return Set(value);
}

bool CefValueImpl::SetBinary(CefRefPtr<CefBinaryValue> value) {
  return Set(std::move(value));
}

bool CefValueImpl::SetDictionary(CefRefPtr<CefDictionaryValue> value) {
  return Set(std::move(value));
}

bool CefValueImpl::SetList(CefRefPtr<CefListValue> value) {
  return Set(std::move(value));
}

bool CefValueImpl::Set(value_slot::Slot slot) {
  if (read_only_)
    return false;
  // A handle holds only containers of this layer, so that every slot reached
  // from it can be copied, compared and stored.
  if (value_slot::TypeOf(slot) >= VTYPE_BINARY && !value_slot::NodeOf(slot))
    return false;
  // The previous container keeps its parent link, because this handle did not set it.
  slot_ = std::move(slot);
  return true;
}
