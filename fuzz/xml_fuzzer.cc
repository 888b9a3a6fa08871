// The XML reader: any bytes either fail to load, with a reason, or give a
// tree whose every element has a name and a value or children (never
// both), whose parents and children agree, and that a deep copy repeats.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "include/cef_stream.h"
#include "include/cef_xml_object.h"

namespace {

constexpr cef_xml_encoding_type_t kEncodings[] = {
    XML_ENCODING_NONE, XML_ENCODING_UTF8, XML_ENCODING_UTF16LE,
    XML_ENCODING_UTF16BE, XML_ENCODING_ASCII};

// Checks |object| and its subtree; the same of |copy|, which must match it.
void CheckTree(CefRefPtr<CefXmlObject> object, CefRefPtr<CefXmlObject> copy) {
  FUZZ_CHECK(!object->GetName().empty());
  FUZZ_CHECK(object->GetName() == copy->GetName());
  FUZZ_CHECK(!(object->HasValue() && object->HasChildren()));
  FUZZ_CHECK(object->GetValue() == copy->GetValue());
  CefXmlObject::AttributeMap attributes;
  CefXmlObject::AttributeMap copied_attributes;
  FUZZ_CHECK(object->GetAttributes(attributes) == object->GetAttributeCount());
  copy->GetAttributes(copied_attributes);
  FUZZ_CHECK(attributes == copied_attributes);
  for (const auto& [name, value] : attributes) {
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(object->GetAttributeValue(name) == value);
  }
  CefXmlObject::ObjectVector children;
  CefXmlObject::ObjectVector copied_children;
  FUZZ_CHECK(object->GetChildren(children) == object->GetChildCount());
  copy->GetChildren(copied_children);
  FUZZ_CHECK(children.size() == copied_children.size());
  for (size_t i = 0; i < children.size(); ++i) {
    FUZZ_CHECK(children[i]->GetParent().get() == object.get());
    FUZZ_CHECK(object->HasChild(children[i]));
    CheckTree(children[i], copied_children[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // The first byte picks the encoding the caller names, the rest is the
  // document.
  const cef_xml_encoding_type_t encoding =
      kEncodings[data[0] % (sizeof(kEncodings) / sizeof(kEncodings[0]))];
  CefRefPtr<CefXmlObject> root = new CefXmlObject("root");
  CefString error;
  const bool loaded =
      root->Load(CefStreamReader::CreateForData(data + 1, size - 1), encoding,
                 "http://example.invalid/doc.xml", &error);
  if (!loaded) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(!root->HasChildren() && !root->HasValue());
    return 0;
  }
  FUZZ_CHECK(root->GetChildCount() == 1);
  CheckTree(root, root->Duplicate());
  return 0;
}
