#include "tests/support/stand_in_client_tree.h"

#include <filesystem>
#include <system_error>

#include "tests/support/temp_home.h"

namespace test_support {

std::string StandInClientScript(const std::string& version, bool fail) {
  std::string script = "#!/bin/sh\n";
  // For /x/app/bin/solvenda, $tree is /x/app, the note goes to /x/started and the folder removed
  // is /x/.app.previous.
  script += "tree=$(cd \"$(dirname \"$0\")/..\" && pwd)\n";
  script += "echo " + version + " >> \"$tree/../started\"\n";
  // The version is already noted by now; only the removal of the previous tree is skipped.
  if (fail)
    script += "exit 3\n";
  script += "rm -rf \"$(dirname \"$tree\")/.$(basename \"$tree\").previous\"\n";
  return script;
}

std::vector<ZipEntryForTest> StandInClientPackage(const std::string& version,
                                                  bool fail) {
  return {FolderEntry("bin/"),
          FileEntry("bin/solvenda", StandInClientScript(version, fail), 0700),
          FileEntry("Frameworks/miniunz", "tool " + version, 0700),
          FileEntry("Frameworks/platform/libext.so", "lib " + version, 0600),
          FileEntry("Resources/page.html", "<p>" + version + "</p>", 0600),
          LinkEntry("Resources/current.html", "page.html")};
}

bool LayOutStandInTree(const std::string& root, const std::string& version) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* folder :
       {"bin", "Frameworks", "Resources", "share/applications"}) {
    fs::create_directories(root + "/" + folder, ec);
    if (ec)
      return false;
  }
  if (!WriteFile(root + "/bin/solvenda", StandInClientScript(version)) ||
      !WriteFile(root + "/Resources/page.html", "<p>" + version + "</p>") ||
      !WriteFile(root + "/share/applications/solvenda.desktop", "[Desktop]")) {
    return false;
  }
  // A file made by WriteFile() has no execute permission, which the script needs to be started.
  fs::permissions(root + "/bin/solvenda", fs::perms(0755), ec);
  return !ec;
}

}  // namespace test_support
