/*
 * Checks JSON reading and writing through the CefValue API. Two small helpers turn text into a
 * value and a value into text, so tests can state both directions as string literals. The reader
 * tests fix which texts are accepted, what value types come out and how deep nesting may go; the
 * writer tests fix the exact bytes and often read them back. A refused text shows as a null value
 * and a failed write as an empty string. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "include/cef_parser.h"

namespace {

// The length is passed with the pointer, so the text needs no terminator and may hold zero bytes.
// Null means the text was refused.
CefRefPtr<CefValue> Parse(const std::string& json,
                          cef_json_parser_options_t options = JSON_PARSER_RFC) {
  return CefParseJSON(json.data(), json.size(), options);
}

// An empty result can only mean failure, since even an empty string value is written as two
// quotes.
std::string Write(CefRefPtr<CefValue> value,
                  int options = JSON_WRITER_DEFAULT) {
  return CefWriteJSON(value, static_cast<cef_json_writer_options_t>(options))
      .ToString();
}

CefRefPtr<CefValue> StringValue(const std::string& text) {
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetString(text);
  return v;
}

// Built directly and not parsed, so infinity and NaN, which have no JSON text, can reach the
// writer too.
CefRefPtr<CefValue> DoubleValue(double d) {
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetDouble(d);
  return v;
}

TEST(JsonTest, ParsesEveryTypeIntoValues) {
  CefRefPtr<CefValue> v = Parse(
      " {\"b\": true, \"n\": null, \"i\": -12, \"d\": 2.5, \"s\": \"x\","
      " \"l\": [1, [false]], \"o\": {\"k\": \"v\"}} \n");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->GetType(), VTYPE_DICTIONARY);
  CefRefPtr<CefDictionaryValue> d = v->GetDictionary();
  EXPECT_FALSE(d->IsOwned());
  EXPECT_TRUE(d->GetBool("b"));
  EXPECT_EQ(d->GetType("n"), VTYPE_NULL);
  EXPECT_EQ(d->GetInt("i"), -12);
  EXPECT_DOUBLE_EQ(d->GetDouble("d"), 2.5);
  EXPECT_EQ(d->GetString("s").ToString(), "x");
  EXPECT_EQ(d->GetList("l")->GetList(1)->GetType(0), VTYPE_BOOL);
  EXPECT_EQ(d->GetDictionary("o")->GetString("k").ToString(), "v");

  // This overload takes a CefString. A bare string is a complete document; no object or list has
  // to surround it.
  CefRefPtr<CefValue> scalar =
      CefParseJSON(CefString("\"top\""), JSON_PARSER_RFC);
  ASSERT_TRUE(scalar);
  EXPECT_EQ(scalar->GetString().ToString(), "top");
  // A key given twice keeps its last value.
  EXPECT_EQ(Parse("{\"a\":1,\"a\":2}")->GetDictionary()->GetInt("a"), 2);
}

// A literal becomes an int when it has neither fraction nor exponent and lies in the signed 32-bit
// range. So 2147483647 is an int, 2147483648 is a double, and 1e2 is a double although 100 would
// fit.
TEST(JsonTest, NumbersBecomeIntsOnlyWhenTheyFit) {
  struct Case {
    const char* json;
    cef_value_type_t type;
    double value;
  } cases[] = {
      {"0", VTYPE_INT, 0},
      {"-0", VTYPE_INT, 0},
      {"2147483647", VTYPE_INT, 2147483647.0},
      {"-2147483648", VTYPE_INT, -2147483648.0},
      {"2147483648", VTYPE_DOUBLE, 2147483648.0},
      {"-2147483649", VTYPE_DOUBLE, -2147483649.0},
      {"18446744073709551616", VTYPE_DOUBLE, 18446744073709551616.0},
      {"1.0", VTYPE_DOUBLE, 1.0},
      {"1e2", VTYPE_DOUBLE, 100.0},
      {"-0.5", VTYPE_DOUBLE, -0.5},
  };
  for (const auto& c : cases) {
    CefRefPtr<CefValue> v = Parse(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(v->GetType(), c.type) << c.json;
    EXPECT_DOUBLE_EQ(v->GetDouble(), c.value) << c.json;
  }
}

TEST(JsonTest, RejectsInvalidText) {
  // One level too many. The table closes all 201 brackets, so depth alone can make that text fail.
  const std::string deep(201, '[');
  // Among the less obvious rows are an overlong UTF-8 form (C0 AF), a surrogate encoded as UTF-8
  // (ED A0 80), a raw tab inside a string, a number beyond the range of double (1e400), and half a
  // surrogate pair as an escape.
  const std::string cases[] = {
      "",
      "   ",
      "[1,]",
      "{\"a\":1,}",
      "[1] // comment",
      "/* c */ [1]",
      "{'a': 1}",
      "['a']",
      "01",
      "[00]",
      "1.",
      ".5",
      "+1",
      "[1",
      "{\"a\":",
      "\"unterminated",
      "[1] [2]",
      "\"\xFF\"",
      "\"\xC0\xAF\"",
      "\"\xED\xA0\x80\"",
      "\"a\tb\"",
      "NaN",
      "Infinity",
      "1e400",
      "{\"a\" 1}",
      "[\"\\x41\"]",
      "[\"\\ud800\"]",
      deep + std::string(201, ']'),
  };
  // A failure prints at most 40 bytes, as the nested text alone is 402 long.
  for (const auto& json : cases)
    EXPECT_FALSE(Parse(json)) << json.substr(0, 40);
}

