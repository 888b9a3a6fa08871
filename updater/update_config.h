// The update configuration file (update_temp/updatercfg.xml, and
// quiet_updatercfg.xml of the patch updater): what a check accepted, read at
// the next start to install the package. One line of XML:
// <updatercfg><zipenv>..</zipenv><version>..</version>
// <forceUpdate>..</forceUpdate><zipurl>..</zipurl><zipmd5>..</zipmd5>
// <zipsignature>..</zipsignature><updateGray>..</updateGray>
// <deployType>..</deployType></updatercfg>, each value escaped as XML text.
//
// Threading: any thread; the reads and writes block on the file system.
#ifndef UPDATER_UPDATE_CONFIG_H_
#define UPDATER_UPDATE_CONFIG_H_

#include <string>

#include "include/cef_ref_ptr.h"
#include "include/cef_stream.h"
#include "include/cef_xml_object.h"

namespace client::browser::tavri {

inline constexpr char kUpdateFolderName[] = "update_temp";
inline constexpr char kClientConfigName[] = "updatercfg.xml";
inline constexpr char kPatchConfigName[] = "quiet_updatercfg.xml";
// The element of the package's signature, beside <zipmd5> in the update's
// XML description and in the configuration file.
inline constexpr char kSignatureElement[] = "zipsignature";

struct UpdateConfig {
  std::string zipenv;
  std::string version;
  std::string force_update;
  std::string zipurl;
  std::string zipmd5;
  std::string zipsignature;
  std::string update_gray;
  std::string deploy_type;
};

// The file's text for |config|.
std::string UpdateConfigText(const UpdateConfig& config);

// The <updatercfg> element of the XML document in |stream|; null (with the
// line "Parse xml failed" or "FindChild(updatercfg) failed" logged) when
// there is none.
CefRefPtr<CefXmlObject> LoadUpdaterCfg(CefRefPtr<CefStreamReader> stream);

// Reads the configuration file at |path| into |config|; false, with
// "ParseCfgXml failed" logged, when it cannot be opened or parsed.
bool ParseCfgXml(const std::string& path, UpdateConfig* config);

}  // namespace client::browser::tavri

#endif  // UPDATER_UPDATE_CONFIG_H_
