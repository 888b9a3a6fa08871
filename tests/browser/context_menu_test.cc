// The context menu: the client's handler sees the engine's items for the
// place clicked, may replace them, and gets its own items' commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_menu_model.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/dialog_test_client.h"

namespace {

using test_support::DialogTestClient;

// Right-clicks a link in a window on screen and follows the menu from the engine's model, through
// the client's edits, to what is shown and which command comes back. Each test installs edit_menu
// before the click, because the model is edited while the menu is being built. The link covers x
// 20 to 220 and y 20 to 80, so the click at (60, 40) falls well inside it.
constexpr char kLinkPage[] =
    "<html><body style='margin:0'>"
    "<a id=l href='/target' style='position:absolute;left:20px;top:20px;"
    "width:200px;height:60px;display:block;background:#ccc'>target</a>"
    "</body></html>";
constexpr int kCopyLinkId =
    MENU_ID_ENGINE_FIRST + 4;  // the engine's "copy link location"
constexpr int kUserId = MENU_ID_USER_FIRST + 3;

class ContextMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Route("/page", test_support::Html(kLinkPage));
    client_ = new DialogTestClient();
    // Shown: pointer input needs a window on screen.
    browser_ = test_support::CreateDialogTestBrowser(server_.url("/page"),
                                                     client_, false);
    ASSERT_TRUE(browser_);
    // A width of 200 shows that the link exists and its style has been applied, so the click
    // position can be relied on.
    ASSERT_TRUE(test_support::WaitForScript(
        browser_, "document.getElementById('l').offsetWidth === 200"));
  }
  void TearDown() override {
    EXPECT_TRUE(test_support::CloseDialogTestBrowser(browser_, client_));
  }

  // Clicks again and again until the client's menu counter rises above its value at the start;
  // false means that no menu came in time.
  bool RightClickLink() {
    const int before = client_->before_context_menu;
    // The view may take a moment to map after the page painted.
    return test_support::RunUntil([this, before] {
      // Checked before clicking, so that a menu which arrived late from the previous click is not
      // followed by another click.
      if (client_->before_context_menu > before)
        return true;
      CefSendMouseClickForTesting(browser_, 60, 40, 3);
      // The condition is never true, so this just runs the loop for the given time and lets the
      // click be handled.
      test_support::RunUntil([] { return false; }, 100);
      return client_->before_context_menu > before;
    });
  }

  test_support::FakeHttpServer server_;
  CefRefPtr<DialogTestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(ContextMenuTest, ClientReplacesLinkItemsAndGetsItsCommand) {
  client_->edit_menu = [](CefRefPtr<CefContextMenuParams>,
                          CefRefPtr<CefMenuModel> model) {
    // Goes from the last item to the first, so a removal does not shift the items still to be
    // visited. The test before the decrement also ends the loop at once for an empty model.
    for (size_t i = model->GetCount(); i-- > 0;) {
      if (model->GetCommandIdAt(i) != kCopyLinkId)
        model->RemoveAt(i);
    }
    model->AddSeparator();
    model->AddItem(kUserId, "Inspect this");
  };
  ASSERT_TRUE(RightClickLink());
  EXPECT_TRUE(client_->type_flags & CM_TYPEFLAG_LINK);
  EXPECT_EQ(server_.url("/target"), client_->link_url);
  // The engine's link items, with the copy-link item among them.
  EXPECT_GE(client_->menu_ids.size(), 2u);
  EXPECT_NE(std::find(client_->menu_ids.begin(), client_->menu_ids.end(),
                      kCopyLinkId),
            client_->menu_ids.end());
  ASSERT_TRUE(test_support::RunUntil(
      [this] { return CefIsContextMenuShownForTesting(browser_); }));
  // Removed items are gone from the menu on screen.
  for (size_t i = 0; i < client_->menu_ids.size(); ++i) {
    // Ids and labels are parallel lists, read by the same index. Items without a label cannot be
    // looked up by one.
    if (client_->menu_ids[i] == kCopyLinkId || client_->menu_labels[i].empty())
      continue;
    EXPECT_FALSE(CefActivateContextMenuItemForTesting(browser_,
                                                      client_->menu_labels[i]));
  }
  ASSERT_TRUE(CefActivateContextMenuItemForTesting(browser_, "Inspect this"));
  ASSERT_TRUE(
      test_support::RunUntil([this] { return !client_->commands.empty(); }));
  // Exactly one command: the failed activations above must not have produced any.
  EXPECT_EQ(std::vector<int>{kUserId}, client_->commands);
  EXPECT_TRUE(
      test_support::RunUntil([this] { return client_->dismissed > 0; }));
}

TEST_F(ContextMenuTest, EmptyModelShowsNoMenu) {
  client_->edit_menu = [](CefRefPtr<CefContextMenuParams>,
                          CefRefPtr<CefMenuModel> model) { model->Clear(); };
  ASSERT_TRUE(RightClickLink());
  // There is no event to wait for when nothing happens, so the loop runs for the full time to give
  // an unwanted menu the chance to appear.
  test_support::RunUntil([] { return false; }, 500);
  EXPECT_FALSE(CefIsContextMenuShownForTesting(browser_));
  EXPECT_TRUE(client_->commands.empty());
}

}  // namespace
