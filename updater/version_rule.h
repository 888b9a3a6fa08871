// When an offered client version counts as newer than the running one.
//
// Threading: any thread.
#ifndef UPDATER_VERSION_RULE_H_
#define UPDATER_VERSION_RULE_H_

#include <string>

namespace client::browser::tavri {

// |offered| must contain a "." and, split at every ".", have at least as
// many parts as |local|; then the first four parts of both are compared as
// integers (atoi: "0902" is 902) from the left, the first difference
// deciding. Equal versions are not newer.
bool IsNewerVersion(const std::string& offered, const std::string& local);

}  // namespace client::browser::tavri

#endif  // UPDATER_VERSION_RULE_H_
