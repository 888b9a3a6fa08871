// Reads JSON text into values: strict RFC 8259 (one value, no comments),
// optionally with trailing commas, valid UTF-8 only, nesting limited. The
// reader keeps its open containers on the heap, so deep input costs no
// stack, and it copies a string's plain stretches whole, so megabytes of
// text read at memory speed.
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
};

#endif  // PLATFORM_SRC_PARSER_JSON_READER_H_
