/*
 * Implements the rules that dictionaries, lists and value handles share for one stored value: its
 * type, copying, comparison, ownership and typed reading. Containers call Adopt() before they
 * store a slot and Release() before they drop one, which keeps each node's parent link correct.
 * The typed readers take a pointer, so a failed lookup can be passed straight in as null.
 */
#include "src/values/value_slot.h"

#include <type_traits>

#include "src/values/cef_value_impl.h"
#include "src/values/value_node.h"

namespace value_slot {
namespace {

template <class T>
constexpr bool kIsContainer =
    std::is_same_v<T, CefRefPtr<CefBinaryValue>> ||
    std::is_same_v<T, CefRefPtr<CefDictionaryValue>> ||
    std::is_same_v<T, CefRefPtr<CefListValue>>;

// The copy stored instead of a container that may not be shared.
Slot CopyOf(const Slot& slot) {
  return DeepCopy(slot, /*exclude_empty_children=*/false);
}

}  // namespace

cef_value_type_t TypeOf(const Slot& slot) {
  // The cases follow the order of the alternatives in Slot, so both must change together.
  switch (slot.index()) {
    case 0:
      return VTYPE_NULL;
    case 1:
      return VTYPE_BOOL;
    case 2:
      return VTYPE_INT;
    case 3:
      return VTYPE_DOUBLE;
    case 4:
      return VTYPE_STRING;
    case 5:
      return VTYPE_BINARY;
    case 6:
      return VTYPE_DICTIONARY;
    case 7:
      return VTYPE_LIST;
  }
  // Reached when the variant holds no value.
  return VTYPE_INVALID;
}

ValueNode* NodeOf(const Slot& slot) {
  return std::visit(
      [](const auto& v) -> ValueNode* {
        using T = std::decay_t<decltype(v)>;
        // Plain values have no node; a null or foreign container gives null too.
        if constexpr (kIsContainer<T>)
          return ValueNode::Of(v.get());
        else
          return nullptr;
      },
      slot);
}

Slot DeepCopy(const Slot& slot, bool exclude_empty_children) {
  if (auto* d = std::get_if<CefRefPtr<CefDictionaryValue>>(&slot))
    return (*d)->Copy(exclude_empty_children);
  if (auto* l = std::get_if<CefRefPtr<CefListValue>>(&slot))
    return (*l)->Copy(exclude_empty_children);
  if (auto* b = std::get_if<CefRefPtr<CefBinaryValue>>(&slot))
    return (*b)->Copy();
  return slot;
}

bool Equal(const Slot& a, const Slot& b) {
  // Different types are never equal, so int 1 differs from double 1.0. The check also makes the
  // std::get calls below valid.
  if (a.index() != b.index())
    return false;
  if (auto* d = std::get_if<CefRefPtr<CefDictionaryValue>>(&a))
    return (*d)->IsEqual(std::get<CefRefPtr<CefDictionaryValue>>(b));
  if (auto* l = std::get_if<CefRefPtr<CefListValue>>(&a))
    return (*l)->IsEqual(std::get<CefRefPtr<CefListValue>>(b));
  if (auto* bin = std::get_if<CefRefPtr<CefBinaryValue>>(&a))
    return (*bin)->IsEqual(std::get<CefRefPtr<CefBinaryValue>>(b));
  // Only plain values get here; on containers this would compare references instead of contents.
  return a == b;
}

bool IsEmptyContainer(const Slot& slot) {
  if (auto* d = std::get_if<CefRefPtr<CefDictionaryValue>>(&slot))
    return (*d)->GetSize() == 0;
  if (auto* l = std::get_if<CefRefPtr<CefListValue>>(&slot))
    return (*l)->GetSize() == 0;
  return false;
}

std::optional<Slot> Adopt(Slot slot, const ValueNode* target) {
  if (TypeOf(slot) < VTYPE_BINARY)
    return slot;
  const ValueNode* node = NodeOf(slot);
  if (!node)
    return std::nullopt;
  // A node has room for one parent, so an owned container is copied. A read-only one is copied so
  // that the stored child can be changed. The last test catches storing a container in itself or
  // in its own descendant, which would form a cycle.
  if (node->parent() || node->read_only() || target->IsWithin(node))
    slot = CopyOf(slot);
  // Looks the node up again, because |slot| may now hold the copy while |node| still points to the
  // original.
  NodeOf(slot)->set_parent(target);
  return slot;
}

void Release(const Slot& slot) {
  // Clears only the parent link; the reference goes when the caller erases or overwrites the slot.
  if (ValueNode* node = NodeOf(slot))
    node->set_parent(nullptr);
}

void MarkReadOnly(const Slot& slot) {
  if (ValueNode* node = NodeOf(slot))
    node->MakeReadOnly();
}

bool AsBool(const Slot* slot) {
  const bool* v = slot ? std::get_if<bool>(slot) : nullptr;
  return v && *v;
}

int AsInt(const Slot* slot) {
  const int* v = slot ? std::get_if<int>(slot) : nullptr;
  return v ? *v : 0;
}

double AsDouble(const Slot* slot) {
  if (!slot)
    return 0.0;
  if (const double* v = std::get_if<double>(slot))
    return *v;
  // An int is widened, so 3 reads as 3.0, while other types give 0.0.
  const int* i = std::get_if<int>(slot);
  return i ? *i : 0.0;
}

CefString AsString(const Slot* slot) {
  const CefString* v = slot ? std::get_if<CefString>(slot) : nullptr;
  return v ? *v : CefString();
}

CefRefPtr<CefBinaryValue> AsBinary(const Slot* slot) {
  const auto* v = slot ? std::get_if<CefRefPtr<CefBinaryValue>>(slot) : nullptr;
  return v ? *v : nullptr;
}

CefRefPtr<CefDictionaryValue> AsDictionary(const Slot* slot) {
  const auto* v =
      slot ? std::get_if<CefRefPtr<CefDictionaryValue>>(slot) : nullptr;
  return v ? *v : nullptr;
}

CefRefPtr<CefListValue> AsList(const Slot* slot) {
  const auto* v = slot ? std::get_if<CefRefPtr<CefListValue>>(slot) : nullptr;
  return v ? *v : nullptr;
}

CefRefPtr<CefValue> ToValue(const Slot& slot, bool read_only) {
  // Copies the slot, so plain values are detached from their source and containers stay shared
  // with it.
  return new CefValueImpl(slot, read_only);
}

}  // namespace value_slot
