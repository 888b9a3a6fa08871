/*
 * Keeps an XML element as a tree node with a name, attributes and either a text value or children.
 * Load() reads the whole stream, lets libxml2 parse it and converts the nodes to objects that hold
 * copies, so the libxml2 document is freed before Load() returns. A parent holds references to its
 * children, and parent_ points back; AddChild(), RemoveChild() and ClearChildren() keep both sides
 * in step. Duplicate() and CopyFrom() call each other to copy a subtree.
 */
#include "include/cef_xml_object.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr size_t kReadChunkSize = 64 * 1024;
// xmlCtxtReadMemory() takes an int length.
constexpr size_t kMaxDocumentSize = INT_MAX;

// No network, no entity substitution, no DTD loading or defaulting, no
// XInclude; errors are collected in the context instead of printed.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XmlParserCtxtFree {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

void InitLibxml() {
  // xmlInitParser() must run once before parsers on several threads.
  [[maybe_unused]] static const bool initialized = [] {
    xmlInitParser();
    return true;
  }();
}

const char* EncodingName(cef_xml_encoding_type_t encoding) {
  switch (encoding) {
    // Null leaves libxml2 to detect the encoding from the document itself.
    case XML_ENCODING_NONE:
      return nullptr;
    case XML_ENCODING_UTF8:
      return "UTF-8";
    case XML_ENCODING_UTF16LE:
      return "UTF-16LE";
    case XML_ENCODING_UTF16BE:
      return "UTF-16BE";
    case XML_ENCODING_ASCII:
      return "ASCII";
  }
  return nullptr;
}

bool ReadAll(CefStreamReader* stream, std::string& out, std::string& error) {
  if (!stream) {
    error = "no stream";
    return false;
  }
  std::string buffer(kReadChunkSize, '\0');
  for (;;) {
    const size_t n = stream->Read(buffer.data(), 1, buffer.size());
    if (n == 0)
      return true;
    // Checked before appending, so that data.size() fits the int ParseDocument() casts it to.
    if (out.size() + n > kMaxDocumentSize) {
      error = "document too large";
      return false;
    }
    out.append(buffer.data(), n);
  }
}

std::string Text(const xmlChar* text) {
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string QualifiedName(const xmlNs* ns, const xmlChar* name) {
  if (ns && ns->prefix)
    return Text(ns->prefix) + ":" + Text(name);
  return Text(name);
}

std::string ParseErrorMessage(xmlParserCtxt* ctxt) {
  const xmlError* error = xmlCtxtGetLastError(ctxt);
  if (!error || !error->message)
    return "the document is not well-formed XML";
  std::string message = Text(reinterpret_cast<const xmlChar*>(error->message));
  // libxml2 tends to end its messages with a newline, which would otherwise land in the caller's
  // error text.
  while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
    message.pop_back();
  return "line " + std::to_string(error->line) + ": " + message;
}

// Only text nodes count: entity references stay unsubstituted.
std::string DirectText(const xmlNode* first) {
  std::string text;
  for (const xmlNode* n = first; n; n = n->next) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
      text += Text(n->content);
  }
  return text;
}

bool HasElementChild(const xmlNode* node) {
  for (const xmlNode* n = node->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE)
      return true;
  }
  return false;
}

void CopyAttributes(const xmlNode* node, CefXmlObject* object) {
  // libxml2 keeps namespace declarations apart from attributes; here they become ordinary ones, so
  // a declared prefix "a" is stored under "xmlns:a".
  for (const xmlNs* ns = node->nsDef; ns; ns = ns->next) {
    const std::string name =
        ns->prefix ? "xmlns:" + Text(ns->prefix) : std::string("xmlns");
    object->SetAttributeValue(name, Text(ns->href));
  }
  for (const xmlAttr* attr = node->properties; attr; attr = attr->next) {
    object->SetAttributeValue(QualifiedName(attr->ns, attr->name),
                              DirectText(attr->children));
  }
}

