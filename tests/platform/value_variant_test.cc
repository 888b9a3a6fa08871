// CefListValue ⇄ the "av" wire encoding of process messages.
#include "src/ipc/value_variant.h"

#include <gtest/gtest.h>

#include <string>

#include "src/glib/g_unique_ptr.h"

namespace {

std::string Print(GVariant* variant) {
  GUniqueChars text(g_variant_print(variant, TRUE));
  return text.get();
}

GRefPtr<GVariant> Parse(const char* text) {
  return GRefPtr<GVariant>::Adopt(
      g_variant_parse(nullptr, text, nullptr, nullptr, nullptr));
}

CefRefPtr<CefListValue> EveryType() {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetNull(0);
  list->SetBool(1, true);
  list->SetInt(2, -42);
  list->SetDouble(3, 2.5);
  list->SetString(4, "zwölf");
  const unsigned char bytes[] = {0, 1, 255};
  list->SetBinary(5, CefBinaryValue::Create(bytes, sizeof(bytes)));
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetInt("a", 1);
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetString(0, "x");
  dict->SetList("b", inner);
  list->SetDictionary(6, dict);
  list->SetList(7, CefListValue::Create());
  return list;
}

TEST(ValueVariantTest, EncodesEveryTypeAsTheWireTypes) {
  GRefPtr<GVariant> wire = ipc::ListToVariant(EveryType());
  ASSERT_TRUE(wire);
  EXPECT_EQ(Print(wire.get()),
            "[<@mv nothing>, <true>, <-42>, <2.5>, <'zwölf'>, "
            "<[byte 0x00, 0x01, 0xff]>, <{'a': <1>, 'b': <[<'x'>]>}>, "
            "<@av []>]");
}

TEST(ValueVariantTest, RoundTripKeepsValuesAndTheirTypes) {
  CefRefPtr<CefListValue> original = EveryType();
  GRefPtr<GVariant> wire = ipc::ListToVariant(original);
  CefRefPtr<CefListValue> decoded = ipc::ListFromVariant(wire.get());
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->IsEqual(original));
  // An int stays an int, a double a double.
  EXPECT_EQ(decoded->GetType(2), VTYPE_INT);
  EXPECT_EQ(decoded->GetType(3), VTYPE_DOUBLE);
  EXPECT_FALSE(decoded->IsReadOnly());
}

TEST(ValueVariantTest, EmptyListsAndBinaryRoundTrip) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetBinary(0, CefBinaryValue::Create(nullptr, 0));
  GRefPtr<GVariant> wire = ipc::ListToVariant(list);
  CefRefPtr<CefListValue> decoded = ipc::ListFromVariant(wire.get());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->GetType(0), VTYPE_BINARY);
  EXPECT_EQ(decoded->GetBinary(0)->GetSize(), 0u);

  GRefPtr<GVariant> empty = ipc::ListToVariant(CefListValue::Create());
  EXPECT_EQ(Print(empty.get()), "@av []");
  EXPECT_EQ(ipc::ListFromVariant(empty.get())->GetSize(), 0u);
}

// Data from another process: anything outside the wire types fails the
// whole list instead of being guessed at.
TEST(ValueVariantTest, DecodingRefusesWhatIsNotTheWireEncoding) {
  const char* kRefused[] = {
      "[<uint32 1>]",         // an integer type of another width
      "[<int64 1>]",          //
      "[<(1, 2)>]",           // a tuple
      "[<@ms 'x'>]",          // a maybe of something else
      "[<@mv <1>>]",          // a filled maybe
      "[<{'a': <@u 1>}>]",    // a bad value inside a dictionary
      "[<@a{is} {1: 'x'}>]",  // a dictionary with other keys
      "[<@as ['x']>]",        // an array of strings instead of "av"
      "@as ['x']",            // not an "av" at all
  };
  for (const char* text : kRefused) {
    SCOPED_TRACE(text);
    GRefPtr<GVariant> variant = Parse(text);
    ASSERT_TRUE(variant);
    EXPECT_FALSE(ipc::ListFromVariant(variant.get()));
  }
  EXPECT_FALSE(ipc::ListFromVariant(nullptr));
}

TEST(ValueVariantTest, NestingIsLimitedBothWays) {
  // kMaxDepth containers inside the top list pass, one more does not.
  for (int depth : {ipc::kMaxDepth, ipc::kMaxDepth + 1}) {
    SCOPED_TRACE(depth);
    CefRefPtr<CefListValue> top = CefListValue::Create();
    CefRefPtr<CefListValue> current = top;
    for (int i = 0; i < depth; ++i) {
      CefRefPtr<CefListValue> child = CefListValue::Create();
      current->SetList(0, child);
      current = current->GetList(0);
    }
    GRefPtr<GVariant> wire = ipc::ListToVariant(top);
    EXPECT_EQ(static_cast<bool>(wire), depth <= ipc::kMaxDepth);
  }

  // The same limit when decoding a hand-made deep variant (built in code:
  // the text parser has a depth limit of its own).
  for (int depth : {ipc::kMaxDepth, ipc::kMaxDepth + 1}) {
    SCOPED_TRACE(depth);
    GVariant* current = g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0);
    for (int i = 0; i < depth; ++i) {
      GVariant* boxed = g_variant_new_variant(current);
      current = g_variant_new_array(G_VARIANT_TYPE_VARIANT, &boxed, 1);
    }
    GRefPtr<GVariant> deep = GRefPtr<GVariant>::Adopt(current);
    EXPECT_EQ(static_cast<bool>(ipc::ListFromVariant(deep.get())),
              depth <= ipc::kMaxDepth);
  }
}

TEST(ValueVariantTest, SingleValuesUseTheSameEncoding) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetString("solo");
  GRefPtr<GVariant> wire = ipc::ValueToVariant(value);
  ASSERT_TRUE(wire);
  EXPECT_EQ(Print(wire.get()), "'solo'");
  CefRefPtr<CefValue> back = ipc::ValueFromVariant(wire.get());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsEqual(value));
  EXPECT_FALSE(ipc::ListToVariant(nullptr));
}

}  // namespace
