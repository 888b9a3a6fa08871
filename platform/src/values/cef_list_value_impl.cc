/*
 * Stores typed values by position and keeps the parent links of nested containers in step with the
 * vector. Reads go through Find(), which turns an index past the end into null and so into a
 * default result. Typed setters go through Store(), which can grow the list and has
 * value_slot::Adopt() decide whether a container is shared or copied. SetSize() and Remove()
 * unlink the children they drop before the vector changes.
 */
#include "src/values/cef_list_value_impl.h"

#include <utility>

#include "src/values/cef_value_impl.h"

namespace {

// Growth past this many items is refused, so that an index taken from
// outside input cannot make the list allocate without bound.
constexpr size_t kMaxListSize = size_t{1} << 24;

}  // namespace

// static
CefRefPtr<CefListValue> CefListValue::Create() {
  return new CefListValueImpl();
}

// Children can outlive the list through other references, and their raw parent pointers would then
// point at freed memory.
CefListValueImpl::~CefListValueImpl() {
  for (const auto& slot : items_)
    value_slot::Release(slot);
}

void CefListValueImpl::MakeReadOnly() {
  ValueNode::MakeReadOnly();
  for (const auto& slot : items_)
    value_slot::MarkReadOnly(slot);
}

bool CefListValueImpl::IsValid() {
  return true;
}

bool CefListValueImpl::IsOwned() {
  return parent() != nullptr;
}

bool CefListValueImpl::IsReadOnly() {
  return read_only();
}

bool CefListValueImpl::IsSame(CefRefPtr<CefListValue> that) {
  return that.get() == this;
}

bool CefListValueImpl::IsEqual(CefRefPtr<CefListValue> that) {
  // Only lists of this class can be compared; null fails the cast as well.
  auto* other = dynamic_cast<CefListValueImpl*>(that.get());
  if (!other)
    return false;
  if (other == this)
    return true;
  if (other->items_.size() != items_.size())
    return false;
  // Order counts: [1, 2] and [2, 1] are unequal.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!value_slot::Equal(items_[i], other->items_[i]))
      return false;
  }
  return true;
}

CefRefPtr<CefListValue> CefListValueImpl::Copy(bool exclude_empty_children) {
  CefRefPtr<CefListValueImpl> copy = new CefListValueImpl();
  copy->items_.reserve(items_.size());
  for (const auto& slot : items_) {
    // Leaving out empty containers moves later items down: [1, [], 2] becomes [1, 2]. Null items
    // and empty binary values are kept.
    value_slot::Slot item = value_slot::DeepCopy(slot, exclude_empty_children);
    if (exclude_empty_children && value_slot::IsEmptyContainer(item))
      continue;
    if (ValueNode* node = value_slot::NodeOf(item))
      node->set_parent(copy.get());
    copy->items_.push_back(std::move(item));
  }
  return copy;
}

bool CefListValueImpl::SetSize(size_t size) {
  if (read_only() || size > kMaxListSize)
    return false;
  // Runs only when shrinking: going from 5 items to 3 releases items 3 and 4. When growing, the
  // loop has nothing to do.
  for (size_t i = size; i < items_.size(); ++i)
    value_slot::Release(items_[i]);
  // New slots are default-constructed and so hold null.
  items_.resize(size);
  return true;
}

size_t CefListValueImpl::GetSize() {
  return items_.size();
}

bool CefListValueImpl::Clear() {
  return SetSize(0);
}

bool CefListValueImpl::Remove(size_t index) {
  if (read_only() || index >= items_.size())
    return false;
  // Must come before erase(), which moves the following items down by one and would leave another
  // item at this index.
  value_slot::Release(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

cef_value_type_t CefListValueImpl::GetType(size_t index) {
  const value_slot::Slot* slot = Find(index);
  // VTYPE_INVALID means that the index is out of range; an existing null item gives VTYPE_NULL.
  return slot ? value_slot::TypeOf(*slot) : VTYPE_INVALID;
}

CefRefPtr<CefValue> CefListValueImpl::GetValue(size_t index) {
  const value_slot::Slot* slot = Find(index);
  // A handle taken from a read-only list is read-only itself.
  return slot ? value_slot::ToValue(*slot, read_only()) : nullptr;
}

bool CefListValueImpl::GetBool(size_t index) {
  return value_slot::AsBool(Find(index));
}

int CefListValueImpl::GetInt(size_t index) {
  return value_slot::AsInt(Find(index));
}

double CefListValueImpl::GetDouble(size_t index) {
  return value_slot::AsDouble(Find(index));
}

CefString CefListValueImpl::GetString(size_t index) {
  return value_slot::AsString(Find(index));
}

CefRefPtr<CefBinaryValue> CefListValueImpl::GetBinary(size_t index) {
  return value_slot::AsBinary(Find(index));
}

CefRefPtr<CefDictionaryValue> CefListValueImpl::GetDictionary(size_t index) {
  return value_slot::AsDictionary(Find(index));
}

CefRefPtr<CefListValue> CefListValueImpl::GetList(size_t index) {
  return value_slot::AsList(Find(index));
}

bool CefListValueImpl::SetValue(size_t index, CefRefPtr<CefValue> value) {
  const value_slot::Slot* slot = CefValueImpl::SlotOf(value);
  // The slot is copied into Store(), so a container in |value| with no parent yet ends up shared
  // between the handle and the list.
  return slot && Store(index, *slot);
}

bool CefListValueImpl::SetNull(size_t index) {
  return Store(index, std::monostate());
}

bool CefListValueImpl::SetBool(size_t index, bool value) {
  return Store(index, value);
}

bool CefListValueImpl::SetInt(size_t index, int value) {
  return Store(index, value);
}

bool CefListValueImpl::SetDouble(size_t index, double value) {
  return Store(index, value);
}

bool CefListValueImpl::SetString(size_t index, const CefString& value) {
  return Store(index, value);
}

bool CefListValueImpl::SetBinary(size_t index,
                                 CefRefPtr<CefBinaryValue> value) {
  return Store(index, std::move(value));
}

bool CefListValueImpl::SetDictionary(size_t index,
                                     CefRefPtr<CefDictionaryValue> value) {
  return Store(index, std::move(value));
}

bool CefListValueImpl::SetList(size_t index, CefRefPtr<CefListValue> value) {
  return Store(index, std::move(value));
}

const value_slot::Slot* CefListValueImpl::Find(size_t index) const {
  // The pointer goes stale once the vector grows or shrinks, so callers use it at once and do not
  // keep it.
  return index < items_.size() ? &items_[index] : nullptr;
}

bool CefListValueImpl::Store(size_t index, value_slot::Slot slot) {
  // The highest index accepted is 16777215, which makes a list of exactly kMaxListSize items, the
  // same limit as in SetSize().
  if (read_only() || index >= kMaxListSize)
    return false;
  // Storing a child again where it already is changes nothing.
  if (index < items_.size() && value_slot::NodeOf(items_[index]) &&
      value_slot::NodeOf(items_[index]) == value_slot::NodeOf(slot)) {
    return true;
  }
  // Adopting before the resize below means that a refused value does not grow the list.
  std::optional<value_slot::Slot> adopted =
      value_slot::Adopt(std::move(slot), this);
  if (!adopted)
    return false;
  // Storing at index 5 of a list with 2 items gives 6 items, with nulls at 2, 3 and 4.
  if (index >= items_.size())
    items_.resize(index + 1);
  // Does nothing for a slot just added, since null has no node.
  value_slot::Release(items_[index]);
  items_[index] = std::move(*adopted);
  return true;
}
