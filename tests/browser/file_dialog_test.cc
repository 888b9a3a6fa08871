// File choosers: a page's file input reaches the client's dialog handler
// with its accept filters as written, or the platform's GTK chooser; the
// client's own choosers (RunFileDialog, CefFileDialogRunner) answer with
// absolute paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_file_dialog_runner.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/dialog_test_client.h"
#include "tests/support/temp_home.h"

namespace {

using test_support::DialogTestClient;

// Checks file choosers from both ends: a page's file input, and choosers the program opens itself
// through the browser host or a CefFileDialogRunner. For the page, the outcome is read back from
// window.picked, which a change listener fills with the chosen names joined by "|". Requests are
// answered either by the client's on_file_dialog handler or by a scripted answer to the next
// platform dialog, which also records what that dialog looked like. Every answer has to be
// installed before the call or click that opens the chooser.
constexpr char kInputPage[] =
    "<html><body><input id=f type=file accept='tavri#image, .png'>"
    "<script>window.picked='';"
    "f.addEventListener('change',()=>{window.picked="
    "Array.from(f.files).map(x=>x.name).join('|')});</script>"
    "</body></html>";

// Keeps the outcome of a chooser the program opened. Cancelling arrives as a dismissal with no
// paths, so the dismissed flag, not the list, tells a waiting test that the answer has come. Paths
// are appended, so each run needs a fresh object.
class Answers : public CefRunFileDialogCallback {
 public:
  bool dismissed = false;
  std::vector<std::string> paths;

  void OnFileDialogDismissed(
      const std::vector<CefString>& file_paths) override {
    dismissed = true;
    for (const CefString& path : file_paths)
      paths.push_back(path.ToString());
  }

 private:
  IMPLEMENT_REFCOUNTING(Answers);
};

class FileDialogTest : public testing::Test {
 protected:
  // No browser is created here; a test that needs one calls Open(), and TearDown() closes it only
  // if it exists.
  void SetUp() override {
    server_.Route("/input", test_support::Html(kInputPage));
    client_ = new DialogTestClient();
  }
  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(test_support::CloseDialogTestBrowser(browser_, client_));
    }
  }

  // Before the page's script has run, window.picked is undefined, which is not equal to ''. The
  // wait therefore ends only once the initial value is set, and the listener is attached in the
  // same script.
  bool Open(const std::string& path) {
    browser_ = test_support::CreateDialogTestBrowser(server_.url(path), client_,
                                                     /*hidden=*/true);
    return browser_ &&
           test_support::WaitForScript(browser_, "window.picked === ''");
  }

  // Clicks the input: script run by the engine on the embedder's behalf
  // counts as a user gesture, so the input opens its chooser.
  void ClickInput() {
    ASSERT_TRUE(test_support::EvaluateInMainFrame(
        browser_, "document.getElementById('f').click(), true"));
  }

  test_support::FakeHttpServer server_;
  test_support::TempDir dir_;
  CefRefPtr<DialogTestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(FileDialogTest, PageInputReachesHandlerWithFiltersAsWritten) {
  ASSERT_TRUE(Open("/input"));
  const std::string file = dir_.path() + "/slide one.png";
  ASSERT_TRUE(test_support::WriteFile(file, "png"));
  // Returning true claims the request, so no platform chooser is scripted; the callback is
  // answered from inside the handler itself.
  client_->on_file_dialog = [file](cef_file_dialog_mode_t mode,
                                   const std::vector<CefString>&,
                                   CefRefPtr<CefFileDialogCallback> callback) {
    EXPECT_EQ(FILE_DIALOG_OPEN, mode);
    callback->Continue({file});
    return true;
  };
  ClickInput();
  // A page sees only the file's name, never its folder, hence the bare name with its space.
  ASSERT_TRUE(test_support::WaitForScript(browser_,
                                          "window.picked === 'slide one.png'"));
  ASSERT_EQ(1u, client_->file_dialog_filters.size());
  EXPECT_EQ((std::vector<std::string>{"tavri#image", ".png"}),
            client_->file_dialog_filters[0]);
}

