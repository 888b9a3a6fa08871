// The client's context menu on a real page with a real right click: Copy
// and Paste only for ordinary users, the diagnostic items with "IsAdmin",
// and what those items do (inspector, offline mode).
//
// Whether the diagnostic menu is on comes from the global command line,
// which the browser layer takes when it starts: each test runs in a process
// of its own (as ctest runs them) and skips when the layer already started
// with the other kind of command line.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "handler/client_handler_std.h"
#include "include/cef_command_line.h"
#include "include/cef_context_menu_handler.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_handler_delegate.h"

namespace client {
namespace {

using test_support::EvaluateInMainFrame;
using test_support::Html;
using test_support::RunUntil;
using test_support::WaitForScript;

// Absolute positions and a zero body margin fix where the text and the field lie, so that the
// click coordinates below hit them.
constexpr char kPage[] =
    "<html><body style='margin:0'>"
    "<p id=t style='position:absolute;left:20px;top:20px;margin:0;"
    "font-size:40px'>Hello world</p>"
    "<input id=i style='position:absolute;left:20px;top:120px;width:300px;"
    "height:40px;font-size:30px' value='some text'>"
    "</body></html>";
// Inside the paragraph, which starts at 20,20 with 40 pixel letters.
constexpr int kTextX = 60;
constexpr int kTextY = 40;
// Inside the input, which spans about 20 to 320 across and 120 to 160 down.
constexpr int kFieldX = 60;
constexpr int kFieldY = 140;
// Right of and below both elements, so the click lands on the bare page.
constexpr int kBlankX = 500;
constexpr int kBlankY = 400;

// One line per item: "113 Copy", "-", "c26506 Offline mode" (C when
// checked), submenus as "s<id> <label>".
std::vector<std::string> Items(CefRefPtr<CefMenuModel> model) {
  // Unlike the builder test's Describe, this does not descend into submenus and does not tell
  // disabled items apart.
  std::vector<std::string> items;
  for (size_t i = 0; i < model->GetCount(); ++i) {
    const cef_menu_item_type_t type = model->GetTypeAt(i);
    if (type == MENUITEMTYPE_SEPARATOR) {
      items.emplace_back("-");
      continue;
    }
    std::string item;
    if (type == MENUITEMTYPE_CHECK)
      item = model->IsCheckedAt(i) ? "C" : "c";
    else if (type == MENUITEMTYPE_SUBMENU)
      item = "s";
    // The space after the id is what EngineItem and LabelOf split on. A check item has its letter
    // before the id, so EngineItem does not find it.
    item += std::to_string(model->GetCommandIdAt(i));
    item += ' ';
    item += model->GetLabelAt(i).ToString();
    items.push_back(item);
  }
  return items;
}

// The real handler; records the engine's menu, the menu it leaves to be
// shown, the commands and the main-frame documents.
class MenuWatchingHandler : public ClientHandlerStd {
 public:
  explicit MenuWatchingHandler(Delegate* delegate)
      : ClientHandlerStd(delegate, false, "") {}

  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override {
    // Must be read before the base class runs, because that call changes the same model in place.
    engine_items = Items(model);
    ClientHandlerStd::OnBeforeContextMenu(browser, frame, params, model);
    shown_items = Items(model);
    // Counted last, so once RightClick sees the number grow, both lists belong to the new menu.
    ++menus;
  }
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params,
                            int command_id,
                            cef_event_flags_t event_flags) override {
    // Recorded whether or not the base class handles the command; Choose waits for this list to
    // grow.
    commands.push_back(command_id);
    return ClientHandlerStd::OnContextMenuCommand(browser, frame, params,
                                                  command_id, event_flags);
  }
  void OnDocumentAvailableInMainFrame(CefRefPtr<CefBrowser> browser) override {
    // Lets a test tell a newly arrived document from the one that was there before it called
    // LoadURL.
    ++documents;
    ClientHandlerStd::OnDocumentAvailableInMainFrame(browser);
  }

  std::vector<std::string> engine_items;
  std::vector<std::string> shown_items;
  std::vector<int> commands;
  int menus = 0;
  int documents = 0;
};

class ContextMenuHandlerTest : public testing::Test {
 protected:
  // |diagnostic|: whether the test needs "IsAdmin" on the command line.
  void Open(bool diagnostic) {
    // Has to come before EnsureBrowserLayer, since a layer that is already running no longer takes
    // up switches.
    if (diagnostic)
      test_support::SetBrowserLayerSwitches({"IsAdmin"});
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    // Checks the command line really in force. It differs from the wanted one in both directions:
    // the switch is missing, or an earlier test left it on.
    if (CefCommandLine::GetGlobalCommandLine()->HasSwitch("IsAdmin") !=
        diagnostic) {
      GTEST_SKIP() << "the browser layer of this process started with the "
                      "other command line; run this test on its own";
    }
    // The routes are set before the browser exists, because it requests /page as soon as it is
    // created.
    server_.Route("/page", Html(kPage));
    server_.Route("/data", Html("data"));
    handler_ = new MenuWatchingHandler(&delegate_);
    browser_ = test_support::CreateTestBrowser(server_.url("/page"), handler_,
                                               /*hidden=*/false);
    ASSERT_TRUE(browser_);
    // A body with a width has been laid out, so the click coordinates mean something from here on.
    // The "!!" turns the width into a true or false answer.
    ASSERT_TRUE(WaitForScript(
        browser_,
        "document.getElementById('i') && !!document.body.offsetWidth"));
  }