TEST(JsonTest, NestingLimitIsTwoHundred) {
  const std::string ok = std::string(200, '[') + std::string(200, ']');
  CefRefPtr<CefValue> v = Parse(ok);
  ASSERT_TRUE(v);
  // What was read at the limit can be written back.
  EXPECT_EQ(Write(v), ok);

  CefString error;
  // The object around the 200 lists makes 201 levels: objects and lists count toward one limit.
  const std::string too_deep = "{\"a\":" + ok + "}";
  EXPECT_FALSE(CefParseJSONAndReturnError(too_deep, JSON_PARSER_RFC, error));
  EXPECT_NE(error.ToString().find("200"), std::string::npos) << error;
}

TEST(JsonTest, MillionOpenBracketsFailWithoutCrashing) {
  const std::string brackets(1000000, '[');
  EXPECT_FALSE(Parse(brackets));
  EXPECT_FALSE(Parse(std::string(1000000, '{')));
  // Valid as far as it goes, a million levels deep. The plain braces above already fail at the
  // second one, which stands where a key must be, so they do not test depth.
  const std::string mixed = [] {
    std::string s;
    for (int i = 0; i < 500000; ++i)
      s += "{\"a\":[";
    return s;
  }();
  EXPECT_FALSE(Parse(mixed));
}

// Plain stretches of a string are read eight bytes at a time; whatever
// ends such a stretch is found at every offset.
TEST(JsonTest, LongStringsReadTheSameWhereverTheirSpecialBytesSit) {
  // With 24 letters, any prefix up to 16 can be cut from it, and three full steps of eight still
  // follow the special bytes.
  const std::string plain = "abcdefghijklmnopqrstuvwx";
  const struct {
    std::string raw;   // as it stands in the JSON text
    std::string text;  // what it reads as
  } specials[] = {
      {"\\n", "\n"},
      {"\\\"", "\""},
      {"\\u00e9", "\xC3\xA9"},
      {"\xE4\xBD\xA0", "\xE4\xBD\xA0"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
  };
  // Counted from the first letter, these offsets cover each position of an eight-byte step twice,
  // then the start of a third step.
  for (size_t at = 0; at <= 16; ++at) {
    for (const auto& special : specials) {
      SCOPED_TRACE(testing::Message() << at << " " << special.raw);
      const std::string json =
          "\"" + plain.substr(0, at) + special.raw + plain + "\"";
      CefRefPtr<CefValue> v = Parse(json);
      ASSERT_TRUE(v);
      EXPECT_EQ(v->GetString().ToString(),
                plain.substr(0, at) + special.text + plain);
    }
    // A control character, a broken sequence or a missing end fail there.
    for (const std::string& bad :
         {std::string("\x01"), std::string("\xFF"), std::string("\xE4\xBD")}) {
      // The cut-off sequence E4 BD is followed by the letter a, so the missing third byte must be
      // noticed in mid-string, not at the end of input.
      EXPECT_FALSE(Parse("\"" + plain.substr(0, at) + bad + plain + "\""));
    }
    EXPECT_FALSE(Parse("\"" + plain.substr(0, at)));
  }
  const std::string megabyte(1 << 20, 'x');
  CefRefPtr<CefValue> big = Parse("{\"k\":\"" + megabyte + "\"}");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->GetDictionary()->GetString("k").ToString(), megabyte);
}

