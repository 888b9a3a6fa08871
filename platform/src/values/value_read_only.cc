/*
 * Passes the request on to the class behind each interface, which marks everything below it. Null
 * or a value of a foreign class is left alone without an error.
 */
#include "src/values/value_read_only.h"

#include "src/values/cef_value_impl.h"
#include "src/values/value_node.h"

namespace value_read_only {

void MakeReadOnly(CefRefPtr<CefValue> value) {
  if (auto* impl = dynamic_cast<CefValueImpl*>(value.get()))
    impl->MakeReadOnly();
}

void MakeReadOnly(CefRefPtr<CefDictionaryValue> value) {
  if (ValueNode* node = ValueNode::Of(value.get()))
    node->MakeReadOnly();
}

void MakeReadOnly(CefRefPtr<CefListValue> value) {
  if (ValueNode* node = ValueNode::Of(value.get()))
    node->MakeReadOnly();
}

}  // namespace value_read_only
