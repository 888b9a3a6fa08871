// The web-process extension's conversion between page script values and the
// "av" wire encoding of process messages, in a JS context of its own.
#include <glib.h>
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"
#include "src/ipc/value_variant.h"
#include "web_extension/core/message_codec.h"

namespace web_extension {
namespace {

static_assert(kMaxDepth == ipc::kMaxDepth,
              "both sides of the wire refuse the same nesting");

// Gives each test a JS context of its own, so globals set by one script cannot leak into another
// test. The helpers turn both directions of the codec into text, which lets the tests be tables of
// strings.
class MessageCodecTest : public testing::Test {
 protected:
  // jsc_context_new hands its reference to the caller, so it is adopted without adding another
  // one.
  MessageCodecTest()
      : context_(GRefPtr<JSCContext>::Adopt(jsc_context_new())) {}

  GRefPtr<JSCValue> Evaluate(const char* script) {
    // The length -1 tells JavaScriptCore that the script ends at its NUL.
    return GRefPtr<JSCValue>::Adopt(
        jsc_context_evaluate(context_.get(), script, -1));
  }

  // The wire form of a script value as GVariant text; "null" when refused.
  std::string Encode(const char* script) {
    // The temporary from Evaluate lives until the end of this statement, so the raw pointer stays
    // valid for the whole call.
    GRefPtr<GVariant> variant = ValueToVariant(Evaluate(script).get());
    // This marker cannot be mistaken for a result: a script null prints as "@mv nothing", and the
    // string 'null' prints with its quotes.
    if (!variant)
      return "null";
    // TRUE asks for type annotations where the text alone would be ambiguous, as in "@av []" for
    // an empty list.
    GUniqueChars text(g_variant_print(variant.get(), TRUE));
    return text.get();
  }

  // A syntax error gives a null pointer and no message, since no GError is passed in.
  static GRefPtr<GVariant> Parse(const char* text) {
    return GRefPtr<GVariant>::Adopt(
        g_variant_parse(nullptr, text, nullptr, nullptr, nullptr));
  }

  // A wire value in script, as JSON text; "refused" when decoding fails.
  std::string DecodeToJson(const char* variant_text) {
    GRefPtr<GVariant> variant = Parse(variant_text);
    // Catches mistakes in the test's own text, which would otherwise show up as "refused" and make
    // a refusal test pass for the wrong reason.
    EXPECT_TRUE(variant) << variant_text;
    GRefPtr<JSCValue> value = VariantToValue(context_.get(), variant.get());
    if (!value)
      return "refused";
    GUniqueChars json(jsc_value_to_json(value.get(), 0));
    // jsc_value_to_json gives null for a value without a JSON form, such as undefined.
    return json ? json.get() : "undefined";
  }

