// Downloads: the client's download handler decides whether and where a
// file goes (through the save dialog), and sees its progress to the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/dialog_test_client.h"
#include "tests/support/temp_home.h"

namespace {

using test_support::DialogTestClient;
using test_support::FakeResponse;

constexpr char kLinkPage[] =
    "<html><body><a id=l href='/notes.bin'>notes</a></body></html>";

// The attachment disposition makes the engine treat the response as a download instead of showing
// it, and its file name is what the tests expect to be proposed to the handler.
FakeResponse Attachment(const std::string& body) {
  FakeResponse response;
  response.body = body;
  response.content_type = "application/octet-stream";
  response.headers.emplace("Content-Disposition",
                           "attachment; filename=\"notes.bin\"");
  response.headers.emplace("Connection", "close");
  return response;
}

class DownloadTest : public testing::Test {
 protected:
  void SetUp() override {
    // The body is 100003 bytes long, and its distinct tail makes a file cut short at the end
    // differ from it.
    body_ = std::string(100000, 'x') + "end";
    server_.Route("/page", test_support::Html(kLinkPage));
    server_.Route("/notes.bin", Attachment(body_));
    client_ = new DialogTestClient();
    browser_ = test_support::CreateDialogTestBrowser(server_.url("/page"),
                                                     client_, true);
    ASSERT_TRUE(browser_);
    // The click helper looks the link up by id, so the page has to contain it before any test body
    // runs.
    ASSERT_TRUE(test_support::WaitForScript(
        browser_, "document.getElementById('l') !== null"));
  }
  void TearDown() override {
    EXPECT_TRUE(test_support::CloseDialogTestBrowser(browser_, client_));
  }

  void ClickLink() {
    // click() returns undefined; the comma expression ends in true so that the evaluation has a
    // value to report.
    ASSERT_TRUE(test_support::EvaluateInMainFrame(
        browser_, "document.getElementById('l').click(), true"));
  }

  std::string body_;
  test_support::FakeHttpServer server_;
  test_support::TempDir dir_;
  CefRefPtr<DialogTestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(DownloadTest, LinkDownloadGoesWhereTheSaveDialogPoints) {
  const std::string first_folder = dir_.path();
  std::string proposed;
  // Passing true asks for the save dialog, so the path given here is only a proposal: it sets the
  // folder and name the dialog starts with.
  client_->on_before_download =
      [&proposed, first_folder](const std::string& name,
                                CefRefPtr<CefBeforeDownloadCallback> callback) {
        proposed = name;
        callback->Continue(first_folder + "/" + name, true);
      };
  CefFileDialogForTesting seen;
  // The name differs from the proposed notes.bin, so finding the body here shows that the dialog's
  // answer won over the handler's path.
  const std::string target = dir_.path() + "/chosen.bin";
  CefAnswerNextFileDialogForTesting(
      [&seen, target](const CefFileDialogForTesting& dialog) {
        seen = dialog;
        return std::vector<CefString>{target};
      });
  ClickLink();
  ASSERT_TRUE(
      test_support::RunUntil([this] { return client_->DownloadEnded(); }));
  EXPECT_EQ("notes.bin", proposed);
  EXPECT_EQ(FILE_DIALOG_SAVE, seen.mode);
  EXPECT_TRUE(seen.is_file_chooser_dialog);
  EXPECT_EQ(first_folder, seen.current_folder.ToString());
  EXPECT_EQ("notes.bin", seen.current_name.ToString());
  // Read only after DownloadEnded() has held, since back() on an empty vector is undefined.
  const test_support::DownloadUpdate& last = client_->download_updates.back();
  ASSERT_TRUE(last.complete);
  EXPECT_EQ(target, last.full_path);
  EXPECT_EQ(static_cast<int64_t>(body_.size()), last.received_bytes);
  EXPECT_EQ(100, last.percent);
  EXPECT_EQ(server_.url("/notes.bin"), last.url);
  EXPECT_EQ("application/octet-stream", last.mime_type);
  EXPECT_NE(std::string::npos, last.content_disposition.find("attachment"));
  EXPECT_EQ(body_, test_support::ReadFile(target));
  // Comparing the whole list also checks that the client was asked for permission exactly once.
  EXPECT_EQ(std::vector<std::string>{"GET"}, client_->can_download_methods);
}

TEST_F(DownloadTest, NextDialogStartsInTheFolderTheClientPasses) {
  test_support::TempDir second;
  // The folder is a second temporary one, so a dialog that opened in dir_ would fail the folder
  // check below.
  client_->on_before_download =
      [&second](const std::string& name,
                CefRefPtr<CefBeforeDownloadCallback> callback) {
        callback->Continue(second.path() + "/" + name, true);
      };
  CefFileDialogForTesting seen;
  CefAnswerNextFileDialogForTesting(
      [&seen, &second](const CefFileDialogForTesting& dialog) {
        seen = dialog;
        return std::vector<CefString>{second.path() + "/again.bin"};
      });
  // Starts from the host rather than from a link, yet is expected to pass through the same handler
  // and dialog.
  browser_->GetHost()->StartDownload(server_.url("/notes.bin"));
  ASSERT_TRUE(
      test_support::RunUntil([this] { return client_->DownloadEnded(); }));
  EXPECT_EQ(second.path(), seen.current_folder.ToString());
  EXPECT_TRUE(client_->download_updates.back().complete);
  EXPECT_EQ(body_, test_support::ReadFile(second.path() + "/again.bin"));
}

TEST_F(DownloadTest, PathWithoutDialogIsUsedDirectly) {
  const std::string target = dir_.path() + "/direct.bin";
  client_->on_before_download =
      [target](const std::string&, CefRefPtr<CefBeforeDownloadCallback> cb) {
        // With false no dialog is scripted or expected, and the target must be written as given.
        cb->Continue(target, false);
      };
  ClickLink();
  ASSERT_TRUE(
      test_support::RunUntil([this] { return client_->DownloadEnded(); }));
  EXPECT_TRUE(client_->download_updates.back().complete);
  EXPECT_EQ(body_, test_support::ReadFile(target));
}

TEST_F(DownloadTest, RefusedOrCancelledDownloadsWriteNothing) {
  // CanDownload false: nothing further reaches the client.
  client_->can_download = false;
  bool asked = false;
  client_->on_before_download = [&asked](const std::string&,
                                         CefRefPtr<CefBeforeDownloadCallback>) {
    asked = true;
  };
  ClickLink();
  ASSERT_TRUE(test_support::RunUntil(
      [this] { return client_->can_download_urls.size() == 1; }));
  // The condition never holds, so this just keeps the loop running for a while, giving an unwanted
  // callback the chance to arrive before the checks; its result is meaningless and is ignored.
  test_support::RunUntil([] { return false; }, 500);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(client_->download_updates.empty());

  // A cancelled save dialog cancels the download.
  client_->can_download = true;
  // Replaces the handler that set asked, so the second click proposes a path and asks for the
  // dialog.
  client_->on_before_download =
      [this](const std::string& name, CefRefPtr<CefBeforeDownloadCallback> cb) {
        cb->Continue(dir_.path() + "/" + name, true);
      };
  // An empty list of paths plays the user cancelling the dialog.
  CefAnswerNextFileDialogForTesting(
      [](const CefFileDialogForTesting&) { return std::vector<CefString>{}; });
  ClickLink();
  ASSERT_TRUE(
      test_support::RunUntil([this] { return client_->DownloadEnded(); }));
  EXPECT_TRUE(client_->download_updates.back().canceled);
  EXPECT_TRUE(test_support::ReadFile(dir_.path() + "/notes.bin").empty());
}

}  // namespace
