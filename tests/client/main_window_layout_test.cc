// The running client's main window as the page moves on: the start size,
// the login layout and the zoomed page layout with their title bar views,
// and the class name in the title bar's centre.
#include <gtest/gtest.h>

#include <string>

#include "context/main_context.h"
#include "include/views/cef_display.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/client_harness.h"
#include "util/build_config.h"

namespace {

using test_support::ClientHarness;

// IDs by which the harness looks up the title bar's views. They have to agree with the IDs the
// client gives those views, or the visibility and text checks below look at the wrong view or at
// none.
constexpr int kServiceLabel = 5;
constexpr int kMinimizeButton = 6;
constexpr int kMaximizeButton = 7;
constexpr int kCloseButton = 8;
constexpr int kCenterLabel = 9;
// Goes into the client's settings and is expected again in the service label, so both ends of that
// path share one value.
constexpr char kServicePhone[] = "400-555-0100";

// Which title bar views show.
struct TitleBar {
  bool close = false;
  bool minimize = false;
  bool maximize = false;
  bool service_label = false;
};

TitleBar ReadTitleBar() {
  // Filled by position: the order here has to follow the field order of TitleBar, since swapped
  // bools would still compile.
  return {ClientHarness::IsTitleBarViewVisible(kCloseButton),
          ClientHarness::IsTitleBarViewVisible(kMinimizeButton),
          ClientHarness::IsTitleBarViewVisible(kMaximizeButton),
          ClientHarness::IsTitleBarViewVisible(kServiceLabel)};
}

// The window is on screen with this size: the window system reported it,
// and the browser view inside got the width.
bool ShownWithSize(int width, int height) {
  // Used as a step's condition, so a window that does not exist yet or is not drawn counts as "not
  // yet" and not as a failure.
  CefRefPtr<CefWindow> window = ClientHarness::MainWindow();
  if (!window || !window->IsDrawn())
    return false;
  const CefRect bounds = window->GetBounds();
  CefRefPtr<CefView> browser_view = window->GetViewForID(2);
  return bounds.width == width && bounds.height == height && browser_view &&
         browser_view->GetBounds().width == width;
}

// Gives an empty rectangle while there is no window or display.
CefRect WorkArea() {
  CefRefPtr<CefWindow> window = ClientHarness::MainWindow();
  CefRefPtr<CefDisplay> display = window ? window->GetDisplay() : nullptr;
  return display ? display->GetWorkArea() : CefRect();
}

// Asks for the maximized state and the matching bounds together, because the state alone would not
// show that the size has followed.
bool Zoomed() {
  CefRefPtr<CefWindow> window = ClientHarness::MainWindow();
  return window && window->IsMaximized() && window->GetBounds() == WorkArea();
}

// A missing label reads as empty text, which equals neither the class name nor the version text,
// so the steps waiting for those do not pass by accident.
std::string CenterLabelText() {
  CefRefPtr<CefLabelButton> label = ClientHarness::TitleBarView(kCenterLabel);
  return label ? label->GetText().ToString() : std::string();
}

class MainWindowLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  }

  std::string Settings() {
    return harness_.SettingsSwitch(
        {{"classroomHost", server().host()}, {"servicePhone", kServicePhone}});
  }
  test_support::FakeHttpServer& server() { return harness_.server(); }

  ClientHarness harness_;
};

