#include "src/parser/json_reader.h"

#include <nlohmann/json.hpp>

#include "src/parser/json_value_builder.h"

namespace {

bool IsJsonSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The index of the next non-space character at or after |i|.
size_t SkipSpace(std::string_view s, size_t i) {
  while (i < s.size() && IsJsonSpace(s[i]))
    ++i;
  return i;
}

// The last non-space character before |i|, or 0 when there is none.
char PreviousToken(std::string_view s, size_t i) {
  while (i > 0 && IsJsonSpace(s[i - 1]))
    --i;
  return i > 0 ? s[i - 1] : '\0';
}

bool IsTrailingComma(std::string_view s, size_t comma) {
  const size_t next = SkipSpace(s, comma + 1);
  if (next >= s.size() || (s[next] != ']' && s[next] != '}'))
    return false;
  const char previous = PreviousToken(s, comma);
  return previous != '\0' && previous != '[' && previous != '{' &&
         previous != ',' && previous != ':';
}

}  // namespace

// static
std::string JsonReader::BlankTrailingCommas(std::string_view json) {
  std::string out(json);
  bool in_string = false;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (in_string) {
      if (c == '\\')
        ++i;  // The escaped character cannot end the string.
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == ',' && IsTrailingComma(out, i))
      out[i] = ' ';
  }
  return out;
}

// static
CefRefPtr<CefValue> JsonReader::Read(std::string_view json,
                                     cef_json_parser_options_t options,
                                     std::string* error) {
  std::string relaxed;
  if (options & JSON_PARSER_ALLOW_TRAILING_COMMAS) {
    relaxed = BlankTrailingCommas(json);
    json = relaxed;
  }
  JsonValueBuilder builder(kMaxDepth);
  const bool parsed = nlohmann::json::sax_parse(
      json.begin(), json.end(), &builder, nlohmann::json::input_format_t::json,
      /*strict=*/true, /*ignore_comments=*/false);
  CefRefPtr<CefValue> value = parsed ? builder.TakeResult() : nullptr;
  if (error) {
    if (value)
      error->clear();
    else
      *error = builder.error().empty() ? "invalid JSON" : builder.error();
  }
  return value;
}
