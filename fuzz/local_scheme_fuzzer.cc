// "local://ppt/" addresses and the rules that keep the scheme to trusted
// frames: any address gives the file it names or none, the origin of any
// address is an origin of itself, trust follows the origin, and the
// engine's content rules made from any origins are JSON whose patterns
// stand for exactly the text they escape.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/trusted_origin.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "handler/local_file_url.h"
#include "include/cef_parser.h"
#include "include/cef_values.h"
#include "src/scheme/frame_origin_rules.h"

namespace {

// |pattern| with each escape taken back; an escape that escapes nothing
// is a broken pattern.
std::string Unescape(const std::string& pattern) {
  std::string text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      FUZZ_CHECK(i + 1 < pattern.size());
      ++i;
    }
    text += pattern[i];
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const client::scheme_local::LocalFileUrl local =
      client::scheme_local::ParseLocalFileUrl(text);
  if (local.path) {
    const std::string named =
        client::scheme_local::kLocalUrlPrefix + *local.path;
    FUZZ_CHECK(local.decoded.size() >= named.size());
    FUZZ_CHECK(local.decoded.compare(local.decoded.size() - named.size(),
                                     named.size(), named) == 0);
  } else {
    FUZZ_CHECK(local.decoded.find(client::scheme_local::kLocalUrlPrefix) ==
               std::string::npos);
  }

  const std::string origin = client::OriginOf(text);
  if (!origin.empty()) {
    FUZZ_CHECK(client::OriginOf(origin) == origin);
    FUZZ_CHECK(client::IsTrustedOrigin(text) ==
               client::IsTrustedOrigin(origin));
  } else {
    FUZZ_CHECK(!client::IsTrustedOrigin(text));
  }

  FUZZ_CHECK(Unescape(platform::EscapeRulePattern(text)) == text);
  std::vector<std::string> origins = client::TrustedOrigins();
  origins.push_back(origin);
  origins.push_back(text);
  const std::string rules = platform::FrameOriginRules("local", origins);
  CefRefPtr<CefValue> parsed = CefParseJSON(rules, JSON_PARSER_RFC);
  FUZZ_CHECK(parsed && parsed->GetType() == VTYPE_LIST);
  return 0;
}
