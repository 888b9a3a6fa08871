/*
 * Writes a value tree as JSON text by recursion, appending to one output string. WriteValue()
 * picks the form by type and hands containers to WriteDictionary() or WriteList(), which call it
 * back for their items with a depth that sets both the indentation and the nesting limit. A value
 * that cannot be written stops the recursion with false and leaves the text so far in the output,
 * so callers must drop it on failure. Strings and doubles go through static helpers that need no
 * writer.
 */
#include "src/parser/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::string_view kIndent = "   ";

void AppendEscape(unsigned int code, std::string* out) {
  // Holds the backslash, the 'u', four digits and the terminating zero, so |code| must not exceed
  // 0xFFFF.
  char buffer[8];
  std::snprintf(buffer, sizeof(buffer), "\\u%04X", code);
  out->append(buffer);
}

// Escapes one ASCII character; false when it needs none.
bool AppendAsciiEscape(char c, std::string* out) {
  switch (c) {
    case '"':
      out->append("\\\"");
      return true;
    case '\\':
      out->append("\\\\");
      return true;
    case '\b':
      out->append("\\b");
      return true;
    case '\f':
      out->append("\\f");
      return true;
    case '\n':
      out->append("\\n");
      return true;
    case '\r':
      out->append("\\r");
      return true;
    case '\t':
      out->append("\\t");
      return true;
    case '<':
      // Keeps "</script>" from ending a script block the JSON is put into.
      AppendEscape('<', out);
      return true;
  }
  // The remaining control characters have no short form. Bytes from 0x80 up return false and are
  // left to the caller.
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) {
    AppendEscape(byte, out);
    return true;
  }
  return false;
}

// Writes the shortest round-trip digits of |value| the way JavaScript's
// Number#toString lays them out: plain decimals from 1e-6 up to 1e21,
// exponent form outside.
void AppendShortest(double value, std::string* out) {
  char buffer[64];
  // Scientific form puts one digit before the point and has an exponent for a finite value, so the
  // text splits easily: 150 comes as "1.5e+02", giving digits "15" and exponent 2. |value| must be
  // finite, which AppendDouble() checks.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                 std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  if (!text.empty() && text.front() == '-') {
    out->push_back('-');
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  std::string digits(text.substr(0, e));
  if (digits.size() > 1)
    digits.erase(1, 1);  // the decimal point after the first digit
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // digits before the decimal point
  // The digits end at or before the decimal point: "15" with n = 3 gets one zero and becomes 150.
  if (k <= n && n <= 21) {
    out->append(digits);
    out->append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    // The point falls inside the digits: "125" with n = 2 becomes 12.5.
    out->append(digits, 0, static_cast<size_t>(n));
    out->push_back('.');
    out->append(digits, static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    // The point lies before the digits: "125" with n = -2 becomes 0.00125. The smallest n here is
    // -5, as in 0.000001; 1e-7 has n = -6 and takes the exponent form.
    out->append("0.");
    out->append(static_cast<size_t>(-n), '0');
    out->append(digits);
  } else {
    out->push_back(digits[0]);
    if (k > 1) {
      out->push_back('.');
      out->append(digits, 1);
    }
    out->push_back('e');
    // n - 1 is the original exponent, written with its sign and no leading zeros, as in 1.5e+300
    // or 1e-7.
    out->push_back(n - 1 < 0 ? '-' : '+');
    out->append(std::to_string(std::abs(n - 1)));
  }
}

}  // namespace

// static
bool JsonWriter::Write(CefRefPtr<CefValue> node,
                       cef_json_writer_options_t options,
                       std::string* out) {
  // Cleared before the checks, so a null or invalid node leaves an empty output.
  out->clear();
  if (!node || !node->IsValid())
    return false;
  JsonWriter writer(options, out);
  if (!writer.WriteValue(node, 0))
    return false;
  if (writer.pretty_)
    out->push_back('\n');
  return true;
}

JsonWriter::JsonWriter(cef_json_writer_options_t options, std::string* out)
    : omit_binary_(options & JSON_WRITER_OMIT_BINARY_VALUES),
      keep_double_type_(!(options & JSON_WRITER_OMIT_DOUBLE_TYPE_PRESERVATION)),
      pretty_(options & JSON_WRITER_PRETTY_PRINT),
      out_(out) {}

// static
void JsonWriter::AppendString(std::string_view utf8, std::string* out) {
  // Cleaned first, so the loop below can copy the remaining non-ASCII bytes as they are and the
  // output stays valid UTF-8.
  const std::string text = cef_string_util::SanitizeUtf8(utf8);
  out->push_back('"');
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (AppendAsciiEscape(c, out))
      continue;
    // U+2028 and U+2029 end lines in older JavaScript even inside strings.
    if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
        (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
      AppendEscape(text[i + 2] == '\xA8' ? 0x2028 : 0x2029, out);
      // Together with the loop's own step this passes all three bytes of the character.
      i += 2;
      continue;
    }
    out->push_back(c);
  }
  out->push_back('"');
}

