// Starts of the client that meet a fault around them: a settings file that
// is a FIFO, a running client that does not answer, a profile on a
// read-only or full disk. None of them hangs or ends the client in silence:
// the user is told (standard error, an alert) and the client runs on where
// it can.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "diagnostics/file_logger.h"
#include "include/cef_parser.h"
#include "tests/support/alert_answerer.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/temp_home.h"
#include "tests/support/unanswering_primary.h"
#include "util/build_config.h"

namespace {

using test_support::AlertAnswerer;
using test_support::ClientHarness;

constexpr char kOkButton[] = "确定";

std::string LaunchLink(const std::string& target) {
  return "solvenda://open?urlpath=" + CefURIEncode(target, false).ToString();
}

// The folder these tests mount over or take write permission from, so it must be the one the
// client under test uses for its data.
std::string DataHome() {
  return test_support::TempHome::Get()->data_home();
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied into a string before setenv, since the pointer from getenv may not
    // survive the change. An unset variable leaves old_ empty, which the destructor tells apart
    // from one set to "".
    if (const char* old = getenv(name))
      old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time, perhaps in the middle of another object's
  // life.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as a pointer, not copied: the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// Common ground for the tests below. Each one queues its steps with harness_.Then (a name, a
// condition to wait for, an action) before it calls Run, because Run gives back control only with
// the client's exit status; checks on the outcome follow it.
class StartFaultsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a bus.
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    server().Route("/start.html", test_support::Html("<p>start</p>"));
  }

  test_support::FakeHttpServer& server() { return harness_.server(); }
  std::string Settings() {
    return harness_.SettingsSwitch({{"classroomHost", server().host()}});
  }
  std::string StartUrl() { return server().url("/start.html"); }
  // Both halves are needed: an error page can finish loading too, and the address tells it from
  // the start page.
  bool OnStartPage() {
    return ClientHarness::MainPageLoaded() &&
           ClientHarness::MainFrameUrl() == StartUrl();
  }
  // The run with the standard error it wrote.
  int RunCapturingStderr(const std::vector<std::string>& args,
                         std::string& said) {
    // Captures cannot be nested, so nothing called during the run may start one. The text comes
    // back through |said|, which lets the checks print it when they fail.
    testing::internal::CaptureStderr();
    const int status = harness_.Run(args);
    said = testing::internal::GetCapturedStderr();
    return status;
  }

  ClientHarness harness_;
  test_support::TempDir scratch_;
};

TEST_F(StartFaultsTest, ASettingsFileThatIsAFifoHoldsNothingUp) {
  // Nobody writes into it: opening it the ordinary way waits for ever.
  const std::string fifo = scratch_.path() + "/settings.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  test_support::ChildProcess later;
  bool later_started = false;
  harness_.Then(
      "the start page", [&] { return OnStartPage(); },
      [&] {
        // An ASSERT inside the lambda would leave just the lambda, so the result is kept and
        // checked after the run.
        later_started =
            later.Start({SOLVENDA_CLIENT_PATH, LaunchLink(StartUrl())},
                        scratch_.path() + "/later.log");
      });
  // The windows stay open until the second process has ended; closing them earlier could take away
  // the client it hands its link to.
  harness_.Then(
      "a later start with a link has handed it over",
      [&] { return !later.Running(); },
      [] { ClientHarness::CloseAllWindows(); });

  std::string said;
  EXPECT_EQ(RunCapturingStderr(
                {"--settings-file=" + fifo, "--url=" + StartUrl()}, said),
            0);
  ASSERT_TRUE(later_started);
  // This is a raw wait status: WIFEXITED must hold before WEXITSTATUS means anything, and it rules
  // out an end by a signal.
  const int status = ClientHarness::WaitForExit(later);
  ASSERT_TRUE(harness_.finished())
      << harness_.Progress() << "; later start's output: "
      << test_support::ReadFile(scratch_.path() + "/later.log");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Contains(said, fifo + " ignored, it is not a regular file"))
      << said;
  EXPECT_TRUE(
      Contains(ClientHarness::ReadLogs(), "settings:" + fifo + ", loaded:0"));
}

