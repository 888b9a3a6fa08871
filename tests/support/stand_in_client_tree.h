// Installed client trees for tests of updates, whose client is a small
// stand-in script: started, it notes its version beside its tree (in
// "<parent>/started") and, as the real client does at its start, removes
// the previous tree that an update kept.
#ifndef TESTS_SUPPORT_STAND_IN_CLIENT_TREE_H_
#define TESTS_SUPPORT_STAND_IN_CLIENT_TREE_H_

#include <string>
#include <vector>

#include "tests/support/zip_builder.h"

namespace test_support {

// The script of a stand-in client of |version|; with |fail| it ends with
// status 3 before it has started.
std::string StandInClientScript(const std::string& version, bool fail = false);

// The entries of a package of a stand-in client of |version|: bin/solvenda,
// Frameworks/ and Resources/page.html holding "<p>|version|</p>".
std::vector<ZipEntryForTest> StandInClientPackage(const std::string& version,
                                                  bool fail = false);

// Lays out an installed tree of |version| at |root|, with a desktop entry
// (share/applications/solvenda.desktop holding "[Desktop]").
bool LayOutStandInTree(const std::string& root, const std::string& version);

}  // namespace test_support

#endif  // TESTS_SUPPORT_STAND_IN_CLIENT_TREE_H_
