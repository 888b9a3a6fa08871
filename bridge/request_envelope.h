// A request of the JS bridge: the JSON text of an object with the string
// member "funcName" (the function to run) and the object member "params"
// (its arguments); other members are ignored.
//
// Threading: any thread.
#ifndef BRIDGE_REQUEST_ENVELOPE_H_
#define BRIDGE_REQUEST_ENVELOPE_H_

#include <optional>
#include <string>

#include "include/cef_values.h"

namespace client::browser::tavri {

struct RequestEnvelope {
  // Empty when the member is missing or not a string.
  std::string function_name;
  // A deep copy of "params" without empty child objects and lists at any
  // depth; an empty dictionary when the member is missing or not an
  // object. Never null.
  CefRefPtr<CefDictionaryValue> params;
};

// Nothing for text that is empty, not strict JSON (nesting deeper than the
// parser's limit of 200 counts as not JSON) or not an object.
std::optional<RequestEnvelope> ParseRequestEnvelope(const std::string& request);

}  // namespace client::browser::tavri

#endif  // BRIDGE_REQUEST_ENVELOPE_H_
