// The JSON reader and writer: any text either fails to parse or gives a
// value that the writer writes, whose text reads back as the same value and
// writes as the same text again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "include/cef_parser.h"
#include "include/cef_values.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  // The first byte picks the reader's options, the rest is the text.
  const auto options = static_cast<cef_json_parser_options_t>(
      data[0] & JSON_PARSER_ALLOW_TRAILING_COMMAS);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  CefString error;
  CefRefPtr<CefValue> value =
      CefParseJSONAndReturnError(CefString(text), options, error);
  CefRefPtr<CefValue> from_bytes =
      CefParseJSON(text.data(), text.size(), options);
  if (!value) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(error.empty());
  // Text that is not UTF-8 reaches the string entry with its bad bytes
  // replaced, and the byte entry as it is; only UTF-8 must read the same.
  if (CefString(text).ToString() == text)
    FUZZ_CHECK(from_bytes && from_bytes->IsEqual(value));

  for (const cef_json_writer_options_t how :
       {JSON_WRITER_DEFAULT, JSON_WRITER_PRETTY_PRINT}) {
    const std::string written = CefWriteJSON(value, how).ToString();
    // Only nesting the writer refuses may fail: the reader has the same
    // depth limit.
    FUZZ_CHECK(!written.empty());
    CefRefPtr<CefValue> reread = CefParseJSON(written, JSON_PARSER_RFC);
    FUZZ_CHECK(reread && reread->IsEqual(value));
    FUZZ_CHECK(CefWriteJSON(reread, how).ToString() == written);
  }
  return 0;
}