  void TearDown() override {
    // No browser was created if Open skipped, so there is nothing to close or wait for.
    if (!browser_)
      return;
    browser_->GetHost()->CloseBrowser(true);
    EXPECT_TRUE(
        RunUntil([this] { return delegate_.Count("OnBrowserClosed") > 0; }));
    // Only after the wait, because OnBrowserClosed reaches the test through this delegate. The
    // handler is reference counted and may outlive the fixture, whose member the delegate is.
    handler_->DetachDelegate();
  }

  // Right-clicks at |x|, |y| until the handler saw a menu and it shows.
  bool RightClick(int x, int y) {
    // Compared with the count before the click rather than with zero, since some tests open
    // several menus in a row.
    const int before = handler_->menus;
    // The view may take a moment to map after the page painted.
    const bool asked = RunUntil([&] {
      if (handler_->menus > before)
        return true;
      CefSendMouseClickForTesting(browser_, x, y, 3);
      // The condition is never true, so this merely runs the message loop for a short while. If no
      // menu came by then, the outer loop clicks again.
      RunUntil([] { return false; }, 100);
      return handler_->menus > before;
    });
    // The handler is called before the menu is on the screen, so a higher count alone does not
    // mean that an item can be activated.
    return asked && RunUntil([this] {
             return CefIsContextMenuShownForTesting(browser_);
           });
  }

  bool Choose(const std::string& label) {
    const size_t before = handler_->commands.size();
    // Returns false at once if the item cannot be activated; otherwise waits until its command has
    // reached the handler.
    return CefActivateContextMenuItemForTesting(browser_, label) &&
           RunUntil([&] { return handler_->commands.size() > before; });
  }

  // "ok" or "failed": a fetch of the fake service's /data from the page.
  std::string FetchFromPage() {
    // After the offline test loads its data: document, this fetch is cross-origin. With "no-cors"
    // it still succeeds without special response headers, so "failed" points to the network.
    // Setting "pending" first keeps an earlier result from being taken for the new one, and the
    // closing 0 gives the script a plain value.
    const std::string script =
        "window.result = 'pending'; fetch('" + server_.url("/data") +
        "', {mode: 'no-cors'}).then(() => window.result = 'ok',"
        " () => window.result = 'failed'); 0";
    if (!EvaluateInMainFrame(browser_, script) ||
        !WaitForScript(browser_, "window.result !== 'pending'")) {
      // Matches neither "ok" nor "failed", so a test expecting either one fails.
      return "no answer";
    }
    const std::string json =
        EvaluateInMainFrame(browser_, "window.result").value_or("\"\"");
    // The value arrives as JSON with its quotes: "ok" has four characters, and taking two from
    // index 1 leaves the bare word. The fallback of two quotes gives an empty string.
    return json.substr(1, json.size() - 2);
  }

  // The engine's item |id| as Items() writes it.
  std::string EngineItem(int id) const {
    // With the space included, id 11 would not match "113 Copy".
    const std::string prefix = std::to_string(id) + " ";
    for (const std::string& item : handler_->engine_items) {
      // Searching backwards from position 0 can match only at the start, which makes this a test
      // for the prefix.
      if (item.rfind(prefix, 0) == 0)
        return item;
    }
    return "";
  }