// static
bool JsonWriter::AppendDouble(double value,
                              bool keep_double_type,
                              std::string* out) {
  // JSON has no spelling for NaN or infinity, so one such number makes the whole write fail.
  if (!std::isfinite(value))
    return false;
  // Integral values that fit an int64 are written as integers when the
  // caller does not need them to read back as doubles.
  constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63
  // The upper bound is exclusive because 2^63 itself does not fit an int64, while -2^63 does.
  // Casting a double outside this range would be undefined.
  if (!keep_double_type && std::floor(value) == value &&
      value >= -kInt64Limit && value < kInt64Limit) {
    out->append(std::to_string(static_cast<int64_t>(value)));
    return true;
  }
  // |out| already holds earlier text, so the search for '.' or 'e' must start at this number. 1
  // becomes "1.0", while 1e+21 is left alone because its exponent already marks it as a double.
  const size_t start = out->size();
  AppendShortest(value, out);
  // "1" would read back as an int.
  if (keep_double_type &&
      out->find_first_of(".e", start) == std::string::npos) {
    out->append(".0");
  }
  return true;
}

// Asked before BeginItem(), so that an omitted value leaves neither a comma nor a key behind.
bool JsonWriter::Skipped(CefRefPtr<CefValue> value) const {
  return omit_binary_ && value->GetType() == VTYPE_BINARY;
}

// |depth| is the number of containers around the value: 0 at the top, and one more for the items
// of each container entered.
bool JsonWriter::WriteValue(CefRefPtr<CefValue> value, size_t depth) {
  switch (value->GetType()) {
    case VTYPE_NULL:
      out_->append("null");
      return true;
    case VTYPE_BOOL:
      out_->append(value->GetBool() ? "true" : "false");
      return true;
    case VTYPE_INT:
      out_->append(std::to_string(value->GetInt()));
      return true;
    case VTYPE_DOUBLE:
      return AppendDouble(value->GetDouble(), keep_double_type_, out_);
    case VTYPE_STRING:
      AppendString(value->GetString().ToString(), out_);
      return true;
    case VTYPE_BINARY:
      // Omitted at the top level means nothing to write, which still counts
      // as success.
      return omit_binary_;
    case VTYPE_DICTIONARY:
      return WriteDictionary(value->GetDictionary(), depth + 1);
    case VTYPE_LIST:
      return WriteList(value->GetList(), depth + 1);
    case VTYPE_INVALID:
      break;
  }
  return false;
}

bool JsonWriter::WriteDictionary(CefRefPtr<CefDictionaryValue> dictionary,
                                 size_t depth) {
  // Bounds the recursion; a tree nested deeper makes the whole write fail.
  if (depth > kMaxDepth)
    return false;
  CefDictionaryValue::KeyList keys;
  dictionary->GetKeys(keys);
  out_->push_back('{');
  bool first = true;
  for (const CefString& key : keys) {
    CefRefPtr<CefValue> value = dictionary->GetValue(key);
    if (Skipped(value))
      continue;
    BeginItem(first, depth);
    // Cleared by the first item written, not the first one visited, so a skipped leading item does
    // not put a comma in front of the next.
    first = false;
    AppendString(key.ToString(), out_);
    out_->append(pretty_ ? ": " : ":");
    if (!WriteValue(value, depth))
      return false;
  }
  // When nothing was written the brackets stay together as "{}", even in pretty form.
  if (!first)
    EndItems(depth, '}');
  else
    out_->push_back('}');
  return true;
}

// Works like WriteDictionary() without the keys. Omitted items leave no gap, so later ones move
// down an index: 1, a binary and 2 are written as [1,2].
bool JsonWriter::WriteList(CefRefPtr<CefListValue> list, size_t depth) {
  if (depth > kMaxDepth)
    return false;
  out_->push_back('[');
  bool first = true;
  const size_t size = list->GetSize();
  for (size_t i = 0; i < size; ++i) {
    CefRefPtr<CefValue> value = list->GetValue(i);
    if (Skipped(value))
      continue;
    BeginItem(first, depth);
    first = false;
    if (!WriteValue(value, depth))
      return false;
  }
  if (!first)
    EndItems(depth, ']');
  else
    out_->push_back(']');
  return true;
}

void JsonWriter::BeginItem(bool first, size_t depth) {
  if (!first)
    out_->push_back(',');
  if (!pretty_)
    return;
  out_->push_back('\n');
  for (size_t i = 0; i < depth; ++i)
    out_->append(kIndent);
}

void JsonWriter::EndItems(size_t depth, char close) {
  if (pretty_) {
    out_->push_back('\n');
    // Starts at 1 so that the closing bracket stands one level left of the items, in line with the
    // start of the line that opened the container.
    for (size_t i = 1; i < depth; ++i)
      out_->append(kIndent);
  }
  out_->push_back(close);
}