// libxml2 bounds the nesting depth, so the recursion is bounded too.
CefRefPtr<CefXmlObject> ConvertElement(const xmlNode* node) {
  CefRefPtr<CefXmlObject> object =
      new CefXmlObject(QualifiedName(node->ns, node->name));
  CopyAttributes(node, object.get());
  // An object can't hold a value and children together, so text beside child elements is dropped:
  // an element with the text "hi" and a child b keeps only b. Line breaks between children go the
  // same way.
  if (!HasElementChild(node)) {
    const std::string text = DirectText(node->children);
    if (!text.empty())
      object->SetValue(text);
    return object;
  }
  for (const xmlNode* n = node->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE)
      object->AddChild(ConvertElement(n));
  }
  return object;
}

CefRefPtr<CefXmlObject> ParseDocument(const std::string& data,
                                      cef_xml_encoding_type_t encoding,
                                      const std::string& uri,
                                      std::string& error) {
  InitLibxml();
  std::unique_ptr<xmlParserCtxt, XmlParserCtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) {
    error = "out of memory";
    return nullptr;
  }
  std::unique_ptr<xmlDoc, XmlDocFree> doc(
      xmlCtxtReadMemory(ctxt.get(), data.data(), static_cast<int>(data.size()),
                        uri.empty() ? nullptr : uri.c_str(),
                        EncodingName(encoding), kParseOptions));
  if (!doc || !ctxt->wellFormed) {
    error = ParseErrorMessage(ctxt.get());
    return nullptr;
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) {
    error = "the document has no root element";
    return nullptr;
  }
  return ConvertElement(root);
}

}  // namespace

CefXmlObject::CefXmlObject(const CefString& name) : name_(name) {}

// A child that a caller still holds outlives this object, so its parent_ must be reset before this
// object goes away.
CefXmlObject::~CefXmlObject() {
  ClearChildren();
}

bool CefXmlObject::Load(CefRefPtr<CefStreamReader> stream,
                        cef_xml_encoding_type_t encoding,
                        const CefString& URI,
                        CefString* loadError) {
  std::string data;
  std::string error;
  CefRefPtr<CefXmlObject> root;
  // Parsing into a separate root first leaves this object untouched when reading or parsing fails.
  if (ReadAll(stream.get(), data, error))
    root = ParseDocument(data, encoding, URI.ToString(), error);
  if (!root) {
    if (loadError)
      *loadError = error;
    return false;
  }
  // Clear() drops any value, which would make AddChild() refuse the root. The document's root
  // becomes a child; this object's own name stays.
  Clear();
  AddChild(root);
  return true;
}

void CefXmlObject::Set(CefRefPtr<CefXmlObject> object) {
  if (!object || object.get() == this)
    return;
  // Copied first: |object| may be a descendant that Clear() releases.
  CefRefPtr<CefXmlObject> copy = object->Duplicate();
  Clear();
  // CopyFrom() leaves the name alone and adds to existing children, hence the explicit name and
  // the Clear() before it. parent_ is not touched, so this object keeps its place in a tree.
  name_ = copy->name_;
  CopyFrom(copy.get());
}

// Merges attributes, then adds copies of the object's children; its value is not taken. With a=1
// here and a=2, b=3 in |object|, the result is a=1, b=3, or a=2, b=3 when |overwriteAttributes| is
// set. An object with a value gets the attributes only.
void CefXmlObject::Append(CefRefPtr<CefXmlObject> object,
                          bool overwriteAttributes) {
  if (!object)
    return;
  CefRefPtr<CefXmlObject> copy = object->Duplicate();
  for (const auto& [name, value] : copy->attributes_) {
    if (overwriteAttributes || !HasAttribute(name))
      attributes_[name] = value;
  }
  if (HasValue())
    return;
  for (const auto& child : copy->children_) {
    // AddChild() refuses an object that has a parent, so the copy must let go first.
    child->parent_ = nullptr;
    AddChild(child);
  }
  // Without this the copy's destructor would run ClearChildren() and reset the parent_ of children
  // that now belong here.
  copy->children_.clear();
}

CefRefPtr<CefXmlObject> CefXmlObject::Duplicate() {
  CefRefPtr<CefXmlObject> copy = new CefXmlObject(name_);
  copy->CopyFrom(this);
  return copy;
}

void CefXmlObject::Clear() {
  value_.clear();
  ClearAttributes();
  ClearChildren();
}

