// What the dispatcher reads from a request: the function's name and a copy
// of its params without empty children; anything but a JSON object is no
// request.
#include "bridge/request_envelope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "include/cef_parser.h"

namespace client::browser::tavri {
namespace {

std::string Json(CefRefPtr<CefDictionaryValue> dictionary) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(dictionary);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

TEST(RequestEnvelopeTest, ReadsTheNameAndACleanCopyOfTheParams) {
  const struct {
    std::string request;
    std::string name;
    std::string params;
  } cases[] = {
      {R"({"funcName":"SetLogInfo","params":{"userNumber":"u1"}})",
       "SetLogInfo", R"({"userNumber":"u1"})"},
      {R"({"funcName":"RunCNE"})", "RunCNE", "{}"},
      {R"({"funcName":"RunCNE","params":[1,2]})", "RunCNE", "{}"},
      {R"({"funcName":"RunCNE","params":"x"})", "RunCNE", "{}"},
      {R"({"funcName":3,"params":{"a":1}})", "", R"({"a":1})"},
      {R"({"params":{}})", "", "{}"},
      // Empty objects and lists inside go, at every depth; empty strings,
      // zeros and nulls stay.
      {R"({"funcName":"f","params":{"a":{},"b":[],"c":{"d":{"e":[]}},)"
       R"("f":"","g":0,"h":null,"i":[{},1]}})",
       "f", R"({"f":"","g":0,"h":null,"i":[1]})"},
      // Other members and a later duplicate key.
      {R"({"funcName":"a","funcName":"b","other":{"x":1}})", "b", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    std::optional<RequestEnvelope> envelope = ParseRequestEnvelope(c.request);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->function_name, c.name);
    ASSERT_TRUE(envelope->params);
    EXPECT_EQ(Json(envelope->params), c.params);
  }
}

TEST(RequestEnvelopeTest, AnythingButAJsonObjectIsNoRequest) {
  const std::string kCases[] = {
      "",
      " ",
      "[]",
      "\"funcName\"",
      "42",
      "null",
      "{\"funcName\":\"RunCNE\"",
      "{\"funcName\":\"RunCNE\",}",
      "{'funcName':'RunCNE'}",
      // Bytes that are not UTF-8.
      "{\"funcName\":\"\xFF\xFE\"}",
      // Deeper than the parser goes.
      std::string(201, '[') + std::string(201, ']'),
      std::string(100000, '['),
  };
  for (const std::string& request : kCases) {
    SCOPED_TRACE(request.substr(0, 40));
    EXPECT_FALSE(ParseRequestEnvelope(request));
  }
}

}  // namespace
}  // namespace client::browser::tavri
