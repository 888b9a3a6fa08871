// The storage of one value inside CefValue, dictionaries and lists, and the
// operations the three share: type, deep copy, deep comparison and the
// adoption rule for containers being stored.
//
// Threading: as for the values holding the slots.
#ifndef PLATFORM_SRC_VALUES_VALUE_SLOT_H_
#define PLATFORM_SRC_VALUES_VALUE_SLOT_H_

#include <optional>
#include <variant>

#include "include/cef_values.h"

class ValueNode;

namespace value_slot {

using Slot = std::variant<std::monostate,
                          bool,
                          int,
                          double,
                          CefString,
                          CefRefPtr<CefBinaryValue>,
                          CefRefPtr<CefDictionaryValue>,
                          CefRefPtr<CefListValue>>;

cef_value_type_t TypeOf(const Slot& slot);

// The node of a container or binary slot; null for simple values.
ValueNode* NodeOf(const Slot& slot);

// Deep copy; containers are copied with Copy(exclude_empty_children).
Slot DeepCopy(const Slot& slot, bool exclude_empty_children);

bool Equal(const Slot& a, const Slot& b);

// True for a dictionary or list without items.
bool IsEmptyContainer(const Slot& slot);

// What |target| stores for |slot|: simple values as they are, containers
// and binaries themselves or as a deep copy (see cef_values.h), then marked
// as owned by |target|. Nullopt for a null pointer or a foreign
// implementation.
std::optional<Slot> Adopt(Slot slot, const ValueNode* target);

// Makes a stored container independent again.
void Release(const Slot& slot);

// Marks the slot's container, and everything in it, read-only.
void MarkReadOnly(const Slot& slot);

// Typed reads of a slot that may be missing (null); a missing slot or one of
// another type gives false, 0, empty or null. AsDouble accepts an int too.
bool AsBool(const Slot* slot);
int AsInt(const Slot* slot);
double AsDouble(const Slot* slot);
CefString AsString(const Slot* slot);
CefRefPtr<CefBinaryValue> AsBinary(const Slot* slot);
CefRefPtr<CefDictionaryValue> AsDictionary(const Slot* slot);
CefRefPtr<CefListValue> AsList(const Slot* slot);

// A handle to a stored slot, read-only when |read_only|.
CefRefPtr<CefValue> ToValue(const Slot& slot, bool read_only);

}  // namespace value_slot

#endif  // PLATFORM_SRC_VALUES_VALUE_SLOT_H_
