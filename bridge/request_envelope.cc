/*
 * Splits a request into a function name and its arguments. Unusable text gives nullopt, while
 * missing members only give empty values, so callers test the optional but not params.
 */
#include "bridge/request_envelope.h"

#include "include/cef_parser.h"

namespace client::browser::tavri {

std::optional<RequestEnvelope> ParseRequestEnvelope(
    const std::string& request) {
  if (request.empty())
    return std::nullopt;
  CefRefPtr<CefValue> value =
      CefParseJSON(request.data(), request.size(), JSON_PARSER_RFC);
  if (!value || value->GetType() != VTYPE_DICTIONARY)
    return std::nullopt;
  CefRefPtr<CefDictionaryValue> dictionary = value->GetDictionary();
  RequestEnvelope envelope;
  envelope.function_name = dictionary->GetString("funcName").ToString();
  CefRefPtr<CefDictionaryValue> params = dictionary->GetDictionary("params");
  // The copy drops empty children: {"a":1,"b":{}} becomes {"a":1}, so a function cannot tell an
  // empty object from an absent one.
  envelope.params = params ? params->Copy(/*exclude_empty_children=*/true)
                           : CefDictionaryValue::Create();
  return envelope;
}

}  // namespace client::browser::tavri
