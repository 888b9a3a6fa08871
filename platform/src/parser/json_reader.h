// Reads JSON text into values with nlohmann-json's non-throwing SAX parser.
//
// Threading: stateless; may be called from any thread.
#ifndef PLATFORM_SRC_PARSER_JSON_READER_H_
#define PLATFORM_SRC_PARSER_JSON_READER_H_

#include <string>
#include <string_view>

#include "include/cef_parser.h"

class JsonReader {
 public:
  // Nesting deeper than this is refused.
  static constexpr size_t kMaxDepth = 200;

  // Null on failure, with the reason in |error| when it is not null.
  static CefRefPtr<CefValue> Read(std::string_view json,
                                  cef_json_parser_options_t options,
                                  std::string* error);

  // |json| with every comma that follows a value and precedes a closing ']'
  // or '}' replaced by a space (so positions in error messages still match).
  // Other commas, including those after '[', '{', ',' or ':', are kept for
  // the parser to reject.
  static std::string BlankTrailingCommas(std::string_view json);
};

#endif  // PLATFORM_SRC_PARSER_JSON_READER_H_
