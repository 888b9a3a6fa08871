// Writes values as JSON text (see CefWriteJSON in cef_parser.h for the form).
//
// Threading: one writer per call, used by one thread.
#ifndef PLATFORM_SRC_PARSER_JSON_WRITER_H_
#define PLATFORM_SRC_PARSER_JSON_WRITER_H_

#include <string>
#include <string_view>

#include "include/cef_parser.h"

class JsonWriter {
 public:
  // Containers nested deeper than this make the write fail, matching what
  // the reader accepts.
  static constexpr size_t kMaxDepth = 200;

  // False on failure, leaving |out| unspecified.
  static bool Write(CefRefPtr<CefValue> node,
                    cef_json_writer_options_t options,
                    std::string* out);

  // Appends |utf8| as a quoted JSON string; invalid UTF-8 becomes U+FFFD.
  static void AppendString(std::string_view utf8, std::string* out);
  // Shortest text that reads back as |value|; false when it is not finite.
  static bool AppendDouble(double value,
                           bool keep_double_type,
                           std::string* out);

 private:
  JsonWriter(cef_json_writer_options_t options, std::string* out);

  bool WriteValue(CefRefPtr<CefValue> value, size_t depth);
  bool WriteDictionary(CefRefPtr<CefDictionaryValue> dictionary, size_t depth);
  bool WriteList(CefRefPtr<CefListValue> list, size_t depth);
  // Before an item of a container at |depth|: a separator, line break and
  // indentation as the options ask.
  void BeginItem(bool first, size_t depth);
  // Closes a container at |depth| that had items.
  void EndItems(size_t depth, char close);
  bool Skipped(CefRefPtr<CefValue> value) const;

  const bool omit_binary_;
  const bool keep_double_type_;
  const bool pretty_;
  std::string* const out_;
};

#endif  // PLATFORM_SRC_PARSER_JSON_WRITER_H_