TEST_F(StartFaultsTest, ALaterStartSaysSoWhenTheRunningClientDoesNotAnswer) {
  // Holds the client's name like a client whose loop is blocked.
  test_support::UnansweringPrimary hung;
  ASSERT_TRUE(hung.Start(build_config::kApplicationId,
                         /*answers_actions=*/false));
  // In place before the run, because the alert comes up while Run is still busy.
  AlertAnswerer answerer(kOkButton);

  std::string said;
  // No steps are queued, as no page is expected. Status 1 tells this from a link that was handed
  // over, which ends with 0 in the test above.
  EXPECT_EQ(RunCapturingStderr({LaunchLink(StartUrl())}, said), 1);
  // Has to be fatal: the next line indexes the first alert.
  ASSERT_EQ(answerer.alerts().size(), 1u) << said;
  const test_support::AnsweredAlert& alert = answerer.alerts()[0];
  EXPECT_TRUE(Contains(alert.header, "Solvenda is not responding"))
      << alert.header;
  EXPECT_TRUE(
      Contains(alert.message, "did not take the link within a few seconds"))
      << alert.message;
  EXPECT_TRUE(Contains(said, "did not take the link")) << said;
  // A client that opened the link itself would have asked this server for /start.html.
  EXPECT_TRUE(server().requests().empty()) << "no client of its own started";
}

// The ways a profile cannot be written. As root, mode bits do not stop a
// write, so a read-only mount stands in; as a user, a folder without write
// permission does.
enum class Unwritable { kUnderAFile, kReadOnlyMount, kNoWritePermission };

// |error| is the errno the kind of fault leads to; the alert must contain its strerror text.
// |name| becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct UnwritableCase {
  const char* name;
  Unwritable kind;
  int error;
};

// Keeps the case's name in the test's name.
void PrintTo(const UnwritableCase& c, std::ostream* out) {
  *out << c.name;
}

