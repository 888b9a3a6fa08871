/*
 * Checks CefXmlObject as a parser and as an editable tree. Loading tests feed XML text through
 * Stream, mostly by way of Load, into a holder object whose name is independent of the document;
 * the root element becomes a child of that holder, which is why lookups start with FindChild on
 * it. AllText flattens a tree into one string, so that whole trees can be compared or searched.
 * The remaining tests build trees by hand and check parent links, the rule that an object has
 * either a value or children, and deep copying.
 */
#include "include/cef_xml_object.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_home.h"

namespace {

using test_support::TempDir;
using test_support::WriteFile;

// The size is passed explicitly because UTF-16 input contains zero bytes, at which a C string
// would end.
CefRefPtr<CefStreamReader> Stream(const std::string& text) {
  return CefStreamReader::CreateForData(text.data(), text.size());
}

// Loads |text| into a new object named "doc"; null on failure.
CefRefPtr<CefXmlObject> Load(
    const std::string& text,
    CefString* error = nullptr,
    cef_xml_encoding_type_t encoding = XML_ENCODING_NONE) {
  // The name "doc" belongs to the holder alone and need not match any element in the text.
  CefRefPtr<CefXmlObject> doc = new CefXmlObject("doc");
  if (!doc->Load(Stream(text), encoding, "", error))
    return nullptr;
  return doc;
}

// Every name, value and attribute value below |object|, joined.
std::string AllText(CefRefPtr<CefXmlObject> object) {
  // Writes an object first, then its attributes, then its children, each as "name=value;". For
  // example <b><c>vc</c></b> gives "b=;c=vc;".
  std::string text =
      object->GetName().ToString() + "=" + object->GetValue().ToString() + ";";
  CefXmlObject::AttributeMap attributes;
  object->GetAttributes(attributes);
  for (const auto& [name, value] : attributes)
    text += name.ToString() + "=" + value.ToString() + ";";
  CefXmlObject::ObjectVector children;
  object->GetChildren(children);
  for (const auto& child : children)
    text += AllText(child);
  return text;
}

TEST(XmlObjectTest, LoadsRootAsChild) {
  CefRefPtr<CefXmlObject> cfg = new CefXmlObject("updatercfg");
  CefString error;
  ASSERT_TRUE(cfg->Load(Stream("<updatercfg><zipmd5>ab</zipmd5></updatercfg>"),
                        XML_ENCODING_NONE, "file:///base/", &error))
      << error;
  // The holder and the root element share a name here, yet the root is still added below the
  // holder and not merged into it.
  ASSERT_EQ(cfg->GetChildCount(), 1u);
  CefRefPtr<CefXmlObject> root = cfg->FindChild("updatercfg");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetParent(), cfg);
  CefRefPtr<CefXmlObject> md5 = root->FindChild("zipmd5");
  ASSERT_TRUE(md5);
  EXPECT_EQ(md5->GetValue(), CefString("ab"));
  EXPECT_FALSE(md5->HasChildren());
}

