// Settings of the client: the build settings, overridable at run time from a
// JSON settings file (an object of string members) so that the client can be
// pointed at another service, such as a local one.
//
// Threading: any thread; loading normally happens once at start-up.
#ifndef UTIL_APP_SETTINGS_H_
#define UTIL_APP_SETTINGS_H_

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace client {

class AppSettings {
 public:
  static constexpr char kClassroomHost[] = "classroomHost";
  static constexpr char kTestClassroomHost[] = "testClassroomHost";
  // With or without scheme; https when it has none.
  static constexpr char kLogUploadHost[] = "logUploadHost";
  // Host of the usage reports; with or without scheme, https when it has
  // none.
  static constexpr char kStatisticsHost[] = "statisticsHost";
  // Hosts of the recording upload API, production and test environment;
  // with or without scheme, https when it has none.
  static constexpr char kUploadApiHost[] = "uploadApiHost";
  static constexpr char kUploadApiTestHost[] = "uploadApiTestHost";
  static constexpr char kPartnerId[] = "partnerId";
  // Host (optionally with port or scheme) probed when a page fails to load.
  static constexpr char kProbeHost[] = "probeHost";
  // Comma-separated origins ("https://host[:port]") of the service's pages.
  static constexpr char kServiceOrigins[] = "serviceOrigins";
  static constexpr char kServicePhone[] = "servicePhone";
  // The hosts the page's network check ("CheckDNS") resolves first, in
  // this order (host, optionally with port or scheme).
  static constexpr char kInteractiveClassroomHost[] =
      "interactiveClassroomHost";
  static constexpr char kLiveRoomHost[] = "liveRoomHost";
  static constexpr char kImageHost[] = "imageHost";
  // Credentials answered to a proxy's challenge, and to a server's when its
  // origin is exactly "authServerHost" ("scheme://host[:port]"; a bare
  // "host[:port]" means https). Run-time only: never built in.
  static constexpr char kProxyUser[] = "proxyUser";
  static constexpr char kProxyPassword[] = "proxyPassword";
  static constexpr char kAuthServerHost[] = "authServerHost";
  // The update service and the host of its reports (with or without
  // scheme; https when none).
  static constexpr char kUpdateHost[] = "updateHost";
  static constexpr char kUpdateReportHost[] = "updateReportHost";
  // Comma-separated base addresses of the domain configuration, each with
  // or without scheme (https when none).
  static constexpr char kDomainConfAddresses[] = "domainConfAddresses";
  static constexpr char kDomainConfTestAddresses[] = "domainConfTestAddresses";
  // Name of the settings file inside the profile folder.
  static constexpr char kFileName[] = "settings.json";

  static AppSettings* Get();

  AppSettings();
  AppSettings(const AppSettings&) = delete;
  AppSettings& operator=(const AppSettings&) = delete;

  // Reads the string members of the JSON object in |path| over the current
  // values. False, with nothing changed, when the file cannot be read, is
  // not a regular file of at most 1 MiB (never waiting on a FIFO or a
  // device; a symbolic link is not followed) or is not a JSON object; a file
  // that exists but is refused gets a warning. Secrets (the proxy password)
  // are skipped, with a warning, unless the file is private to its owner.
  bool LoadFile(const std::string& path);
  // Back to the build settings.
  void Reset();

  std::string GetString(const std::string& key) const;
  // The base URL that the host setting |key| names (HostSettingUrl): its
  // value when it has a scheme, else https.
  std::string GetUrl(const std::string& key) const;
  // The comma-separated host setting |key| as base URLs (GetUrl of each
  // piece), blanks trimmed and empty pieces dropped.
  std::vector<std::string> GetUrlList(const std::string& key) const;
  std::string ClassroomHost() const { return GetString(kClassroomHost); }
  std::string TestClassroomHost() const {
    return GetString(kTestClassroomHost);
  }
  std::string LogUploadHost() const { return GetString(kLogUploadHost); }
  std::string PartnerId() const { return GetString(kPartnerId); }
  std::string ProbeHost() const { return GetString(kProbeHost); }
  std::string ServicePhone() const { return GetString(kServicePhone); }
  // The interactive-classroom, live-room and image hosts, in that order.
  std::vector<std::string> NetworkCheckHosts() const;
  // The "serviceOrigins" member when the file gave one, else the https
  // origins of the classroom host and the test classroom host.
  std::string ServiceOrigins() const;
  // ServiceOrigins() split at commas, blanks trimmed, empty pieces dropped.
  std::vector<std::string> ServiceOriginList() const;
  // ServiceOriginList() with "https://" before each entry that names no
  // scheme: a bare "host[:port]" is reached over https.
  std::vector<std::string> ServiceOriginUrls() const;
  // Whether |host| is the host of one of ServiceOriginUrls(), in any letter
  // case; its port and scheme do not matter (as for cookies).
  bool IsServiceHost(const std::string& host) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
};

}  // namespace client

#endif  // UTIL_APP_SETTINGS_H_