  // Members are destroyed in reverse order, so the browser and handler references are released
  // before the delegate and the server they use.
  test_support::FakeHttpServer server_;
  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<MenuWatchingHandler> handler_;
  CefRefPtr<CefBrowser> browser_;
};

std::string LabelOf(const std::string& item) {
  // Cuts at the first space only, so "26505 Media handling disabled" yields the whole label with
  // its spaces.
  return item.substr(item.find(' ') + 1);
}

TEST_F(ContextMenuHandlerTest, OrdinaryUserGetsOnlyCopyOnSelectedText) {
  Open(false);
  ASSERT_TRUE(EvaluateInMainFrame(
      browser_,
      "getSelection().selectAllChildren(document.getElementById('t')); 0"));
  ASSERT_TRUE(RightClick(kTextX, kTextY));
  const std::string copy = EngineItem(MENU_ID_COPY);
  ASSERT_FALSE(copy.empty()) << "the engine offered no Copy";
  // Without further engine items, the next check would not show that anything was removed.
  EXPECT_GT(handler_->engine_items.size(), 1u);
  // The expected entry is taken from the engine's own menu, so the test does not depend on how the
  // engine words Copy.
  EXPECT_EQ(handler_->shown_items, std::vector<std::string>{copy});
  EXPECT_EQ(delegate_.Count("OnBeforeContextMenu"), 0);
  ASSERT_TRUE(CefActivateContextMenuItemForTesting(browser_, LabelOf(copy)));
  EXPECT_TRUE(
      RunUntil([this] { return !CefIsContextMenuShownForTesting(browser_); }));
}

TEST_F(ContextMenuHandlerTest, OrdinaryUserGetsCopyAndPasteInAField) {
  Open(false);
  // Selecting the field's text gives Copy something to act on.
  ASSERT_TRUE(EvaluateInMainFrame(
      browser_,
      "var i = document.getElementById('i'); i.focus(); i.select(); 0"));
  ASSERT_TRUE(RightClick(kFieldX, kFieldY));
  const std::string copy = EngineItem(MENU_ID_COPY);
  const std::string paste = EngineItem(MENU_ID_PASTE);
  ASSERT_FALSE(copy.empty());
  ASSERT_FALSE(paste.empty());
  EXPECT_EQ(handler_->shown_items, (std::vector<std::string>{copy, paste}));
  EXPECT_EQ(delegate_.Count("OnBeforeContextMenu"), 0);
  // Select All was taken out of the model, so it must not be possible to activate it in the menu
  // on screen.
  EXPECT_FALSE(CefActivateContextMenuItemForTesting(
      browser_, LabelOf(EngineItem(MENU_ID_SELECT_ALL))));
  EXPECT_TRUE(CefActivateContextMenuItemForTesting(browser_, LabelOf(paste)));
}

TEST_F(ContextMenuHandlerTest, AdminGetsDiagnosticItemsInOrder) {
  Open(true);
  // Set before the click, so that exactly one check item is expected as checked and the menu is
  // seen to follow the handler's state.
  handler_->set_mouse_cursor_change_disabled(true);
  ASSERT_TRUE(RightClick(kBlankX, kBlankY));
  std::vector<std::string> expected = handler_->engine_items;
  // The same rule as in the builder: a separator leads the diagnostic items only if something
  // stands before them.
  if (!expected.empty())
    expected.push_back("-");
  const std::vector<std::string> diagnostic = {"26500 &Show DevTools",
                                               "26501 Close DevTools",
                                               "-",
                                               "26502 Inspect Element",
                                               "-",
                                               "C26504 Cursor change disabled",
                                               "-",
                                               "c26505 Media handling disabled",
                                               "-",
                                               "c26506 Offline mode"};
  expected.insert(expected.end(), diagnostic.begin(), diagnostic.end());
  EXPECT_EQ(handler_->shown_items, expected);
  EXPECT_EQ(delegate_.Count("OnBeforeContextMenu"), 1);

  ASSERT_TRUE(Choose("Media handling disabled"));
  EXPECT_EQ(handler_->commands.back(), 26505);
  EXPECT_TRUE(handler_->media_handling_disabled());
  // Toggling one item must leave the other flag as it was.
  EXPECT_TRUE(handler_->mouse_cursor_change_disabled());
}

TEST_F(ContextMenuHandlerTest, ShowAndCloseDevToolsFromTheMenu) {
  Open(true);
  ASSERT_TRUE(RightClick(kBlankX, kBlankY));
  ASSERT_TRUE(Choose("&Show DevTools"));
  EXPECT_TRUE(RunUntil(
      [this] { return CefIsDevToolsWindowShownForTesting(browser_); }));
  // Choosing an item ends the menu, so the second command needs a right click of its own.
  ASSERT_TRUE(RightClick(kBlankX, kBlankY));
  ASSERT_TRUE(Choose("Close DevTools"));
  EXPECT_TRUE(RunUntil(
      [this] { return !CefIsDevToolsWindowShownForTesting(browser_); }));
}

TEST_F(ContextMenuHandlerTest, OfflineModeHoldsAcrossNewDocuments) {
  Open(true);
  // Shows that the service can be reached, so the later failure can be put down to offline mode.
  ASSERT_EQ(FetchFromPage(), "ok");

  ASSERT_TRUE(RightClick(kBlankX, kBlankY));
  ASSERT_TRUE(Choose("Offline mode"));
  EXPECT_TRUE(handler_->offline());
  EXPECT_EQ(FetchFromPage(), "failed");

  // A new main-frame document that needs no network.
  const int documents = handler_->documents;
  browser_->GetMainFrame()->LoadURL(
      "data:text/html,<html><body style='margin:0'>offline</body></html>");
  // Both conditions are needed: right after LoadURL the browser may not be loading yet, and a new
  // document may still be loading.
  ASSERT_TRUE(RunUntil([&] {
    return handler_->documents > documents && !browser_->IsLoading();
  }));
  ASSERT_TRUE(
      WaitForScript(browser_, "document.body.textContent === 'offline'"));
  EXPECT_EQ(FetchFromPage(), "failed");

  ASSERT_TRUE(RightClick(kBlankX, kBlankY));
  // Offline mode is the last diagnostic item, and the capital C shows that the menu opened on the
  // new document still knows the setting.
  EXPECT_EQ(handler_->shown_items.back(), "C26506 Offline mode");
  ASSERT_TRUE(Choose("Offline mode"));
  EXPECT_FALSE(handler_->offline());
  EXPECT_EQ(FetchFromPage(), "ok");
}

}  // namespace
}  // namespace client
