/*
 * Finds the node behind a value and climbs parent links, so that a container cannot be stored
 * inside itself.
 */
#include "src/values/value_node.h"

#include "include/cef_base_ref_counted.h"

// static
ValueNode* ValueNode::Of(CefBaseRefCounted* value) {
  return dynamic_cast<ValueNode*>(value);
}

bool ValueNode::IsWithin(const ValueNode* other) const {
  for (const ValueNode* node = this; node; node = node->parent_) {
    if (node == other)
      return true;
  }
  return false;
}
