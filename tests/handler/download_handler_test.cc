// Downloads from the client's main window: every download asks for its
// place in a save dialog, and the next one starts in the folder where the
// last completed download was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "handler/download_folder.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_context_env.h"
#include "tests/support/temp_home.h"

namespace test_support {
namespace {

FakeResponse Attachment(const std::string& name, const std::string& body) {
  FakeResponse response;
  response.body = body;
  response.content_type = "application/octet-stream";
  response.headers.emplace("Content-Disposition",
                           "attachment; filename=\"" + name + "\"");
  response.headers.emplace("Connection", "close");
  return response;
}

class DownloadHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    client::last_download_path.clear();
    server_.Route("/page", Html("<html><body>materials</body></html>"));
    server_.Route("/favicon.ico", Html("", 404));
    server_.Route("/report", Attachment("report", kReport));
    server_.Route("/notes", Attachment("notes.txt", kNotes));
    env_ = std::make_unique<MainContextEnv>();
    if (!env_->initialized())
      GTEST_SKIP() << "no display";
    CefRefPtr<client::RootWindow> main =
        env_->OpenMainWindow(server_.url("/page"));
    ASSERT_TRUE(main);
    browser_ = main->GetBrowser();
    ASSERT_TRUE(WaitForScript(browser_, "document.readyState === 'complete'"));
  }

  // Starts the download of |path| and answers its save dialog with
  // |answer| (empty: cancel); the dialog as it showed.
  CefFileDialogForTesting Download(const std::string& path,
                                   const std::string& answer) {
    bool shown = false;
    CefFileDialogForTesting seen;
    CefAnswerNextFileDialogForTesting(
        [&shown, &seen, answer](const CefFileDialogForTesting& dialog) {
          shown = true;
          seen = dialog;
          return answer.empty() ? std::vector<CefString>{}
                                : std::vector<CefString>{answer};
        });
    browser_->GetHost()->StartDownload(server_.url(path));
    EXPECT_TRUE(RunUntil([&shown] { return shown; })) << path;
    return seen;
  }

  // Waits until |file| holds |body| and the client remembered a folder.
  static bool Completed(const std::string& file,
                        const std::string& body,
                        const std::string& folder) {
    return RunUntil([&] {
      return ReadFile(file) == body && client::last_download_path == folder;
    });
  }

  static constexpr char kReport[] = "quarterly report";
  static constexpr char kNotes[] = "lesson notes";

  FakeHttpServer server_;
  std::unique_ptr<MainContextEnv> env_;
  CefRefPtr<CefBrowser> browser_;
  TempDir dir_;
};

TEST_F(DownloadHandlerTest, NextSaveDialogStartsInTheFolderOfTheLastDownload) {
  // A folder named like the file: the file's folder is remembered, not the
  // part of the path before the name's first occurrence.
  const std::string report_folder = dir_.path() + "/report";
  ASSERT_TRUE(std::filesystem::create_directory(report_folder));
  const std::string report_file = report_folder + "/report";

  const CefFileDialogForTesting first = Download("/report", report_file);
  EXPECT_TRUE(first.is_file_chooser_dialog);
  EXPECT_EQ(first.mode, FILE_DIALOG_SAVE);
  EXPECT_TRUE(first.modal);
  EXPECT_EQ(first.transient_for, CefGetTopLevelWindowForTesting(browser_));
  EXPECT_EQ(first.current_name.ToString(), "report");
  EXPECT_TRUE(Completed(report_file, kReport, report_folder))
      << "remembered: " << client::last_download_path;

  // Saved under another name in another folder.
  const std::string other_folder = dir_.path() + "/other";
  ASSERT_TRUE(std::filesystem::create_directory(other_folder));
  const std::string kept_file = other_folder + "/kept.txt";
  const CefFileDialogForTesting second = Download("/notes", kept_file);
  EXPECT_EQ(second.current_folder.ToString(), report_folder);
  EXPECT_EQ(second.current_name.ToString(), "notes.txt");
  EXPECT_TRUE(MainContextEnv::LogHas(report_folder + "/notes.txt"));
  EXPECT_TRUE(Completed(kept_file, kNotes, other_folder))
      << "remembered: " << client::last_download_path;

  // A cancelled download leaves the folder as it was.
  const CefFileDialogForTesting third = Download("/report", "");
  EXPECT_EQ(third.current_folder.ToString(), other_folder);
  const CefFileDialogForTesting fourth =
      Download("/report", other_folder + "/report");
  EXPECT_EQ(fourth.current_folder.ToString(), other_folder);
  EXPECT_EQ(fourth.current_name.ToString(), "report");
  EXPECT_TRUE(Completed(other_folder + "/report", kReport, other_folder));
}

}  // namespace
}  // namespace test_support