TEST(JsonTest, TrailingCommasOnlyWhenAllowed) {
  struct Case {
    const char* json;
    // The result with the option on; with it off, every row must fail. The option forgives one
    // comma after an element: [1,,] has two, and in [,] no element comes first.
    bool allowed;
  } cases[] = {
      {"[1,]", true},       {"[1 , ]", true},
      {"{\"a\":1,}", true}, {"{\"a\":[1,],}", true},
      {"[\",]\",]", true},  {"[,]", false},
      {"{,}", false},       {"[1,,]", false},
      {"{\"a\":,}", false}, {",", false},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Parse(c.json)) << c.json;
    EXPECT_EQ(
        static_cast<bool>(Parse(c.json, JSON_PARSER_ALLOW_TRAILING_COMMAS)),
        c.allowed)
        << c.json;
  }
  // The first comma and bracket are inside the string and must survive; only the last comma counts
  // as trailing.
  CefRefPtr<CefValue> v = Parse("[\",]\",]", JSON_PARSER_ALLOW_TRAILING_COMMAS);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->GetList()->GetString(0).ToString(), ",]");
}

TEST(JsonTest, ErrorMessageExplainsFailureAndClearsOnSuccess) {
  CefString error;
  EXPECT_FALSE(CefParseJSONAndReturnError("[1,", JSON_PARSER_RFC, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.ToString().find("[json.exception"), std::string::npos);
  // The string still holds the earlier message, so the check below proves that success clears it.
  EXPECT_TRUE(CefParseJSONAndReturnError("[1]", JSON_PARSER_RFC, error));
  EXPECT_TRUE(error.empty());
}

TEST(JsonTest, WritesStringsEscapedForScriptBlocks) {
  // A less-than sign is escaped so that no closing script tag can appear in the output, while
  // other non-ASCII text than U+2028 and U+2029 stays as UTF-8. The row with those two is split
  // into two literals because a hex escape swallows each hex digit after it, here the letter b.
  struct Case {
    std::string text;
    std::string json;
  } cases[] = {
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x01\x1F\x7F", 3), R"("\u0001\u001F\u007F")"},
      {std::string(1, '\0'), R"("\u0000")"},
      {"</script><b>", R"("\u003C/script>\u003Cb>")"},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       R"("a\u2028b\u2029")"},
      {"\xE4\xBD\xA0\xE5\xA5\xBD", "\"\xE4\xBD\xA0\xE5\xA5\xBD\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"/ & '", R"("/ & '")"},
  };
  for (const auto& c : cases) {
    const std::string json = Write(StringValue(c.text));
    EXPECT_EQ(json, c.json);
    CefRefPtr<CefValue> back = Parse(json);
    ASSERT_TRUE(back) << json;
    EXPECT_EQ(back->GetString().ToString(), c.text) << json;
  }
}

