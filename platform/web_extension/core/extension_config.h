// What the browser process tells the extension when the web process starts
// (ipc::kExtensionInitType): the internal scheme behind "http://tests/" and
// the switches of the web process's command line.
//
// Threading: any thread; a config is immutable once parsed.
#ifndef PLATFORM_WEB_EXTENSION_CORE_EXTENSION_CONFIG_H_
#define PLATFORM_WEB_EXTENSION_CORE_EXTENSION_CONFIG_H_

#include <glib.h>

#include <map>
#include <optional>
#include <string>

namespace web_extension {

// Turns on the test probe (window.__solvendaProbe) in every frame.
inline constexpr char kTestProbeSwitch[] = "solvenda-test-probe";

class ExtensionConfig {
 public:
  // Empty when |data| is null or not of ipc::kExtensionInitType.
  static std::optional<ExtensionConfig> Parse(GVariant* data);

  const std::string& internal_scheme() const { return internal_scheme_; }
  bool HasSwitch(const std::string& name) const;
  // The switch's value; empty when it is absent or has none.
  std::string SwitchValue(const std::string& name) const;

 private:
  ExtensionConfig() = default;

  std::string internal_scheme_;
  std::map<std::string, std::string> switches_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_CORE_EXTENSION_CONFIG_H_