  GRefPtr<JSCContext> context_;
};

TEST_F(MessageCodecTest, ScriptValuesMapToTheWireTypes) {
  // The number rows sit on the int32 boundary: -2147483648 is the smallest int and stays one,
  // while 2147483648 is one past the largest and prints with ".0" as a double. Object keys keep
  // their insertion order, so "b" comes before "a".
  struct Case {
    const char* script;
    const char* wire;
  } cases[] = {
      {"true", "true"},
      {"42", "42"},
      {"-2147483648", "-2147483648"},
      // Integral but out of int32 range, or fractional: a double.
      {"2147483648", "2147483648.0"},
      {"1.5", "1.5"},
      {"'h\\u00e9llo'", "'héllo'"},
      {"null", "@mv nothing"},
      {"undefined", "@mv nothing"},
      {"[1, 'a', [false]]", "[<1>, <'a'>, <[<false>]>]"},
      {"[]", "@av []"},
      {"({b: 2, a: 'x'})", "{'b': <2>, 'a': <'x'>}"},
      {"new Uint8Array([1, 2, 255])", "[byte 0x01, 0x02, 0xff]"},
      // A view into a larger buffer sends only its own bytes.
      {"new Uint8Array([9, 1, 2, 9]).subarray(1, 3)", "[byte 0x01, 0x02]"},
      {"new Uint8Array([5, 6]).buffer", "[byte 0x05, 0x06]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Encode(c.script), c.wire) << c.script;
}

TEST_F(MessageCodecTest, ValuesThatCannotTravelAreRefused) {
  const char* scripts[] = {
      "(function() {})",
      "[1, function() {}]",
      "({f: function() {}})",
      "Symbol('s')",
      // Cycles end at the depth limit instead of recursing for ever.
      "(function() { const o = {}; o.self = o; return o; })()",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one script
      "(function() { let a = []; for (let i = 0; i < 70; ++i) a = [a];"
      " return a; })()",
      // A sparse array that claims billions of items is not walked.
      "(function() { const a = []; a.length = 4e9 - 1; return a; })()",
  };
  // One bad item refuses the whole value. JSON.stringify would instead write null for a function
  // in an array and leave it out of an object.
  for (const char* script : scripts)
    EXPECT_EQ(Encode(script), "null") << script;

  // Exactly at the limit still travels.
  const std::string at_limit =
      "(function() { let a = []; for (let i = 0; i < " +
      std::to_string(kMaxDepth) + "; ++i) a = [a]; return a; })()";
  // The loop wraps an empty array kMaxDepth times, which gives the top array and kMaxDepth arrays
  // inside it. The top one does not count towards the limit.
  EXPECT_NE(Encode(at_limit.c_str()), "null");
}

TEST_F(MessageCodecTest, LoneSurrogatesTravelAsReplacementsWithTheRest) {
  // Without the document's helper the engine's conversion stops at the
  // first lone surrogate; with it the whole string travels.
  InstallWellFormedText(context_.get());
  struct Case {
    const char* script;
    const char* wire;
  } cases[] = {
      {"'a\\uD800b'", "'a\ufffdb'"},
      {"'\\uDC00\\uD83D\\uDE00\\uD800'", "'\ufffd\U0001f600\ufffd'"},
      {"['x\\uDFFFy', {k: '\\uD800'}]", "[<'x\ufffdy'>, <{'k': <'\ufffd'>}>]"},
      {"'plain text'", "'plain text'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Encode(c.script), c.wire);
  }
  // The page can neither replace the helper nor unsettle it by changing
  // the prototype afterwards.
  Evaluate(
      "__solvendaWellFormed = null;"
      "String.prototype.toWellFormed = () => 'forged';"
      "Reflect.apply = () => 'forged';");
  // Had one of the overrides taken effect, this would give 'forged' or lose the text after the
  // surrogate.
  EXPECT_EQ(Encode("'a\\uD800b'"), "'a\ufffdb'");
}

TEST_F(MessageCodecTest, ArrayToVariantListNeedsAnArray) {
  // Having a length and numbered properties is not enough; the value must be a real array.
  EXPECT_FALSE(ArrayToVariantList(Evaluate("({0: 1, length: 1})").get()));
  EXPECT_FALSE(ArrayToVariantList(Evaluate("'text'").get()));
  GRefPtr<GVariant> list = ArrayToVariantList(Evaluate("[1, null]").get());
  ASSERT_TRUE(list);
  EXPECT_TRUE(g_variant_is_of_type(list.get(), G_VARIANT_TYPE("av")));
  // The null takes up a place of its own, so the indexes on the receiving side match those in the
  // script.
  EXPECT_EQ(g_variant_n_children(list.get()), 2u);
}

TEST_F(MessageCodecTest, WireValuesBecomePlainScriptValues) {
  struct Case {
    const char* wire;
    const char* json;
  } cases[] = {
      {"true", "true"},
      {"int32 -7", "-7"},
      {"2.25", "2.25"},
      {"'tëxt'", "\"tëxt\""},
      {"@mv nothing", "null"},
      {"[<1>, <'two'>, <@mv nothing>, <[<false>]>]",
       "[1,\"two\",null,[false]]"},
      {"@a{sv} {'k': <[<1.5>]>}", "{\"k\":[1.5]}"},
      {"@av []", "[]"},
  };
  // Nothing decodes to null, and since undefined is also sent as nothing, an undefined comes back
  // from a round trip as null.
  for (const Case& c : cases)
    EXPECT_EQ(DecodeToJson(c.wire), c.json) << c.wire;
}

TEST_F(MessageCodecTest, BytesBecomeAUint8Array) {
  GRefPtr<GVariant> bytes = Parse("[byte 0x00, 0x10, 0xff]");
  GRefPtr<JSCValue> value = VariantToValue(context_.get(), bytes.get());
  ASSERT_TRUE(value);
  // The data getter below is meant for typed arrays, so the kind is asserted first.
  ASSERT_TRUE(jsc_value_is_typed_array(value.get()));
  EXPECT_EQ(jsc_value_typed_array_get_type(value.get()), JSC_TYPED_ARRAY_UINT8);
  size_t length = 0;
  // The pointer refers to memory of the JS value, so |value| has to outlive the reads. The length
  // counts elements, which for Uint8 equals bytes.
  auto* data = static_cast<const guint8*>(
      jsc_value_typed_array_get_data(value.get(), &length));
  ASSERT_EQ(length, 3u);
  EXPECT_EQ(data[0], 0x00);
  EXPECT_EQ(data[1], 0x10);
  EXPECT_EQ(data[2], 0xff);
}

TEST_F(MessageCodecTest, ProtoKeyStaysAnOwnProperty) {
  // Setting this key by plain assignment would change the object's prototype, and decoded.polluted
  // would then read 1 through it.
  GRefPtr<GVariant> dict = Parse("@a{sv} {'__proto__': <{'polluted': <1>}>}");
  GRefPtr<JSCValue> value = VariantToValue(context_.get(), dict.get());
  ASSERT_TRUE(value);
  jsc_context_set_value(context_.get(), "decoded", value.get());
  // The three conditions are that the prototype is still the default, that nothing is inherited
  // from the sent dictionary, and that the key exists on the object itself.
  GRefPtr<JSCValue> check = Evaluate(
      "Object.getPrototypeOf(decoded) === Object.prototype &&"
      " decoded.polluted === undefined &&"
      " Object.prototype.hasOwnProperty.call(decoded, '__proto__')");
  EXPECT_TRUE(jsc_value_to_boolean(check.get()));
}

TEST_F(MessageCodecTest, StrictDecodingRefusesOtherTypes) {
  // Some rows are near misses: a single byte is refused although an array of bytes is accepted,
  // and so are a boxed value at the top and a maybe that holds something. A bad item inside a list
  // or dictionary fails the whole value.
  const char* refused[] = {
      "uint32 1",
      "int64 1",
      "byte 0x01",
      "<1>",
      "@mv <1>",
      "('a', 1)",
      "[<1>, <uint16 2>]",
      "@a{ss} {'a': 'b'}",
      "@a{sv} {'a': <@x 5>}",
  };
  for (const char* wire : refused)
    EXPECT_EQ(DecodeToJson(wire), "refused") << wire;
  EXPECT_FALSE(VariantListToArray(context_.get(), Parse("'not a list'").get()));
  // Without a context there is nowhere to create the value, so even a valid int is refused.
  EXPECT_FALSE(VariantToValue(nullptr, Parse("1").get()));
}

TEST_F(MessageCodecTest, RoundTripKeepsNestedValues) {
  const char* script =
      "({list: [1, 2.5, 'x', true, null, [[]]], nested: {deep: {v: 'w'}}})";
  GRefPtr<GVariant> wire = ValueToVariant(Evaluate(script).get());
  ASSERT_TRUE(wire);
  GRefPtr<JSCValue> back = VariantToValue(context_.get(), wire.get());
  ASSERT_TRUE(back);
  GUniqueChars json(jsc_value_to_json(back.get(), 0));
  // Comparing JSON text also checks the key order and that 1 and 2.5 come back as numbers, with
  // the empty inner list still in place.
  EXPECT_STREQ(json.get(),
               "{\"list\":[1,2.5,\"x\",true,null,[[]]],"
               "\"nested\":{\"deep\":{\"v\":\"w\"}}}");
}

// These readers work on the GVariant alone, so the test needs no fixture and no JS context.
TEST(MessageCodecListTest, TypedReadsCheckIndexAndType) {
  GRefPtr<GVariant> list = GRefPtr<GVariant>::Adopt(g_variant_parse(
      nullptr, "[<7>, <true>, <'payload'>]", nullptr, nullptr, nullptr));
  ASSERT_TRUE(list);
  EXPECT_EQ(ListInt(list.get(), 0), 7);
  EXPECT_EQ(ListBool(list.get(), 1), true);
  EXPECT_EQ(ListString(list.get(), 2), "payload");
  // A wrong type gives no value and is not converted: true is not read as 1. An index past the
  // end, a variant that is no list and a null list end the same way.
  EXPECT_EQ(ListInt(list.get(), 1), std::nullopt);
  EXPECT_EQ(ListString(list.get(), 0), std::nullopt);
  EXPECT_EQ(ListBool(list.get(), 3), std::nullopt);
  // g_variant_new_int32 returns a floating reference, unlike g_variant_parse above, hence Ref here
  // and not Adopt.
  GRefPtr<GVariant> not_a_list = GRefPtr<GVariant>::Ref(g_variant_new_int32(1));
  EXPECT_EQ(ListInt(not_a_list.get(), 0), std::nullopt);
  EXPECT_EQ(ListInt(nullptr, 0), std::nullopt);
}

}  // namespace
}  // namespace web_extension
