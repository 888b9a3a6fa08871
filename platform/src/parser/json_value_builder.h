// Builds a value tree from the events of nlohmann-json's SAX parser, refusing
// nesting deeper than a limit (the parser keeps its own state on the heap, so
// together they never recurse on deep input).
//
// Threading: one builder per parse, used by one thread.
#ifndef PLATFORM_SRC_PARSER_JSON_VALUE_BUILDER_H_
#define PLATFORM_SRC_PARSER_JSON_VALUE_BUILDER_H_

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_values.h"

class JsonValueBuilder {
 public:
  explicit JsonValueBuilder(size_t max_depth);
  JsonValueBuilder(const JsonValueBuilder&) = delete;
  JsonValueBuilder& operator=(const JsonValueBuilder&) = delete;

  // The value read; null unless the parse succeeded.
  CefRefPtr<CefValue> TakeResult();
  // Why the parse stopped; empty when it did not.
  const std::string& error() const { return error_; }

  // The SAX interface of nlohmann::json; each returns false to stop.
  bool null();
  bool boolean(bool value);
  bool number_integer(int64_t value);
  bool number_unsigned(uint64_t value);
  bool number_float(double value, const std::string& text);
  bool string(std::string& value);
  bool binary(nlohmann::json::binary_t& value);
  bool start_object(size_t elements);
  bool key(std::string& value);
  bool end_object();
  bool start_array(size_t elements);
  bool end_array();
  bool parse_error(size_t position,
                   const std::string& last_token,
                   const nlohmann::detail::exception& ex);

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
  bool AddNumber(int64_t value);
  bool Open(Frame frame);

  const size_t max_depth_;
  // The bottom frame is a list that receives the top-level value.
  std::vector<Frame> frames_;
  std::string error_;
};

#endif  // PLATFORM_SRC_PARSER_JSON_VALUE_BUILDER_H_
