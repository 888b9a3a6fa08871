// The unpacking tool, started as the client starts it, on an installed
// tree whose client is a small stand-in script: a good package replaces the
// tree (modes set whatever the umask, the desktop entry kept, the previous
// tree kept until the new client removes it) and the new client starts;
// every refused package, a new client that fails, a full disk and a tool
// killed at each step leave a whole tree whose client starts.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/stand_in_client_tree.h"
#include "tests/support/temp_home.h"
#include "tests/support/zip_builder.h"
#include "util/installed_tree.h"

namespace {

namespace fs = std::filesystem;
using test_support::FileEntry;
using test_support::LinkEntry;
using test_support::ReadFile;
using test_support::ZipEntryForTest;

constexpr int kWaitMs = 60000;
constexpr char kDesktopEntry[] = "share/applications/solvenda.desktop";

// Waits until the file at |path| holds |text|, watching its folder for
// finished writes; its text at the end.
std::string WaitForFileText(const std::string& path, const std::string& text) {
  const int notify = inotify_init1(IN_CLOEXEC);
  if (notify < 0)
    return ReadFile(path);
  inotify_add_watch(notify, fs::path(path).parent_path().c_str(),
                    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
  std::string now = ReadFile(path);
  while (now != text) {
    struct pollfd fd = {notify, POLLIN, 0};
    if (poll(&fd, 1, kWaitMs) <= 0)
      break;
    char events[4096];
    if (read(notify, events, sizeof(events)) <= 0)
      break;
    now = ReadFile(path);
  }
  close(notify);
  return now;
}

mode_t ModeOf(const std::string& path) {
  struct stat info = {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class UnpackerTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_ = dir_.path() + "/solvenda";
    package_ = packages_.path() + "/solvenda-next.zip";
    logs_ = dir_.path() + "/logs";
    fs::create_directories(logs_);
    InstallOld();
  }

  // The installed tree of version "old", as an installation lays it out.
  void InstallOld() {
    ASSERT_TRUE(test_support::LayOutStandInTree(tree_, "old"));
  }

  // Runs the tool as the client does, with |environment| ("NAME=value ...")
  // before it; its wait status.
  int RunUnpacker(const std::string& environment = "") {
    test_support::ChildProcess tool;
    const std::string client = tree_ + "/bin/./solvenda";
    EXPECT_TRUE(tool.Start(
        {"/bin/bash", "-c", environment + " exec -a \"$0\" \"$@\"", client,
         SOLVENDA_UNPACKER_PATH, package_, tree_ + "/", logs_},
        dir_.path() + "/tool.out"));
    return tool.Wait(kWaitMs);
  }

  std::string StartedPath() {
    return fs::path(tree_).parent_path().string() + "/started";
  }
  std::string Started() { return ReadFile(StartedPath()); }
  // The starts so far, once they are |expected|: a client the tool starts
  // after a failure runs on its own.
  std::string WaitForStarts(const std::string& expected) {
    return WaitForFileText(StartedPath(), expected);
  }
  std::string Log() { return ReadFile(logs_ + "/unpacker.log"); }
  std::string Version() { return ReadFile(tree_ + "/Resources/page.html"); }
  bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
  }
  // The tree at its place is whole and its client starts.
  void ExpectStartableTree(const std::string& version) {
    std::string why;
    EXPECT_TRUE(installed_tree::IsInstalledTree(tree_, "solvenda", &why))
        << why;
    EXPECT_EQ(Version(), "<p>" + version + "</p>");
    test_support::ChildProcess client;
    ASSERT_TRUE(client.Start({tree_ + "/bin/solvenda"}));
    const int status = client.Wait(kWaitMs);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  test_support::TempDir dir_;
  test_support::TempDir packages_;
  std::string tree_;
  std::string package_;
  std::string logs_;
};

TEST_F(UnpackerTest, InstallsThePackageAndStartsTheNewClient) {
  ASSERT_TRUE(test_support::WriteZip(
      package_, test_support::StandInClientPackage("new")));
  const mode_t old_umask = umask(077);
  const int status = RunUnpacker();
  umask(old_umask);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n"
                                                             << Log();

  EXPECT_EQ(Version(), "<p>new</p>");
  EXPECT_EQ(Started(), "new\n");
  // Sane modes whatever the archive and the umask said.
  EXPECT_EQ(ModeOf(tree_), 0755u);
  EXPECT_EQ(ModeOf(tree_ + "/bin"), 0755u);
  EXPECT_EQ(ModeOf(tree_ + "/bin/solvenda"), 0755u);
  EXPECT_EQ(ModeOf(tree_ + "/Frameworks/miniunz"), 0755u);
  EXPECT_EQ(ModeOf(tree_ + "/Frameworks/platform"), 0755u);
  EXPECT_EQ(ModeOf(tree_ + "/Frameworks/platform/libext.so"), 0644u);
  EXPECT_EQ(ModeOf(tree_ + "/Resources/page.html"), 0644u);
  EXPECT_EQ(fs::read_symlink(tree_ + "/Resources/current.html"), "page.html");
  // The installation's own desktop entry is carried over.
  EXPECT_EQ(ReadFile(tree_ + "/" + kDesktopEntry), "[Desktop]");
  // The new client removed the previous tree once it had started; nothing
  // else is left beside the tree.
  EXPECT_FALSE(Exists(installed_tree::PreviousFolderOf(tree_)));
  EXPECT_FALSE(Exists(installed_tree::StagingFolderOf(tree_)));
  EXPECT_NE(Log().find("the new client has started"), std::string::npos)
      << Log();
}

TEST_F(UnpackerTest, RefusedPackagesLeaveTheTreeAndStartItsClient) {
  struct Case {
    const char* what;
    std::vector<ZipEntryForTest> extra;
    const char* logged;
  } cases[] = {
      {"a ../ entry", {FileEntry("../outside", "x")}, "leaves the folder"},
      {"a deeper ../ entry",
       {FileEntry("Resources/../../outside", "x")},
       "leaves the folder"},
      {"an absolute path",
       {FileEntry("/tmp/outside", "x")},
       "leaves the folder"},
      {"a link out",
       {LinkEntry("Resources/out", "../../..")},
       "leads out of the folder"},
      {"an absolute link",
       {LinkEntry("Resources/etc", "/etc")},
       "leads out of the folder"},
      // Each link alone stays inside; followed, the second leads out.
      {"a chain of links out",
       {LinkEntry("Resources/up", "../bin"),
        LinkEntry("esc", "Resources/up/../../x")},
       "does not resolve inside"},
      {"a second entry of one name",
       {FileEntry("Resources/page.html", "again")},
       "cannot create"},
      {"a device",
       {{"Resources/dev", "", S_IFCHR | 0644}},
       "not a file or folder"},
      {"something besides the client's folders",
       {FileEntry("lib/other.so", "x")},
       "not a client tree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ZipEntryForTest> entries =
        test_support::StandInClientPackage("new");
    entries.insert(entries.end(), c.extra.begin(), c.extra.end());
    ASSERT_TRUE(test_support::WriteZip(package_, entries));
    fs::remove(StartedPath());

    const int status = RunUnpacker();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    EXPECT_EQ(WaitForStarts("old\n"), "old\n");
    EXPECT_FALSE(Exists(package_)) << "a refused package stays";
    EXPECT_FALSE(Exists(installed_tree::StagingFolderOf(tree_)));
    EXPECT_FALSE(Exists(packages_.path() + "/outside"));
    EXPECT_FALSE(Exists(dir_.path() + "/outside"));
    ExpectStartableTree("old");
  }
}

TEST_F(UnpackerTest, AFolderThatIsNoInstalledTreeIsNeverSwapped) {
  ASSERT_TRUE(test_support::WriteZip(
      package_, test_support::StandInClientPackage("new")));
  // A shared prefix holds other programs' files as well.
  ASSERT_TRUE(test_support::WriteFile(tree_ + "/bin/other", "x"));
  const int status = RunUnpacker();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(Log().find("not an installed tree"), std::string::npos) << Log();
  EXPECT_EQ(Version(), "<p>old</p>");
  EXPECT_EQ(ReadFile(tree_ + "/bin/other"), "x");
}

TEST_F(UnpackerTest, ANewClientThatFailsBeforeItStartsIsRolledBack) {
  ASSERT_TRUE(test_support::WriteZip(
      package_, test_support::StandInClientPackage("new", true)));
  const int status = RunUnpacker();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  // The new client ran once and failed; the previous one is back and runs.
  EXPECT_EQ(WaitForStarts("new\nold\n"), "new\nold\n");
  EXPECT_NE(Log().find("went back to the previous tree"), std::string::npos)
      << Log();
  EXPECT_FALSE(Exists(installed_tree::PreviousFolderOf(tree_)));
  ExpectStartableTree("old");
}

TEST_F(UnpackerTest, AKilledToolLeavesAWholeTreeAtEveryStep) {
  struct Case {
    const char* kill_at;
    const char* tree_version;
  } cases[] = {
      {"write:3", "old"},    // while extracting
      {"symlinkat", "old"},  // extracted, links to make
      {"syncfs", "old"},     // before the exchange
      {"renameat2", "old"},  // the exchange itself
      {"rename", "new"},     // exchanged, the previous tree not yet kept
      {"fork", "new"},       // installed, the new client not yet started
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kill_at);
    fs::remove_all(tree_);
    for (const std::string& leftover :
         {installed_tree::StagingFolderOf(tree_),
          installed_tree::PreviousFolderOf(tree_)}) {
      fs::remove_all(leftover);
    }
    InstallOld();
    ASSERT_TRUE(test_support::WriteZip(
        package_, test_support::StandInClientPackage("new")));

    const int status =
        RunUnpacker(std::string("LD_PRELOAD=") + SOLVENDA_KILL_AT_CALL_PATH +
                    " SOLVENDA_KILL_AT=" + c.kill_at);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ExpectStartableTree(c.tree_version);
    // The next install goes through, leftovers and all.
    fs::remove(StartedPath());
    ASSERT_TRUE(test_support::WriteZip(
        package_, test_support::StandInClientPackage("newer")));
    const int again = RunUnpacker();
    EXPECT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0) << Log();
    EXPECT_EQ(Started(), "newer\n");
    EXPECT_FALSE(Exists(installed_tree::StagingFolderOf(tree_)));
  }
}

TEST_F(UnpackerTest, AFullDiskLeavesTheTree) {
  test_support::ScopedTmpfs disk;
  const std::string root = dir_.path() + "/disk";
  fs::create_directories(root);
  if (!disk.Mount(root, "size=256k"))
    GTEST_SKIP() << disk.error();
  tree_ = root + "/solvenda";
  InstallOld();
  std::vector<ZipEntryForTest> entries =
      test_support::StandInClientPackage("new");
  // Incompressible, and larger than the disk.
  std::string noise(512 * 1024, '\0');
  unsigned state = 1;
  for (char& byte : noise) {
    state = state * 1103515245 + 12345;
    byte = static_cast<char>(state >> 16);
  }
  entries.push_back(FileEntry("Resources/big.bin", noise));
  ASSERT_TRUE(test_support::WriteZip(package_, entries));

  const int status = RunUnpacker();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(Log().find("No space left"), std::string::npos) << Log();
  EXPECT_EQ(WaitForStarts("old\n"), "old\n");
  EXPECT_FALSE(Exists(installed_tree::StagingFolderOf(tree_)));
  ExpectStartableTree("old");
}

}  // namespace
