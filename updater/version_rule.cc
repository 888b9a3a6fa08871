/*
 * Compares dotted versions number by number, after rejecting offers whose shape does not fit.
 */
#include "updater/version_rule.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "util/tavri_util.h"

namespace client::browser::tavri {
namespace {

constexpr size_t kComparedParts = 4;

}  // namespace

bool IsNewerVersion(const std::string& offered, const std::string& local) {
  if (offered.find('.') == std::string::npos)
    return false;
  const std::vector<std::string> offered_parts =
      tavri_util::SplitString(offered, ".", true);
  const std::vector<std::string> local_parts =
      tavri_util::SplitString(local, ".", true);
  // Besides being a rule, this keeps offered_parts[i] in range below.
  if (offered_parts.size() < local_parts.size())
    return false;
  const size_t compared = std::min(kComparedParts, local_parts.size());
  // "1.10.0" beats "1.9.9": 1 equals 1, then 10 > 9. Offered parts beyond the local count are
  // ignored, so "1.2.5" is not newer than "1.2".
  for (size_t i = 0; i < compared; ++i) {
    const int mine = atoi(local_parts[i].c_str());
    const int theirs = atoi(offered_parts[i].c_str());
    if (theirs != mine)
      return theirs > mine;
  }
  return false;
}

}  // namespace client::browser::tavri