TEST(XmlObjectTest, KeepsValuesAttributesAndOrder) {
  CefRefPtr<CefXmlObject> doc = Load(
      "<?xml version=\"1.0\"?>\n"
      "<config version=\"2\" xmlns:x=\"urn:x\">\n"
      "  <host name=\"a\" x:port=\"80\">first</host>\n"
      "  <host name=\"b\">  padded  </host>\n"
      "  <note><![CDATA[<raw> & text]]></note>\n"
      "  <escaped>a &amp; b &#x4F60;</escaped>\n"
      "  <empty/>\n"
      "  <host name=\"c\"/>\n"
      "</config>\n");
  ASSERT_TRUE(doc);
  CefRefPtr<CefXmlObject> config = doc->FindChild("config");
  ASSERT_TRUE(config);
  EXPECT_FALSE(config->HasValue());  // indentation between children dropped
  EXPECT_EQ(config->GetAttributeValue("version"), CefString("2"));
  EXPECT_EQ(config->GetAttributeValue("xmlns:x"), CefString("urn:x"));
  // Three hosts, note, escaped and empty; the whitespace between them does not count as a child.
  EXPECT_EQ(config->GetChildCount(), 6u);

  CefXmlObject::ObjectVector hosts;
  ASSERT_EQ(config->FindChildren("host", hosts), 3u);
  EXPECT_EQ(hosts[0]->GetValue(), CefString("first"));
  EXPECT_EQ(hosts[0]->GetAttributeValue("x:port"), CefString("80"));
  EXPECT_EQ(hosts[0]->GetAttributeCount(), 2u);
  // Spaces around text inside a leaf are kept, unlike the indentation between elements.
  EXPECT_EQ(hosts[1]->GetValue(), CefString("  padded  "));
  EXPECT_EQ(hosts[2]->GetAttributeValue("name"), CefString("c"));
  EXPECT_FALSE(hosts[2]->HasValue());

  EXPECT_EQ(config->FindChild("note")->GetValue(), CefString("<raw> & text"));
  EXPECT_EQ(config->FindChild("escaped")->GetValue(),
            CefString("a & b \xE4\xBD\xA0"));
  EXPECT_FALSE(config->FindChild("empty")->HasValue());
  EXPECT_FALSE(config->FindChild("missing"));
  // The vector still holds the three hosts from the earlier call, so this also shows that a search
  // without matches empties it.
  EXPECT_EQ(config->FindChildren("missing", hosts), 0u);
  EXPECT_TRUE(hosts.empty());
  EXPECT_FALSE(config->HasAttribute("missing"));
  EXPECT_TRUE(config->GetAttributeValue("missing").empty());
}

TEST(XmlObjectTest, HonoursRequestedEncoding) {
  // "<a>é</a>" in UTF-16LE and UTF-16BE, without a byte-order mark.
  const std::string text = "<a>\xC3\xA9</a>";
  // Going through UTF-16 code units lets both byte orders be built from one text. The letter is
  // U+00E9, so it becomes E9 00 in little-endian and 00 E9 in big-endian order.
  const std::u16string utf16 = CefString(text).ToString16();
  std::string le;
  std::string be;
  for (char16_t c : utf16) {
    le += static_cast<char>(c & 0xFF);
    le += static_cast<char>(c >> 8);
    be += static_cast<char>(c >> 8);
    be += static_cast<char>(c & 0xFF);
  }
  const struct {
    std::string bytes;
    cef_xml_encoding_type_t encoding;
    const char* value;
  } cases[] = {
      {text, XML_ENCODING_UTF8, "\xC3\xA9"},
      {le, XML_ENCODING_UTF16LE, "\xC3\xA9"},
      {be, XML_ENCODING_UTF16BE, "\xC3\xA9"},
      {"<a>plain</a>", XML_ENCODING_ASCII, "plain"},
  };
  // Without a byte-order mark or an XML declaration, the encoding argument is what names the byte
  // order of the two UTF-16 inputs.
  for (const auto& c : cases) {
    CefString error;
    CefRefPtr<CefXmlObject> doc = Load(c.bytes, &error, c.encoding);
    ASSERT_TRUE(doc) << c.encoding << ": " << error;
    EXPECT_EQ(doc->FindChild("a")->GetValue(), CefString(c.value))
        << c.encoding;
  }
}

TEST(XmlObjectTest, MalformedInputFailsAndKeepsObject) {
  // In turn: a tag closed out of order, no input, no element, an unquoted attribute value, and a
  // second root element.
  const char* inputs[] = {"<a><b></a>", "", "just text", "<a attr=x/>",
                          "<a></a><b></b>"};
  for (const char* input : inputs) {
    CefRefPtr<CefXmlObject> doc = new CefXmlObject("doc");
    // A child present beforehand shows that a failed load leaves the tree as it was. In the first
    // and last inputs the parser meets valid elements before the error, so partial results must
    // not reach the object.
    ASSERT_TRUE(doc->AddChild(new CefXmlObject("kept")));
    CefString error;
    EXPECT_FALSE(doc->Load(Stream(input), XML_ENCODING_NONE, "", &error))
        << input;
    EXPECT_FALSE(error.empty()) << input;
    EXPECT_TRUE(doc->FindChild("kept")) << input;
  }
  CefRefPtr<CefXmlObject> doc = new CefXmlObject("doc");
  // A null stream must fail cleanly, and the error pointer is optional.
  EXPECT_FALSE(doc->Load(nullptr, XML_ENCODING_NONE, "", nullptr));
}

