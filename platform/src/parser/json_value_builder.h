// Builds a value tree from the events of the JSON reader, refusing nesting
// deeper than a limit (the reader keeps its state on the heap, so together
// they never recurse on deep input).
//
// Threading: one builder per parse, used by one thread.
#ifndef PLATFORM_SRC_PARSER_JSON_VALUE_BUILDER_H_
#define PLATFORM_SRC_PARSER_JSON_VALUE_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include/cef_values.h"

class JsonValueBuilder {
 public:
  explicit JsonValueBuilder(size_t max_depth);
  JsonValueBuilder(const JsonValueBuilder&) = delete;
  JsonValueBuilder& operator=(const JsonValueBuilder&) = delete;

  // The value read; null unless the parse succeeded.
  CefRefPtr<CefValue> TakeResult();
  // Why the builder stopped the parse; empty when it did not.
  const std::string& error() const { return error_; }

  // One event each; false stops the parse. Strings are valid UTF-8.
  bool null();
  bool boolean(bool value);
  // An integer becomes an int when it fits one, else a double.
  bool number_integer(int64_t value);
  bool number_float(double value);
  bool string(std::string_view value);
  bool start_object();
  bool key(std::string_view value);
  bool end_object();
  bool start_array();
  bool end_array();

 private:
  // An open container and, for a dictionary, the key of the next member.
  struct Frame {
    CefRefPtr<CefDictionaryValue> dictionary;
    CefRefPtr<CefListValue> list;
    CefString key;
  };

  // Stores a value into the innermost open container through |set|, called
  // as set(dictionary, key) or set(list, index).
  template <class Setter>
  bool Add(Setter set);
  bool Open(Frame frame);

  const size_t max_depth_;
  // The bottom frame is a list that receives the top-level value.
  std::vector<Frame> frames_;
  std::string error_;
};

#endif  // PLATFORM_SRC_PARSER_JSON_VALUE_BUILDER_H_
