// The texts the updater exchanges with the services: the bodies of the
// domain-configuration and update requests, the update endpoint, and the
// update's XML description.
//
// Threading: any thread but the UI thread (the request body reads the
// machine's facts).
#ifndef UPDATER_UPDATE_MESSAGES_H_
#define UPDATER_UPDATE_MESSAGES_H_

#include <optional>
#include <string>

#include "updater/update_machine_info.h"

namespace client::browser::tavri {

inline constexpr char kPatchPath[] = "/client/hotfixPatch";
inline constexpr char kCorrectPath[] = "/client/correct";
inline constexpr char kHeartbeatPath[] = "/client/heartbeat";

// {"did":"12345678","hostVersion":<local version>,"mCode":"pc","pClient":2}.
std::string GetDomainConfPostData(const std::string& local_version);

// The update request of the machine |info| describes (members in key
// order): "clientId", "deviceId", "env", "labelMap", "version".
std::string UpdateRequestJson(const std::string& local_version,
                              bool is_test,
                              const std::string& user_number,
                              UpdateMachineInfo& info);

// Whether a client built for |cpu_arch| runs emulated on a |system_arch|
// system, which the service answers at its "correct" endpoint.
bool RunsEmulated(const std::string& cpu_arch, const std::string& system_arch);

// The path of the update endpoint.
const char* UpdateEndpointPath(bool patch, bool emulated);

// What the update's XML description says of its package.
struct UpdateDescription {
  std::string md5;
  std::string signature;
  std::optional<std::string> gray;
};

// The <updatercfg> of |xml|; nothing, with the reason logged ("Parse xml
// failed", "FindChild(updatercfg) failed", "FindChild(md5) failed"), when
// it has no <zipmd5>.
std::optional<UpdateDescription> ParseUpdateDescription(const std::string& xml);

}  // namespace client::browser::tavri

#endif  // UPDATER_UPDATE_MESSAGES_H_
