/*
 * Keeps the settings in one map that starts with the build values and is overlaid by a JSON file.
 * Reads go through GetString, which copies a value under the mutex. The origin helpers build on
 * one another: text, trimmed list, URLs, host match. The lock is released between reads, so a
 * helper that reads two keys can see a reload happen in between.
 */
#include "util/app_settings.h"

#include <optional>
#include <utility>
#include <vector>

#include "util/regular_file.h"
#include "util/tavri_util.h"

#include "include/base/cef_logging.h"
#include "include/cef_parser.h"
#include "include/cef_values.h"
#include "util/ascii_lower.h"
#include "util/build_config.h"
#include "util/host_setting_url.h"

namespace client {
namespace {

// Settings files are small; anything larger is not one of ours.
constexpr size_t kMaxFileSize = 1 << 20;

// The service origins, the proxy credentials and the auth server host have no entry here, so they
// read as empty until a file sets them.
std::map<std::string, std::string> BuildDefaults() {
  return {
      {AppSettings::kClassroomHost, build_config::kClassroomHost},
      {AppSettings::kTestClassroomHost, build_config::kTestClassroomHost},
      {AppSettings::kLogUploadHost, build_config::kLogUploadHost},
      {AppSettings::kStatisticsHost, build_config::kStatisticsHost},
      {AppSettings::kUploadApiHost, build_config::kUploadApiHost},
      {AppSettings::kUploadApiTestHost, build_config::kUploadApiTestHost},
      {AppSettings::kPartnerId, build_config::kPartnerId},
      {AppSettings::kProbeHost, build_config::kProbeHost},
      {AppSettings::kServicePhone, build_config::kServicePhone},
      {AppSettings::kInteractiveClassroomHost,
       build_config::kInteractiveClassroomHost},
      {AppSettings::kLiveRoomHost, build_config::kLiveRoomHost},
      {AppSettings::kImageHost, build_config::kImageHost},
      {AppSettings::kUpdateHost, build_config::kUpdateHost},
      {AppSettings::kUpdateReportHost, build_config::kUpdateReportHost},
      {AppSettings::kDomainConfAddresses, build_config::kDomainConfAddresses},
      {AppSettings::kDomainConfTestAddresses,
       build_config::kDomainConfTestAddresses},
  };
}

// A key named here is loaded only from a file without group or other permission bits.
bool IsSecret(const std::string& key) {
  return key == AppSettings::kProxyPassword;
}

}  // namespace

AppSettings* AppSettings::Get() {
  // Never deleted, so that code still running during process exit can use it. The language makes
  // the first initialisation thread-safe.
  static AppSettings* settings = new AppSettings();
  return settings;
}

AppSettings::AppSettings() : values_(BuildDefaults()) {}

bool AppSettings::LoadFile(const std::string& path) {
  std::string error;
  std::optional<tavri_util::RegularFileText> file =
      tavri_util::ReadRegularFile(path, kMaxFileSize, &error);
  // A truncated read still yields a file object, so the reason has to be filled in here.
  if (file && file->truncated)
    error = "is larger than " + std::to_string(kMaxFileSize) + " bytes";
  if (!file || file->truncated) {
    if (!error.empty())
      LOG(WARNING) << "Settings: " << path << " ignored, it " << error;
    return false;
  }
  // Read as the bytes they are: through a string conversion, text that is
  // not UTF-8 would load with its bad bytes replaced.
  CefRefPtr<CefValue> value =
      CefParseJSON(file->text.data(), file->text.size(), JSON_PARSER_RFC);
  if (!value || value->GetType() != VTYPE_DICTIONARY)
    return false;
  CefRefPtr<CefDictionaryValue> dict = value->GetDictionary();
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  // Secrets are taken only from a file that other users cannot read, as
  // with other credential files (.netrc, ssh keys).
  const bool private_file = (file->mode & 077) == 0;
  // Taken only after reading and parsing, so readers never wait for the disk, and held through the
  // loop. The mutex is not recursive: calling GetString from here would deadlock.
  std::lock_guard<std::mutex> lock(mutex_);
  for (const CefString& key : keys) {
    // A member of another type is passed over and the earlier value stays: {"partnerId": 7}
    // changes nothing.
    if (dict->GetType(key) != VTYPE_STRING)
      continue;
    const std::string name = key.ToString();
    // Mode 0600 & 077 is 0 and passes; 0640 & 077 is 040, so the secret is skipped while the other
    // members still load.
    if (IsSecret(name) && !private_file) {
      LOG(WARNING) << "Settings: " << name << " ignored, " << path
                   << " can be read by other users (chmod 600 it)";
      continue;
    }
    // Keys the file does not name keep their values, so loading a second file layers it over the
    // first until Reset.
    values_[name] = dict->GetString(key).ToString();
  }
  return true;
}

void AppSettings::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  values_ = BuildDefaults();
}

std::vector<std::string> AppSettings::NetworkCheckHosts() const {
  return {GetString(kInteractiveClassroomHost), GetString(kLiveRoomHost),
          GetString(kImageHost)};
}

std::string AppSettings::ServiceOrigins() const {
  std::string origins = GetString(kServiceOrigins);
  // An empty member counts as not given and falls back to the two hosts.
  if (!origins.empty())
    return origins;
  // Follows the hosts, so that a file that moves the service moves the
  // trusted origins with it.
  return "https://" + ClassroomHost() + ",https://" + TestClassroomHost();
}

std::vector<std::string> AppSettings::ServiceOriginList() const {
  std::vector<std::string> origins;
  for (std::string& piece :
       tavri_util::SplitString(ServiceOrigins(), ",", true)) {
    const size_t first = piece.find_first_not_of(" \t");
    if (first == std::string::npos)
      continue;
    const size_t last = piece.find_last_not_of(" \t");
    origins.push_back(piece.substr(first, last - first + 1));
  }
  return origins;
}

std::string AppSettings::GetUrl(const std::string& key) const {
  return HostSettingUrl(GetString(key));
}

std::vector<std::string> AppSettings::GetUrlList(const std::string& key) const {
  std::vector<std::string> urls;
  for (const std::string& piece :
       tavri_util::SplitString(GetString(key), ",", true)) {
    std::string url = HostSettingUrl(piece);
    // Tests the converted URL rather than the piece, so anything HostSettingUrl turns into nothing
    // is dropped.
    if (!url.empty())
      urls.push_back(std::move(url));
  }
  return urls;
}

std::vector<std::string> AppSettings::ServiceOriginUrls() const {
  std::vector<std::string> urls = ServiceOriginList();
  for (std::string& url : urls)
    url = HostSettingUrl(url);
  return urls;
}

bool AppSettings::IsServiceHost(const std::string& host) const {
  const std::string wanted = tavri_util::AsciiLower(host);
  // Without this, an empty |host| could match an origin whose parsed host is empty.
  if (wanted.empty())
    return false;
  for (const std::string& url : ServiceOriginUrls()) {
    CefURLParts parts;
    if (CefParseURL(url, parts) &&
        tavri_util::AsciiLower(parts.host.ToString()) == wanted) {
      return true;
    }
  }
  return false;
}

std::string AppSettings::GetString(const std::string& key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  // An unknown key and a key set to an empty string look the same to callers.
  return it == values_.end() ? std::string() : it->second;
}

}  // namespace client