TEST(JsonTest, ReadsEscapesIncludingSurrogatePairs) {
  CefRefPtr<CefValue> v =
      Parse(R"(["\ud83d\ude00", "\u4f60", "\u003C\/", "\"\\\b\f\n\r\t"])");
  ASSERT_TRUE(v);
  CefRefPtr<CefListValue> l = v->GetList();
  EXPECT_EQ(l->GetString(0).ToString(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(l->GetString(0).length(), 2u);  // one surrogate pair
  EXPECT_EQ(l->GetString(1).ToString(), "\xE4\xBD\xA0");
  EXPECT_EQ(l->GetString(2).ToString(), "</");
  EXPECT_EQ(l->GetString(3).ToString(), "\"\\\b\f\n\r\t");
}

TEST(JsonTest, InvalidTextInValuesIsWrittenAsReplacementCharacter) {
  std::u16string lone = u"a";
  lone += static_cast<char16_t>(0xDC00);
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetString(CefString(lone));
  EXPECT_EQ(Write(v), "\"a\xEF\xBF\xBD\"");
}

TEST(JsonTest, WritesKeysSortedAndCompact) {
  CefRefPtr<CefValue> v = Parse(
      "{\"b\": [1, 2.5, \"x\", null, true], \"a\": {\"z\": {}, \"y\": []},"
      " \"\xC3\xA9\": 0, \"B\": false}");
  ASSERT_TRUE(v);
  // Keys are ordered by character code, so B comes before a, and the accented letter after b.
  // Lists keep their order.
  EXPECT_EQ(Write(v),
            "{\"B\":false,\"a\":{\"y\":[],\"z\":{}},"
            "\"b\":[1,2.5,\"x\",null,true],\"\xC3\xA9\":0}");
}

TEST(JsonTest, DoublesKeepTheirTypeUnlessAskedNot) {
  // Written as 1, the double 1.0 would read back as an int, so by default .0 is added. 1e+21 needs
  // none, because an exponent already makes a double.
  struct Case {
    double value;
    const char* preserved;
    const char* omitted;
  } cases[] = {
      {1.0, "1.0", "1"},
      {-3.0, "-3.0", "-3"},
      {0.0, "0.0", "0"},
      {2.5, "2.5", "2.5"},
      {0.1, "0.1", "0.1"},
      {1e20, "100000000000000000000.0", "100000000000000000000"},
      {1e21, "1e+21", "1e+21"},
      {1.5e-7, "1.5e-7", "1.5e-7"},
      {0.000001, "0.000001", "0.000001"},
      {123456.789, "123456.789", "123456.789"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Write(DoubleValue(c.value)), c.preserved);
    EXPECT_EQ(
        Write(DoubleValue(c.value), JSON_WRITER_OMIT_DOUBLE_TYPE_PRESERVATION),
        c.omitted);
    CefRefPtr<CefValue> back = Parse(c.preserved);
    ASSERT_TRUE(back) << c.preserved;
    EXPECT_EQ(back->GetType(), VTYPE_DOUBLE) << c.preserved;
    // Compared exactly, without the tolerance of EXPECT_DOUBLE_EQ: the digits must restore the
    // same double.
    EXPECT_EQ(back->GetDouble(), c.value) << c.preserved;
  }
  // Shortest text that still reads back exactly.
  const double third = 1.0 / 3.0;
  EXPECT_EQ(Parse(Write(DoubleValue(third)))->GetDouble(), third);
  EXPECT_EQ(Write(DoubleValue(third)), "0.3333333333333333");
}

TEST(JsonTest, WriteFailsForWhatJsonCannotHold) {
  // A null reference is a failed write, unlike a value of type null, which is written as null.
  EXPECT_EQ(Write(nullptr), "");
  EXPECT_EQ(Write(DoubleValue(std::numeric_limits<double>::infinity())), "");
  EXPECT_EQ(Write(DoubleValue(std::nan(""))), "");

  CefRefPtr<CefDictionaryValue> d = CefDictionaryValue::Create();
  d->SetInt("a", 1);
  d->SetBinary("bin", CefBinaryValue::Create("x", 1));
  CefRefPtr<CefListValue> l = CefListValue::Create();
  l->SetBinary(0, CefBinaryValue::Create("y", 1));
  l->SetInt(1, 2);
  d->SetList("l", l);
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetDictionary(d);
  EXPECT_EQ(Write(v), "");
  // Without the option one binary value spoils the whole write. With it, both disappear and the
  // list closes up, so the 2 from index 1 comes first.
  EXPECT_EQ(Write(v, JSON_WRITER_OMIT_BINARY_VALUES), "{\"a\":1,\"l\":[2]}");

  // Deeper than the reader accepts.
  CefRefPtr<CefListValue> root = CefListValue::Create();
  CefRefPtr<CefListValue> cursor = root;
  for (int i = 0; i < 200; ++i) {
    CefRefPtr<CefListValue> next = CefListValue::Create();
    // Nesting builds up only if next still refers to the list inside its parent after this call.
    // Root and 200 more make 201 levels.
    cursor->SetList(0, next);
    cursor = next;
  }
  CefRefPtr<CefValue> deep = CefValue::Create();
  deep->SetList(root);
  EXPECT_EQ(Write(deep), "");
}

TEST(JsonTest, PrettyPrintIndentsByThreeSpaces) {
  CefRefPtr<CefValue> v =
      Parse("{\"b\":[1,{\"c\":null}],\"a\":{},\"e\":[],\"d\":\"x\"}");
  ASSERT_TRUE(v);
  // Each level adds three spaces, so "c" at the third level stands after nine. Empty containers
  // stay on one line.
  EXPECT_EQ(Write(v, JSON_WRITER_PRETTY_PRINT),
            "{\n"
            "   \"a\": {},\n"
            "   \"b\": [\n"
            "      1,\n"
            "      {\n"
            "         \"c\": null\n"
            "      }\n"
            "   ],\n"
            "   \"d\": \"x\",\n"
            "   \"e\": []\n"
            "}\n");
  CefRefPtr<CefValue> back = Parse(Write(v, JSON_WRITER_PRETTY_PRINT));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsEqual(v));
}

TEST(JsonTest, RoundTripKeepsEveryValue) {
  // Already in the writer's own form, with sorted keys, upper-case hex and no white space, so the
  // strings can be compared directly.
  const std::string json =
      "{\"list\":[-2147483648,2147483647,1.5,\"\\u003C\\\"\\n\","
      "\"\xE4\xBD\xA0\xF0\x9F\x98\x80\",false,null,{}],\"n\":{\"x\":[[]]}}";
  CefRefPtr<CefValue> v = Parse(json);
  ASSERT_TRUE(v);
  EXPECT_EQ(Write(v), json);
}

}  // namespace