// on_file_dialog stays unset here, so the client declines and the request falls through to the
// platform chooser.
TEST_F(FileDialogTest, DeclinedRequestShowsPlatformChooserWithFilters) {
  ASSERT_TRUE(Open("/input"));
  const std::string file = dir_.path() + "/photo.png";
  ASSERT_TRUE(test_support::WriteFile(file, "png"));
  CefFileDialogForTesting seen;
  CefAnswerNextFileDialogForTesting(
      [&seen, file](const CefFileDialogForTesting& dialog) {
        seen = dialog;
        return std::vector<CefString>{file};
      });
  ClickInput();
  ASSERT_TRUE(
      test_support::WaitForScript(browser_, "window.picked === 'photo.png'"));
  EXPECT_TRUE(seen.is_file_chooser_dialog);
  EXPECT_TRUE(seen.visible);
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(CefGetTopLevelWindowForTesting(browser_), seen.transient_for);
  EXPECT_EQ(FILE_DIALOG_OPEN, seen.mode);
  // One choice for everything accepted, then one per filter.
  ASSERT_EQ(3u, seen.filters.size());
  // The word filter becomes a MIME type, while the extension becomes a glob whose bracket pairs
  // match either case, so photo.PNG would be offered as well.
  EXPECT_EQ(std::vector<CefString>{"image/*"}, seen.filters[1].mime_types);
  EXPECT_EQ(std::vector<CefString>{"*.[pP][nN][gG]"}, seen.filters[2].patterns);
  // The client still recorded the request, which shows it was asked before the platform chooser
  // appeared.
  EXPECT_EQ(1u, client_->file_dialog_filters.size());
}

TEST_F(FileDialogTest, CancelledPageChooserLeavesInputEmpty) {
  ASSERT_TRUE(Open("/input"));
  bool asked = false;
  client_->on_file_dialog =
      [&asked](cef_file_dialog_mode_t, const std::vector<CefString>&,
               CefRefPtr<CefFileDialogCallback> callback) {
        asked = true;
        callback->Cancel();
        return true;
      };
  ClickInput();
  ASSERT_TRUE(test_support::RunUntil([&asked] { return asked; }));
  // The page's input can be opened again: the first request is over.
  client_->on_file_dialog = nullptr;
  CefAnswerNextFileDialogForTesting(
      [](const CefFileDialogForTesting&) { return std::vector<CefString>{}; });
  ClickInput();
  // A cancelled chooser leaves nothing to wait for in picked, so the test counts the requests that
  // reached the client: one per click, two in all.
  ASSERT_TRUE(test_support::RunUntil(
      [this] { return client_->file_dialog_filters.size() == 2; }));
  // The result comes back as JSON text, so an empty string reads as two quote characters.
  EXPECT_EQ("\"\"", test_support::EvaluateInMainFrame(browser_, "picked"));
}

// One chooser mode with the title expected for it. The test passes an empty title to
// RunFileDialog, so these are the defaults.
struct RunCase {
  cef_file_dialog_mode_t mode;
  const char* title;
  std::vector<std::string> names;  // chosen, under the temporary folder
};

TEST_F(FileDialogTest, RunFileDialogReturnsChosenAbsolutePaths) {
  ASSERT_TRUE(Open("/input"));
  ASSERT_TRUE(test_support::WriteFile(dir_.path() + "/a.ppt", "a"));
  ASSERT_TRUE(test_support::WriteFile(dir_.path() + "/b.pptx", "b"));
  const RunCase cases[] = {
      {FILE_DIALOG_OPEN, "Open File", {"a.ppt"}},
      {FILE_DIALOG_OPEN_MULTIPLE, "Open Files", {"a.ppt", "b.pptx"}},
      {FILE_DIALOG_OPEN_FOLDER, "Select Folder", {""}},
      {FILE_DIALOG_SAVE, "Save File", {"new.txt"}},
  };
  for (const RunCase& run : cases) {
    SCOPED_TRACE(run.title);
    std::vector<std::string> wanted;
    // An empty name stands for the temporary folder itself, as the folder case needs; joining it
    // would leave a trailing slash and the comparison would fail.
    for (const std::string& name : run.names)
      wanted.push_back(name.empty() ? dir_.path() : dir_.path() + "/" + name);
    CefFileDialogForTesting seen;
    CefAnswerNextFileDialogForTesting(
        [&seen, wanted](const CefFileDialogForTesting& dialog) {
          seen = dialog;
          return std::vector<CefString>(wanted.begin(), wanted.end());
        });
    CefRefPtr<Answers> answers = new Answers();
    browser_->GetHost()->RunFileDialog(run.mode, "", dir_.path() + "/",
                                       {"tavri#ppt", "tavri#pptx"}, answers);
    ASSERT_TRUE(
        test_support::RunUntil([answers] { return answers->dismissed; }));
    EXPECT_EQ(wanted, answers->paths);
    EXPECT_EQ(run.mode, seen.mode);
    EXPECT_EQ(run.title, seen.title.ToString());
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(CefGetTopLevelWindowForTesting(browser_), seen.transient_for);
    if (run.mode == FILE_DIALOG_OPEN_FOLDER) {
      // Filters would hide the folders.
      EXPECT_TRUE(seen.filters.empty());
      continue;
    }
    // Two filters give three choices: the combined one at index 0, then ppt at 1 and pptx at 2.
    ASSERT_EQ(3u, seen.filters.size());
    EXPECT_EQ(std::vector<CefString>{"*.[pP][pP][tT]"},
              seen.filters[1].patterns);
  }
}

