// A tree of XML elements loaded from a stream: each object has a name, a
// value or children (not both), and attributes.
//
// Load() parses without touching the network or the file system: external
// entities and DTDs are never loaded and entity references are not
// substituted, so a reference to an entity of the document's own DTD
// contributes no text. Predefined entities ("&amp;") and character
// references are decoded as usual. The text of an element is kept as it is,
// whitespace included; an element with child elements keeps only the
// children (the text between them is dropped).
//
// Threading: an object, and the tree it belongs to, is used by one thread at
// a time.
#ifndef PLATFORM_INCLUDE_CEF_XML_OBJECT_H_
#define PLATFORM_INCLUDE_CEF_XML_OBJECT_H_

#include <cstddef>
#include <map>
#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_stream.h"
#include "include/cef_string.h"

enum cef_xml_encoding_type_t {
  // Taken from the document: byte-order mark or XML declaration.
  XML_ENCODING_NONE = 0,
  XML_ENCODING_UTF8,
  XML_ENCODING_UTF16LE,
  XML_ENCODING_UTF16BE,
  XML_ENCODING_ASCII,
};

class CefXmlObject : public virtual CefBaseRefCounted {
 public:
  using AttributeMap = std::map<CefString, CefString>;
  using ObjectVector = std::vector<CefRefPtr<CefXmlObject>>;

  explicit CefXmlObject(const CefString& name);
  CefXmlObject(const CefXmlObject&) = delete;
  CefXmlObject& operator=(const CefXmlObject&) = delete;

  // Reads all of |stream| and parses it as a document whose root element
  // becomes the only child of this object, replacing its value, attributes
  // and children. |URI| is only the base for relative references; it is
  // never fetched. On failure the object is unchanged and |loadError|, when
  // given, describes the problem.
  bool Load(CefRefPtr<CefStreamReader> stream,
            cef_xml_encoding_type_t encoding,
            const CefString& URI,
            CefString* loadError);

  // Replaces the name, value, attributes and children of this object with
  // copies of those of |object|.
  void Set(CefRefPtr<CefXmlObject> object);
  // Adds copies of the children of |object| and its attributes; existing
  // attributes are replaced only when |overwriteAttributes|.
  void Append(CefRefPtr<CefXmlObject> object, bool overwriteAttributes);
  // A deep copy without a parent.
  CefRefPtr<CefXmlObject> Duplicate();
  // Removes the value, attributes and children.
  void Clear();

  CefString GetName();
  // False for an empty name.
  bool SetName(const CefString& name);

  bool HasParent();
  // Null for a root.
  CefRefPtr<CefXmlObject> GetParent();

  bool HasValue();
  CefString GetValue();
  // False when the object has children.
  bool SetValue(const CefString& value);

  bool HasAttributes();
  size_t GetAttributeCount();
  bool HasAttribute(const CefString& name);
  // Empty when there is no such attribute.
  CefString GetAttributeValue(const CefString& name);
  // False for an empty name.
  bool SetAttributeValue(const CefString& name, const CefString& value);
  // Replaces |attributes| with a copy; returns their count.
  size_t GetAttributes(AttributeMap& attributes);
  void ClearAttributes();

  bool HasChildren();
  size_t GetChildCount();
  bool HasChild(CefRefPtr<CefXmlObject> child);
  // False when |child| is null, already has a parent, is this object or one
  // of its ancestors, or when this object has a value.
  bool AddChild(CefRefPtr<CefXmlObject> child);
  // False when |child| is not a direct child.
  bool RemoveChild(CefRefPtr<CefXmlObject> child);
  // Replaces |children| with the direct children in order; returns their
  // count.
  size_t GetChildren(ObjectVector& children);
  void ClearChildren();

  // The first direct child named |name|, or null.
  CefRefPtr<CefXmlObject> FindChild(const CefString& name);
  // Replaces |children| with the direct children named |name|; returns their
  // count.
  size_t FindChildren(const CefString& name, ObjectVector& children);

 private:
  ~CefXmlObject() override;

  bool IsSelfOrAncestor(const CefXmlObject* object) const;
  void CopyFrom(CefXmlObject* object);

  CefString name_;
  CefXmlObject* parent_ = nullptr;  // Not owned: the parent owns this.
  CefString value_;
  AttributeMap attributes_;
  ObjectVector children_;

  IMPLEMENT_REFCOUNTING(CefXmlObject);
};

#endif  // PLATFORM_INCLUDE_CEF_XML_OBJECT_H_
