// File inputs of pages in the client's main window: an input whose first
// accept filter carries the client's marker gets the client's own chooser,
// filtered by the words after the marker and modal to the main window;
// every other input gets the engine's chooser with its filters as written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "context/main_context.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_context_env.h"
#include "tests/support/temp_home.h"

namespace test_support {
namespace {

// One input whose accept text the test sets before each click.
constexpr char kInputPage[] =
    "<html><body><input id=f type=file>"
    "<script>window.picked = ''; window.cancelled = 0;"
    "f.addEventListener('change', () => {"
    "  picked = Array.from(f.files).map(x => x.name).join('|'); });"
    "f.addEventListener('cancel', () => { ++cancelled; });"
    "</script></body></html>";

constexpr char kAllSupported[] = "All supported files";

std::vector<std::string> FilterNames(const CefFileDialogForTesting& dialog) {
  std::vector<std::string> names;
  for (const CefFileDialogFilterForTesting& filter : dialog.filters)
    names.push_back(filter.name.ToString());
  return names;
}

class FileDialogHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Route("/input", Html(kInputPage));
    server_.Route("/favicon.ico", Html("", 404));
    env_ = std::make_unique<MainContextEnv>();
    if (!env_->initialized())
      GTEST_SKIP() << "no display";
    CefRefPtr<client::RootWindow> main =
        env_->OpenMainWindow(server_.url("/input"));
    ASSERT_TRUE(main);
    browser_ = main->GetBrowser();
    ASSERT_TRUE(WaitForScript(browser_, "window.picked === ''"));
    // The client's chooser is modal to the handle the window reported.
    ASSERT_TRUE(RunUntil([] {
      return client::MainContext::Get()->GetNativeWindowHandle() != nullptr;
    }));
  }

  // Sets the input's accept text and clicks it: script run by the engine on
  // the embedder's behalf counts as a user gesture.
  void Click(const std::string& accept) {
    ASSERT_TRUE(EvaluateInMainFrame(browser_,
                                    "f.value = ''; picked = '';"
                                    "f.setAttribute('accept', '" +
                                        accept + "'); f.click(), true"));
  }

  FakeHttpServer server_;
  std::unique_ptr<MainContextEnv> env_;
  CefRefPtr<CefBrowser> browser_;
  TempDir dir_;
};

TEST_F(FileDialogHandlerTest, MarkerInFirstFilterChoosesWhichChooserShows) {
  struct Case {
    const char* accept;
    // The client's chooser names its choices by the words after the
    // marker and ignores the other filters; the engine's names them by the
    // filters as written, without the marker.
    std::vector<std::string> filter_names;
  };
  const Case kCases[] = {
      {"tavri#image, .png", {"image"}},
      {"tavri#png;jpg", {kAllSupported, "png", "jpg"}},
      {".png, tavri#image", {kAllSupported, ".png", "image"}},
      {".png, image/*", {kAllSupported, ".png", "image/*"}},
      {"", {}},
  };
  const std::string file = dir_.path() + "/photo.png";
  ASSERT_TRUE(WriteFile(file, "png"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.accept);
    CefFileDialogForTesting seen;
    CefAnswerNextFileDialogForTesting(
        [&seen, file](const CefFileDialogForTesting& dialog) {
          seen = dialog;
          return std::vector<CefString>{file};
        });
    Click(c.accept);
    ASSERT_TRUE(WaitForScript(browser_, "picked === 'photo.png'"));
    EXPECT_TRUE(seen.is_file_chooser_dialog);
    EXPECT_EQ(seen.mode, FILE_DIALOG_OPEN);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.transient_for, CefGetTopLevelWindowForTesting(browser_));
    EXPECT_EQ(FilterNames(seen), c.filter_names);
  }
}

TEST_F(FileDialogHandlerTest, ImageWordOffersImageFilesOnly) {
  const std::string file = dir_.path() + "/board.jpg";
  ASSERT_TRUE(WriteFile(file, "jpg"));
  CefFileDialogForTesting seen;
  CefAnswerNextFileDialogForTesting(
      [&seen, file](const CefFileDialogForTesting& dialog) {
        seen = dialog;
        return std::vector<CefString>{file};
      });
  Click("tavri#image");
  ASSERT_TRUE(WaitForScript(browser_, "picked === 'board.jpg'"));
  ASSERT_EQ(seen.filters.size(), 1u);
  EXPECT_EQ(seen.filters[0].name.ToString(), "image");
  EXPECT_EQ(seen.filters[0].mime_types, std::vector<CefString>{"image/*"});
  EXPECT_TRUE(seen.filters[0].patterns.empty());
}

TEST_F(FileDialogHandlerTest, MarkerWithoutWordsCancelsWithoutChooser) {
  bool asked = false;
  CefFileDialogForTesting seen;
  CefAnswerNextFileDialogForTesting(
      [&asked, &seen](const CefFileDialogForTesting& dialog) {
        asked = true;
        seen = dialog;
        return std::vector<CefString>{};
      });
  Click("tavri#");
  ASSERT_TRUE(WaitForScript(browser_, "cancelled === 1"));
  EXPECT_FALSE(asked);
  // The input works again, and the next chooser is the first one shown.
  const std::string file = dir_.path() + "/slides.ppt";
  ASSERT_TRUE(WriteFile(file, "ppt"));
  CefAnswerNextFileDialogForTesting(
      [&asked, &seen, file](const CefFileDialogForTesting& dialog) {
        asked = true;
        seen = dialog;
        return std::vector<CefString>{file};
      });
  Click("tavri#ppt");
  ASSERT_TRUE(WaitForScript(browser_, "picked === 'slides.ppt'"));
  EXPECT_TRUE(asked);
  EXPECT_EQ(FilterNames(seen), std::vector<std::string>{"ppt"});
}

}  // namespace
}  // namespace test_support