TEST_F(MainWindowLayoutTest, FollowsThePageFromStartToLoginToClassroom) {
  // A production start reads its start template from the profile; the
  // login page is held back until the start layout has been seen.
  ASSERT_TRUE(ClientHarness::WriteStartTemplate(
      "http://" + server().host() + "/course/index.html?v=%lld#/studentLogin"));
  harness_.HoldRoute("/course/index.html",
                     test_support::Html("<title>login</title><p>login</p>"));

  // Filled by the steps while the client runs and checked after Run() has returned. The steps
  // capture them by reference.
  TitleBar at_start;
  TitleBar at_login;
  TitleBar zoomed;
  CefRect login_bounds;
  CefRect work_area;
  std::string start_url;
  std::string service_text;
  harness_.Then(
      "800 x 600 while the start page is on its way",
      [&] {
        // A held request proves that the login page has been asked for but not answered, so this
        // size belongs to the start layout.
        return harness_.HeldRequestCount() > 0 && ShownWithSize(800, 600);
      },
      [&] {
        // Read before the release: once the page is answered, the login layout may replace these
        // views.
        at_start = ReadTitleBar();
        harness_.ReleaseHeld();
      });
  harness_.Then(
      "the 312 x 452 login layout",
      [] { return ClientHarness::MainPageLoaded() && ShownWithSize(312, 452); },
      [&] {
        at_login = ReadTitleBar();
        // Needs no null check, since this step's condition has just found the window.
        login_bounds = ClientHarness::MainWindow()->GetBounds();
        work_area = WorkArea();
        start_url = ClientHarness::MainFrameUrl();
      });
  // The page leaves the login page the way the web application does.
  harness_.Then("the page moving on", [&] {
    // The comma expression sets the hash and then yields it, so the answer is the new hash as a
    // quoted JSON string. Setting the same hash again changes nothing, so the question can be
    // repeated.
    return harness_.PageAnswers("location.hash = '#/home', location.hash",
                                "\"#/home\"");
  });
  harness_.Then(
      "the zoomed layout with every button",
      [] {
        const TitleBar bar = ReadTitleBar();
        // Waits for the two buttons that the login layout hides. The close button and the service
        // label are not waited for, only checked after the run.
        return Zoomed() && bar.minimize && bar.maximize;
      },
      [&] {
        zoomed = ReadTitleBar();
        CefRefPtr<CefLabelButton> label =
            ClientHarness::TitleBarView(kServiceLabel);
        service_text = label ? label->GetText().ToString() : "";
        ClientHarness::CloseAllWindows();
      });

  EXPECT_EQ(harness_.Run({Settings()}), 0);
  // Stops here if a step was never reached, as the values below would then still be their
  // defaults.
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();

  EXPECT_TRUE(at_start.close);
  EXPECT_FALSE(at_start.minimize);
  EXPECT_FALSE(at_start.maximize);
  EXPECT_FALSE(at_start.service_label);

  // Only the part up to "v=" is compared, because the template leaves the value to be filled in.
  EXPECT_NE(start_url.find("/course/index.html?v="), std::string::npos)
      << start_url;
  EXPECT_TRUE(at_login.close);
  EXPECT_FALSE(at_login.minimize);
  EXPECT_FALSE(at_login.maximize);
  EXPECT_FALSE(at_login.service_label);
  // Centred in the work area (the window manager may round by a pixel).
  const int centred_x = work_area.x + (work_area.width - 312) / 2;
  // The work area's own origin is added, as it need not be 0,0. For an area of 1280 x 1024 at 0,0
  // the window belongs at x = (1280 - 312) / 2 = 484 and y = (1024 - 452) / 2 = 286.
  const int centred_y = work_area.y + (work_area.height - 452) / 2;
  EXPECT_NEAR(login_bounds.x, centred_x, 1);
  EXPECT_NEAR(login_bounds.y, centred_y, 1);

  EXPECT_TRUE(zoomed.close);
  EXPECT_TRUE(zoomed.minimize);
  EXPECT_TRUE(zoomed.maximize);
  EXPECT_TRUE(zoomed.service_label);
  EXPECT_EQ(service_text, std::string("教学投诉|客服电话 ") + kServicePhone);
}

TEST_F(MainWindowLayoutTest, CenterLabelShowsTheClassNameDuringAClass) {
  server().Route("/start.html", test_support::Html("<p>classroom</p>"));
  const std::string version_text = std::string("Solvenda ") +
                                   build_config::kVersion +
                                   build_config::kBuildSuffix;

  std::string before_class;
  std::string in_class;
  std::string after_empty_name;
  std::string after_class;
  // Starts as true, so the final check passes only if the last step has really read the state.
  bool still_in_class = true;
  CefString main_frame_id;
  CefString stored_frame_id;
  harness_.Then(
      "the page", [] { return ClientHarness::MainPageLoaded(); },
      [&] {
        before_class = CenterLabelText();
        main_frame_id =
            ClientHarness::MainBrowser()->GetMainFrame()->GetIdentifier();
        client::MainContext::Get()->SetEnterClassRoom(true, main_frame_id,
                                                      "Class A");
      });
  harness_.Then(
      "the class name", [] { return CenterLabelText() == "Class A"; },
      [&] {
        in_class = CenterLabelText();
        client::MainContext* context = client::MainContext::Get();
        // Called for the frame ID it writes into its argument, which is later compared with the ID
        // passed on entering.
        context->IsInClassRoom(stored_frame_id);
        // An empty name changes nothing.
        context->SetEnterClassRoom(true, main_frame_id, "");
        // Read straight after the call, within the same step, so it shows the label's text at that
        // moment.
        after_empty_name = CenterLabelText();
        // Leaving also passes an empty name, but with false it brings the version text back, where
        // true with an empty name keeps "Class A".
        context->SetEnterClassRoom(false, CefString(), "");
      });
  harness_.Then(
      "the version text again",
      [&] { return CenterLabelText() == version_text; },
      [&] {
        after_class = CenterLabelText();
        CefString frame_id;
        still_in_class = client::MainContext::Get()->IsInClassRoom(frame_id);
        ClientHarness::CloseAllWindows();
      });

  EXPECT_EQ(harness_.Run(
                {harness_.SettingsSwitch({{"classroomHost", server().host()}}),
                 "--url=" + server().url("/start.html")}),
            0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_EQ(before_class, version_text);
  EXPECT_EQ(in_class, "Class A");
  EXPECT_EQ(stored_frame_id.ToString(), main_frame_id.ToString());
  EXPECT_EQ(after_empty_name, "Class A");
  EXPECT_EQ(after_class, version_text);
  EXPECT_FALSE(still_in_class);
}

}  // namespace
