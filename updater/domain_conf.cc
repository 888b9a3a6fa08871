/*
 * Takes the login address out of a configuration answer and writes it to the profile.
 * LoginUrlOfResponse walks the JSON level by level and passes what it finds to IsUsableLoginUrl,
 * giving an empty string for a failure at any step. StoreLoginUrl does no check of its own, so its
 * caller must pass an address that has been through that test.
 */
#include "updater/domain_conf.h"

#include <cctype>

#include "diagnostics/file_logger.h"
#include "include/cef_parser.h"
#include "include/cef_stream.h"
#include "include/cef_values.h"
#include "util/ascii_lower.h"

namespace client::browser::tavri {

std::string DomainConfFilePath() {
  return FileLogger::GetProfilesFolder() + "/" + kDomainConfFile;
}

bool IsUsableLoginUrl(const std::string& url) {
  // The template's "%lld" and other per-cent signs that are no escape pass
  // through to the page as they are; only the address's shape counts here.
  std::string probe;
  probe.reserve(url.size());
  for (size_t i = 0; i < url.size(); ++i) {
    // An escape needs two hex digits after the sign: "%41" stays as it is, while "%lld" becomes
    // "%25lld" and a final "%4" becomes "%254". Only the probe is changed, not the address the
    // caller keeps.
    const bool escape = url[i] == '%' && i + 2 < url.size() &&
                        std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
                        std::isxdigit(static_cast<unsigned char>(url[i + 2]));
    probe += (url[i] == '%' && !escape) ? std::string("%25")
                                        : std::string(1, url[i]);
  }
  CefURLParts parts;
  if (!CefParseURL(probe, parts) || parts.host.empty())
    return false;
  // Lower case makes the comparison independent of how the scheme is spelled.
  const std::string scheme = tavri_util::AsciiLower(parts.scheme.ToString());
  return scheme == "http" || scheme == "https";
}

std::string LoginUrlOfResponse(const std::string& response) {
  CefRefPtr<CefValue> root = CefParseJSON(response, JSON_PARSER_RFC);
  if (!root) {
    TAVRI_LOG("Parse json failed, %s", response.c_str());
    return {};
  }
  if (root->GetType() != VTYPE_DICTIONARY) {
    TAVRI_LOG("root as dictionary fail");
    return {};
  }
  CefRefPtr<CefDictionaryValue> dict = root->GetDictionary();
  if (!dict->HasKey("data")) {
    TAVRI_LOG("there is no data key");
    return {};
  }
  // The type is tested before each GetDictionary, so a "data" or "more" that is a string or null
  // ends in a log line and an empty result.
  if (dict->GetType("data") != VTYPE_DICTIONARY) {
    TAVRI_LOG("data get dictionary fail");
    return {};
  }
  CefRefPtr<CefDictionaryValue> data = dict->GetDictionary("data");
  if (!data->HasKey("more")) {
    TAVRI_LOG("there is no more key");
    return {};
  }
  if (data->GetType("more") != VTYPE_DICTIONARY) {
    TAVRI_LOG("more get dictionary fail");
    return {};
  }
  CefRefPtr<CefDictionaryValue> more = data->GetDictionary("more");
  if (!more->HasKey("loginUrl")) {
    TAVRI_LOG("there is no loginUrl key");
    return {};
  }
  std::string url = more->GetString("loginUrl").ToString();
  if (url.empty()) {
    TAVRI_LOG("loginUrl is empty");
    return {};
  }
  if (!IsUsableLoginUrl(url)) {
    TAVRI_LOG("loginUrl is not an http or https address with a host, ignored");
    return {};
  }
  return url;
}

bool StoreLoginUrl(const std::string& url) {
  CefRefPtr<CefStreamWriter> writer =
      CefStreamWriter::CreateForFile(DomainConfFilePath());
  if (!writer)
    return false;
  // The address is written as one item of url.size() bytes, so a result of 1 means all of it. An
  // empty address has nothing to write and leaves an empty file.
  const bool written =
      url.empty() || writer->Write(url.data(), url.size(), 1) == 1;
  // Buffered bytes can still fail to reach the file, so success also needs a flush that returns 0.
  return written && writer->Flush() == 0;
}

}  // namespace client::browser::tavri