CefString CefXmlObject::GetName() {
  return name_;
}

bool CefXmlObject::SetName(const CefString& name) {
  if (name.empty())
    return false;
  name_ = name;
  return true;
}

bool CefXmlObject::HasParent() {
  return parent_ != nullptr;
}

CefRefPtr<CefXmlObject> CefXmlObject::GetParent() {
  return parent_;
}

// An empty value counts as none: SetValue("") removes the value and lets children be added again.
bool CefXmlObject::HasValue() {
  return !value_.empty();
}

CefString CefXmlObject::GetValue() {
  return value_;
}

bool CefXmlObject::SetValue(const CefString& value) {
  if (!children_.empty())
    return false;
  value_ = value;
  return true;
}

bool CefXmlObject::HasAttributes() {
  return !attributes_.empty();
}

size_t CefXmlObject::GetAttributeCount() {
  return attributes_.size();
}

bool CefXmlObject::HasAttribute(const CefString& name) {
  return attributes_.contains(name);
}

// A missing attribute and one with an empty value both give an empty string; HasAttribute() tells
// them apart.
CefString CefXmlObject::GetAttributeValue(const CefString& name) {
  const auto it = attributes_.find(name);
  return it == attributes_.end() ? CefString() : it->second;
}

bool CefXmlObject::SetAttributeValue(const CefString& name,
                                     const CefString& value) {
  if (name.empty())
    return false;
  attributes_[name] = value;
  return true;
}

size_t CefXmlObject::GetAttributes(AttributeMap& attributes) {
  attributes = attributes_;
  return attributes.size();
}

void CefXmlObject::ClearAttributes() {
  attributes_.clear();
}

bool CefXmlObject::HasChildren() {
  return !children_.empty();
}

size_t CefXmlObject::GetChildCount() {
  return children_.size();
}

bool CefXmlObject::HasChild(CefRefPtr<CefXmlObject> child) {
  return child && child->parent_ == this;
}

// Refuses a child that already has a parent, and this object or an ancestor, which would close a
// loop. If r is the parentless top of a tree and b lies below it, b.AddChild(r) passes the parent
// test and is stopped by IsSelfOrAncestor().
bool CefXmlObject::AddChild(CefRefPtr<CefXmlObject> child) {
  if (!child || child->parent_ || IsSelfOrAncestor(child.get()) || HasValue())
    return false;
  child->parent_ = this;
  children_.push_back(std::move(child));
  return true;
}

// Matches by identity, not by name. The by-value |child| keeps the object alive after erase()
// drops the list's reference.
bool CefXmlObject::RemoveChild(CefRefPtr<CefXmlObject> child) {
  const auto it = std::find(children_.begin(), children_.end(), child);
  if (!child || it == children_.end())
    return false;
  child->parent_ = nullptr;
  children_.erase(it);
  return true;
}

// Hands out a copy of the list, so adding or removing children does not disturb a caller walking
// it; the objects themselves are shared.
size_t CefXmlObject::GetChildren(ObjectVector& children) {
  children = children_;
  return children.size();
}

void CefXmlObject::ClearChildren() {
  for (const auto& child : children_)
    child->parent_ = nullptr;
  children_.clear();
}

CefRefPtr<CefXmlObject> CefXmlObject::FindChild(const CefString& name) {
  for (const auto& child : children_) {
    if (child->name_ == name)
      return child;
  }
  return nullptr;
}

size_t CefXmlObject::FindChildren(const CefString& name,
                                  ObjectVector& children) {
  children.clear();
  for (const auto& child : children_) {
    if (child->name_ == name)
      children.push_back(child);
  }
  return children.size();
}

bool CefXmlObject::IsSelfOrAncestor(const CefXmlObject* object) const {
  for (const CefXmlObject* o = this; o; o = o->parent_) {
    if (o == object)
      return true;
  }
  return false;
}

// Expects no children here, as value_ is set directly, past the check in SetValue(). Each child is
// duplicated because AddChild() refuses one that still has a parent.
void CefXmlObject::CopyFrom(CefXmlObject* object) {
  value_ = object->value_;
  attributes_ = object->attributes_;
  for (const auto& child : object->children_)
    AddChild(child->Duplicate());
}
