// The JS bridge's request envelope and the reading of its parameters the
// way the bridge's functions read them (every member by every typed
// getter, whatever its type): any text a page sends ends in an envelope
// that keeps the envelope's promises, or in none.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/request_envelope.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "include/cef_parser.h"
#include "include/cef_values.h"

namespace {

using client::browser::tavri::ParseRequestEnvelope;
using client::browser::tavri::RequestEnvelope;

void ReadList(const CefRefPtr<CefListValue>& list);

// Reads each member as the functions do, a wrong type included, and
// checks that no empty object or list is left at any depth.
void ReadDictionary(const CefRefPtr<CefDictionaryValue>& dictionary) {
  CefDictionaryValue::KeyList keys;
  FUZZ_CHECK(dictionary->GetKeys(keys));
  FUZZ_CHECK(keys.size() == dictionary->GetSize());
  for (const CefString& key : keys) {
    FUZZ_CHECK(dictionary->HasKey(key));
    dictionary->GetString(key);
    dictionary->GetInt(key);
    dictionary->GetDouble(key);
    dictionary->GetBool(key);
    switch (dictionary->GetType(key)) {
      case VTYPE_DICTIONARY: {
        CefRefPtr<CefDictionaryValue> child = dictionary->GetDictionary(key);
        FUZZ_CHECK(child && child->GetSize() > 0);
        ReadDictionary(child);
        break;
      }
      case VTYPE_LIST: {
        CefRefPtr<CefListValue> child = dictionary->GetList(key);
        FUZZ_CHECK(child && child->GetSize() > 0);
        ReadList(child);
        break;
      }
      default:
        FUZZ_CHECK(!dictionary->GetDictionary(key));
        FUZZ_CHECK(!dictionary->GetList(key));
        break;
    }
  }
}

void ReadList(const CefRefPtr<CefListValue>& list) {
  for (size_t i = 0; i < list->GetSize(); ++i) {
    list->GetString(i);
    list->GetInt(i);
    list->GetDouble(i);
    list->GetBool(i);
    if (list->GetType(i) == VTYPE_DICTIONARY)
      ReadDictionary(list->GetDictionary(i));
    else if (list->GetType(i) == VTYPE_LIST)
      ReadList(list->GetList(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string request(reinterpret_cast<const char*>(data), size);
  const std::optional<RequestEnvelope> envelope = ParseRequestEnvelope(request);
  CefRefPtr<CefValue> value =
      CefParseJSON(request.data(), request.size(), JSON_PARSER_RFC);
  const bool is_object = value && value->GetType() == VTYPE_DICTIONARY;
  FUZZ_CHECK(envelope.has_value() == is_object);
  if (!envelope)
    return 0;
  CefRefPtr<CefDictionaryValue> object = value->GetDictionary();
  const std::string name = object->GetType("funcName") == VTYPE_STRING
                               ? object->GetString("funcName").ToString()
                               : std::string();
  FUZZ_CHECK(envelope->function_name == name);
  FUZZ_CHECK(envelope->params);
  ReadDictionary(envelope->params);
  // Functions that echo their params into a reply write them back as JSON.
  CefRefPtr<CefValue> params = CefValue::Create();
  params->SetDictionary(envelope->params->Copy(false));
  const std::string written =
      CefWriteJSON(params, JSON_WRITER_DEFAULT).ToString();
  FUZZ_CHECK(!written.empty());
  CefRefPtr<CefValue> reread = CefParseJSON(written, JSON_PARSER_RFC);
  FUZZ_CHECK(reread && reread->IsEqual(params));
  return 0;
}
