// CefParseJSON and CefWriteJSON of cef_parser.h.
#include <string>
#include <string_view>

#include "include/cef_parser.h"
#include "src/parser/json_reader.h"
#include "src/parser/json_writer.h"

CefRefPtr<CefValue> CefParseJSON(const CefString& json_string,
                                 cef_json_parser_options_t options) {
  return JsonReader::Read(json_string.ToString(), options, nullptr);
}

CefRefPtr<CefValue> CefParseJSON(const void* json,
                                 size_t json_size,
                                 cef_json_parser_options_t options) {
  if (!json)
    return nullptr;
  // The view is bounded by |json_size|, so the buffer needs no terminating zero, but it must stay
  // valid during the call.
  return JsonReader::Read(
      std::string_view(static_cast<const char*>(json), json_size), options,
      nullptr);
}

CefRefPtr<CefValue> CefParseJSONAndReturnError(
    const CefString& json_string,
    cef_json_parser_options_t options,
    CefString& error_msg) {
  std::string error;
  CefRefPtr<CefValue> value =
      JsonReader::Read(json_string.ToString(), options, &error);
  // Assigned on success too: Read() clears |error| then, so a message left in |error_msg| by an
  // earlier call does not survive.
  error_msg = CefString(error);
  return value;
}

CefString CefWriteJSON(CefRefPtr<CefValue> node,
                       cef_json_writer_options_t options) {
  std::string json;
  // A failed write can leave the text up to the failing value in |json|, so that text is dropped.
  if (!JsonWriter::Write(node, options, &json))
    return CefString();
  return CefString(json);
}