// Uses the runner without a browser. With no parent window given, the dialog is expected not to be
// modal, unlike the ones opened through a browser host.
TEST(FileDialogRunnerTest, CancelAnswersEmptyAndStartsAtDefaultFolder) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::TempDir dir;
  CefRefPtr<CefFileDialogRunner> runner = CefFileDialogRunner::Create();
  ASSERT_TRUE(runner);
  CefFileDialogForTesting seen;
  CefAnswerNextFileDialogForTesting([&seen](const CefFileDialogForTesting& d) {
    seen = d;
    return std::vector<CefString>{};
  });
  CefRefPtr<Answers> answers = new Answers();
  // The default path is split at its last slash: the temporary folder becomes the starting folder
  // and notes.txt the suggested name.
  runner->RunFileDialog(nullptr, FILE_DIALOG_SAVE, "Keep notes",
                        dir.path() + "/notes.txt", {}, answers);
  ASSERT_TRUE(test_support::RunUntil([answers] { return answers->dismissed; }));
  EXPECT_TRUE(answers->paths.empty());
  EXPECT_EQ("Keep notes", seen.title.ToString());
  EXPECT_FALSE(seen.modal);
  EXPECT_EQ(dir.path(), seen.current_folder.ToString());
  EXPECT_EQ("notes.txt", seen.current_name.ToString());
  EXPECT_TRUE(seen.filters.empty());
}

// The page-input form of the runner: the text after "tavri#" becomes the
// chooser's filters, and the answer reaches the page's callback.
class PageAnswers : public CefFileDialogCallback {
 public:
  void Continue(const std::vector<CefString>& file_paths) override {
    ++answers;
    paths = file_paths;
  }
  void Cancel() override {
    ++answers;
    canceled = true;
  }
  // Counts Continue() and Cancel() together, so a request answered by both, or twice by one, shows
  // up as more than 1.
  int answers = 0;
  bool canceled = false;
  std::vector<CefString> paths;

 private:
  IMPLEMENT_REFCOUNTING(PageAnswers);
};

// Runs the runner's page form twice, first with a chosen file and then with a cancelled dialog,
// and expects exactly one call on the callback each time.
TEST(FileDialogRunnerTest, PageFormTurnsFilterTextIntoChoicesAndAnswersOnce) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::TempDir dir;
  const std::string file = dir.path() + "/slides.ppt";
  ASSERT_TRUE(test_support::WriteFile(file, "ppt"));
  CefRefPtr<CefFileDialogRunner> runner = CefFileDialogRunner::Create();
  ASSERT_TRUE(runner);

  CefFileDialogForTesting seen;
  CefAnswerNextFileDialogForTesting(
      [&seen, &file](const CefFileDialogForTesting& d) {
        seen = d;
        return std::vector<CefString>{file};
      });
  CefRefPtr<PageAnswers> chosen = new PageAnswers();
  // Commas, semicolons and spaces separate the words, and the empty piece between the two
  // semicolons is dropped. That leaves ppt, pptx and image, so with the combined choice the dialog
  // shows 4 filters.
  runner->Run(nullptr, FILE_DIALOG_OPEN, "", dir.path(), "ppt, pptx;;image",
              chosen);
  ASSERT_TRUE(test_support::RunUntil([chosen] { return chosen->answers > 0; }));
  EXPECT_EQ(chosen->answers, 1);
  ASSERT_EQ(chosen->paths.size(), 1u);
  EXPECT_EQ(chosen->paths[0].ToString(), file);
  // One choice for all words, then one per word.
  EXPECT_EQ(seen.filters.size(), 4u);

  // The first answer served only one dialog, so the second run needs its own; the empty list must
  // arrive as Cancel() rather than as Continue() with no paths.
  CefAnswerNextFileDialogForTesting(
      [](const CefFileDialogForTesting&) { return std::vector<CefString>{}; });
  CefRefPtr<PageAnswers> canceled = new PageAnswers();
  runner->Run(nullptr, FILE_DIALOG_OPEN, "", dir.path(), "image", canceled);
  ASSERT_TRUE(
      test_support::RunUntil([canceled] { return canceled->answers > 0; }));
  EXPECT_TRUE(canceled->canceled);
  EXPECT_EQ(canceled->answers, 1);
}

}  // namespace