class UnwritableProfileTest
    : public StartFaultsTest,
      public testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableProfileTest, IsToldAndTheClientStillShowsItsPage) {
  const UnwritableCase& c = GetParam();
  // Declared outside the switch so that the changed variable and the mount last through the run
  // and are undone at the end of the test, also when an ASSERT returns early.
  std::optional<ScopedEnv> data_home;
  test_support::ScopedTmpfs mount;
  switch (c.kind) {
    case Unwritable::kUnderAFile: {
      const std::string file = scratch_.path() + "/a-file";
      ASSERT_TRUE(test_support::WriteFile(file, "not a folder"));
      // A path that goes through a regular file fails with ENOTDIR, whoever runs the test, so this
      // case has no reason to skip.
      data_home.emplace("XDG_DATA_HOME", file + "/data");
      break;
    }
    case Unwritable::kReadOnlyMount:
      if (!mount.Mount(DataHome(), "ro"))
        GTEST_SKIP() << mount.error();
      break;
    case Unwritable::kNoWritePermission:
      if (geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the mode bits say";
      // 0500 still lets the owner list and enter the folder, but creating an entry in it fails
      // with EACCES.
      ASSERT_EQ(chmod(DataHome().c_str(), 0500), 0);
      break;
  }
  AlertAnswerer answerer(kOkButton);
  harness_.Then(
      "the start page", [&] { return OnStartPage(); },
      [] { ClientHarness::CloseAllWindows(); });

  std::string said;
  const int status =
      RunCapturingStderr({Settings(), "--url=" + StartUrl()}, said);
  // Undone before the first ASSERT, which could return and leave the folder locked; it belongs to
  // TempHome, not to this fixture.
  if (c.kind == Unwritable::kNoWritePermission)
    chmod(DataHome().c_str(), 0700);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  ASSERT_EQ(answerer.alerts().size(), 1u) << said;
  const test_support::AnsweredAlert& alert = answerer.alerts()[0];
  EXPECT_TRUE(Contains(alert.header, "cannot save data")) << alert.header;
  EXPECT_TRUE(Contains(alert.message, "cannot write to its folder"))
      << alert.message;
  EXPECT_TRUE(Contains(alert.message, strerror(c.error))) << alert.message;
  EXPECT_TRUE(Contains(said, "cannot write to its folder")) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Ways,
    UnwritableProfileTest,
    testing::Values(
        UnwritableCase{"UnderAFile", Unwritable::kUnderAFile, ENOTDIR},
        UnwritableCase{"ReadOnlyMount", Unwritable::kReadOnlyMount, EROFS},
        UnwritableCase{"NoWritePermission", Unwritable::kNoWritePermission,
                       EACCES}),
    [](const testing::TestParamInfo<UnwritableCase>& info) {
      // Gives names such as
      // "Ways/UnwritableProfileTest.IsToldAndTheClientStillShowsItsPage/ReadOnlyMount" in place of
      // a bare index.
      return std::string(info.param.name);
    });

// A line the test itself logs through the client's logger.
void LogMark(const char* mark) {
  // The mark goes through "%s", so a percent sign in it is not taken as a format.
  FileLogger::Instance()->Log(4, __FILE__, __LINE__, __func__, "%s", mark);
}

TEST_F(StartFaultsTest, AFullDiskAtStartIsToldAndTheLogGoesOnOnceFreed) {
  test_support::ScopedTmpfs disk;
  // A mount of 1 MB is quick to fill and leaves the real disk alone.
  if (!disk.Mount(DataHome(), "size=1m"))
    GTEST_SKIP() << disk.error();
  // Filled before the run, so the client meets the full disk from its first write. The path
  // returned is what the step below deletes to free the space.
  const std::string filler = test_support::FillFileSystem(DataHome());
  ASSERT_FALSE(filler.empty());
  AlertAnswerer answerer(kOkButton);
  harness_.Then(
      "the start page", [&] { return OnStartPage(); },
      [&] {
        // The order matters: a mark logged before the file is gone would meet the full disk, and
        // the next step waits to find it in the log.
        unlink(filler.c_str());
        LogMark("space is back");
      });
  harness_.Then(
      "the log goes on",
      [] { return Contains(ClientHarness::ReadLogs(), "space is back"); },
      [] { ClientHarness::CloseAllWindows(); });

  std::string said;
  EXPECT_EQ(RunCapturingStderr({Settings(), "--url=" + StartUrl()}, said), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  ASSERT_EQ(answerer.alerts().size(), 1u)
      << "one alert for one cause; " << said;
  const test_support::AnsweredAlert& alert = answerer.alerts()[0];
  EXPECT_TRUE(Contains(alert.message, strerror(ENOSPC))) << alert.message;
  EXPECT_TRUE(Contains(alert.message, "Free some disk space")) << alert.message;
  EXPECT_TRUE(
      Contains(said, "cannot be written: " + std::string(strerror(ENOSPC))))
      << "the logger's own report";
  // Lines logged while the disk was full are missing, and the log itself has to say so once it can
  // be written again.
  EXPECT_TRUE(Contains(ClientHarness::ReadLogs(), "log lines were lost"));
}

TEST_F(StartFaultsTest, ADiskThatFillsWhileRunningIsTold) {
  test_support::ScopedTmpfs disk;
  if (!disk.Mount(DataHome(), "size=1m"))
    GTEST_SKIP() << disk.error();
  AlertAnswerer answerer(kOkButton);
  // Set by the first step and used by the second, so it lives outside both lambdas.
  std::string filler;
  // The disk fills only once the page is up, so the start itself meets no fault and the alert must
  // come from later writes.
  harness_.Then(
      "the start page", [&] { return OnStartPage(); },
      [&] { filler = test_support::FillFileSystem(DataHome()); });
  harness_.Then(
      "the alert about the log",
      [&] {
        // Lines until the log file's last page is full too.
        LogMark("while the disk is full, a line of some length to fill it");
        // The condition has a side effect: each time it is asked it logs one more line, until a
        // write fails and the alert has been answered.
        return !answerer.alerts().empty();
      },
      [&] {
        unlink(filler.c_str());
        LogMark("space is back");
      });
  harness_.Then(
      "the log goes on",
      [] { return Contains(ClientHarness::ReadLogs(), "space is back"); },
      [] { ClientHarness::CloseAllWindows(); });

  std::string said;
  EXPECT_EQ(RunCapturingStderr({Settings(), "--url=" + StartUrl()}, said), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  // Checked after the run because a step cannot end the test; an empty path means the disk was
  // never filled.
  ASSERT_FALSE(filler.empty());
  ASSERT_EQ(answerer.alerts().size(), 1u) << said;
  const test_support::AnsweredAlert& alert = answerer.alerts()[0];
  // Tells this alert from the one about the profile's folder, which the tests above look for.
  EXPECT_TRUE(Contains(alert.message, "The log file")) << alert.message;
  EXPECT_TRUE(Contains(alert.message, strerror(ENOSPC))) << alert.message;
  EXPECT_TRUE(Contains(ClientHarness::ReadLogs(), "log lines were lost"));
}

}  // namespace