TEST(XmlObjectTest, DoesNotReadLocalFilesThroughEntities) {
  TempDir dir;
  const std::string secret = dir.path() + "/secret.txt";
  const std::string dtd = dir.path() + "/leak.dtd";
  ASSERT_TRUE(WriteFile(secret, "TOPSECRET"));
  // The DTD could leak in two ways: through an entity, or through a default attribute that would
  // appear on <r> without being written in the document.
  ASSERT_TRUE(WriteFile(dtd,
                        "<!ENTITY leak \"TOPSECRET\">\n"
                        "<!ATTLIST r leaked CDATA \"TOPSECRET\">\n"));
  const std::string documents[] = {
      // An external general entity.
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret +
          "\">]><r>before&x;after</r>",
      // An external parameter entity that would declare more.
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + dtd +
          "\"> %p;]><r a=\"1\">v</r>",
      // An external DTD.
      "<!DOCTYPE r SYSTEM \"file://" + dtd + "\"><r>v</r>",
      // A relative reference, resolved against the URI.
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"secret.txt\">]><r>&x;</r>",
  };
  // The marker text stands only in the two files and in none of the documents, so finding it in a
  // loaded tree means that a file was read.
  for (const std::string& document : documents) {
    CefRefPtr<CefXmlObject> doc = new CefXmlObject("doc");
    CefString error;
    if (!doc->Load(Stream(document), XML_ENCODING_NONE,
                   "file://" + dir.path() + "/", &error)) {
      continue;  // refusing the document is as good
    }
    const std::string all = AllText(doc);
    EXPECT_EQ(all.find("TOPSECRET"), std::string::npos) << all;
    // The root must really have been loaded; an empty tree would pass the search above without
    // proving anything.
    EXPECT_NE(all.find("r="), std::string::npos) << all;
  }
}

TEST(XmlObjectTest, LoadsFromFileStream) {
  TempDir dir;
  const std::string path = dir.path() + "/cfg.xml";
  ASSERT_TRUE(WriteFile(path, "<cfg><url>https://h.example/x?a=1</url></cfg>"));
  CefRefPtr<CefXmlObject> doc = new CefXmlObject("doc");
  // The document's own path serves as its URI, and null shows that a caller may do without the
  // error text.
  ASSERT_TRUE(doc->Load(CefStreamReader::CreateForFile(path), XML_ENCODING_UTF8,
                        path, nullptr));
  EXPECT_EQ(doc->FindChild("cfg")->FindChild("url")->GetValue(),
            CefString("https://h.example/x?a=1"));
}

