// Where a dictionary, list or binary value sits: its parent container (none
// when independent) and whether it may be changed. Mixed into the value
// implementations so that the sharing rules of cef_values.h can be checked
// without knowing the concrete class.
//
// Threading: as for the value that embeds it.
#ifndef PLATFORM_SRC_VALUES_VALUE_NODE_H_
#define PLATFORM_SRC_VALUES_VALUE_NODE_H_

class CefBaseRefCounted;

class ValueNode {
 public:
  ValueNode() = default;
  ValueNode(const ValueNode&) = delete;
  ValueNode& operator=(const ValueNode&) = delete;

  // The node behind a value made by this layer; null for anything else.
  static ValueNode* Of(CefBaseRefCounted* value);

  const ValueNode* parent() const { return parent_; }
  void set_parent(const ValueNode* parent) { parent_ = parent; }
  bool read_only() const { return read_only_; }
  // Containers override this to mark their children as well.
  virtual void MakeReadOnly() { read_only_ = true; }

  // True when |other| is this node or one of its ancestors.
  bool IsWithin(const ValueNode* other) const;

 protected:
  virtual ~ValueNode() = default;

 private:
  const ValueNode* parent_ = nullptr;
  bool read_only_ = false;
};

#endif  // PLATFORM_SRC_VALUES_VALUE_NODE_H_