TEST(XmlObjectTest, TreeEditingKeepsParentsConsistent) {
  CefRefPtr<CefXmlObject> root = new CefXmlObject("root");
  CefRefPtr<CefXmlObject> a = new CefXmlObject("a");
  CefRefPtr<CefXmlObject> b = new CefXmlObject("b");
  ASSERT_TRUE(root->AddChild(a));
  // The tree is now root > a > b, and the refusals below depend on exactly this shape.
  ASSERT_TRUE(a->AddChild(b));
  EXPECT_TRUE(root->HasChild(a));
  EXPECT_FALSE(root->HasChild(b));  // only direct children
  EXPECT_EQ(b->GetParent(), a);

  EXPECT_FALSE(root->AddChild(b));  // already has a parent
  EXPECT_FALSE(b->AddChild(root));  // would make a cycle
  EXPECT_FALSE(b->AddChild(b));     // itself
  // Each refused call must leave the tree untouched, since the later checks go on using the same
  // three objects.
  EXPECT_FALSE(root->AddChild(nullptr));
  // A value and children exclude each other. Here a has the child b, and two lines on b has a
  // value and so cannot take a child.
  EXPECT_FALSE(a->SetValue("x"));  // has children
  ASSERT_TRUE(b->SetValue("leaf"));
  EXPECT_FALSE(b->AddChild(new CefXmlObject("c")));  // has a value

  EXPECT_FALSE(root->RemoveChild(b));
  // Only the direct parent can remove b. Once detached it has no parent and can be added
  // elsewhere, as the next step does with root.
  EXPECT_TRUE(a->RemoveChild(b));
  EXPECT_FALSE(b->HasParent());
  EXPECT_TRUE(root->AddChild(b));
  EXPECT_EQ(root->GetChildCount(), 2u);

  // Clearing detaches the children rather than just forgetting them. The local references keep a
  // and b alive, so their missing parent can be checked.
  root->ClearChildren();
  EXPECT_FALSE(root->HasChildren());
  EXPECT_FALSE(a->HasParent());
  EXPECT_FALSE(b->HasParent());
  // Empty names are refused for objects, and below for attributes.
  EXPECT_FALSE(root->SetName(""));
  EXPECT_TRUE(root->SetName("renamed"));
  EXPECT_EQ(root->GetName(), CefString("renamed"));
  EXPECT_FALSE(root->SetAttributeValue("", "v"));
}

TEST(XmlObjectTest, CopiesAreDeep) {
  CefRefPtr<CefXmlObject> doc =
      Load("<r k=\"1\"><a x=\"1\">va</a><b><c>vc</c></b></r>");
  ASSERT_TRUE(doc);
  CefRefPtr<CefXmlObject> r = doc->FindChild("r");

  CefRefPtr<CefXmlObject> copy = new CefXmlObject("other");
  // Set takes over everything, the name included, so "other" becomes "r".
  copy->Set(r);
  EXPECT_EQ(copy->GetName(), CefString("r"));
  EXPECT_EQ(AllText(copy), AllText(r));
  // Changing a grandchild shows that the copy shares no nodes with its source at that depth
  // either.
  copy->FindChild("b")->FindChild("c")->SetValue("changed");
  EXPECT_EQ(r->FindChild("b")->FindChild("c")->GetValue(), CefString("vc"));

  // Set from one's own descendant.
  CefRefPtr<CefXmlObject> dup = r->Duplicate();
  EXPECT_FALSE(dup->HasParent());
  // The source lies inside the tree being replaced, so it must survive until it has been copied.
  // The old name r, the attribute k and the child a are gone afterwards.
  dup->Set(dup->FindChild("b"));
  EXPECT_EQ(AllText(dup), "b=;c=vc;");

  CefRefPtr<CefXmlObject> target = new CefXmlObject("t");
  target->SetAttributeValue("k", "mine");
  // With false, an attribute that already exists wins, so k stays "mine". The children are added
  // either way, as copies whose parent is the target.
  target->Append(r, false);
  EXPECT_EQ(target->GetAttributeValue("k"), CefString("mine"));
  EXPECT_EQ(target->GetChildCount(), 2u);
  EXPECT_EQ(target->FindChild("a")->GetParent(), target);
  // With true, the source's attribute wins and k becomes "1". Children of the same name are not
  // merged, so 2 + 2 gives 4.
  target->Append(r, true);
  EXPECT_EQ(target->GetAttributeValue("k"), CefString("1"));
  EXPECT_EQ(target->GetChildCount(), 4u);
  EXPECT_EQ(r->GetChildCount(), 2u);

  // Clear drops children and attributes but keeps the object's name.
  target->Clear();
  EXPECT_FALSE(target->HasChildren());
  EXPECT_FALSE(target->HasAttributes());
  EXPECT_EQ(target->GetName(), CefString("t"));
}

}  // namespace
