// The native alert, answered the way a user would (AlertAnswerer). Tests
// that need a display skip without one.
#include <gtk/gtk.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_alert.h"
#include "tests/support/alert_answerer.h"
#include "util/tavri_util.h"

namespace {

using test_support::AlertAnswerer;
using test_support::AnsweredAlert;

constexpr char kQuit[] = "退出";
constexpr char kCancel[] = "取消";

bool DisplayConfigured() {
  const char* x11 = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

TEST(ModalAlertTest, OffTheMainThreadNothingIsShown) {
  int result = 0;
  bool cancelled = true;
  std::thread worker([&] {
    result = CefShowModalAlert("Solvenda", "text", kQuit, kCancel);
    cancelled = tavri_util::MessageBoxTavri(nullptr, "Solvenda", "text");
  });
  worker.join();
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(cancelled);
}

TEST(ModalAlertTest, WithoutADisplayNothingIsShown) {
  if (DisplayConfigured())
    GTEST_SKIP() << "a display is configured";
  EXPECT_EQ(CefShowModalAlert("Solvenda", "text", kQuit, kCancel), -1);
  EXPECT_FALSE(tavri_util::MessageBoxTavri(nullptr, "Solvenda", "text"));
}

class ModalAlertDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayConfigured() || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "no display available";
  }
};

TEST_F(ModalAlertDisplayTest, ReportsWhichAnswerEndedTheAlert) {
  struct Case {
    std::string click_label;
    int expected;
  } cases[] = {
      {kCancel, 1}, {kQuit, 0}, {"", 2},  // closed without choosing a button
  };
  const std::string message = "关闭此窗口将退出客户端 100% <b>sure</b>?";
  for (const auto& c : cases) {
    AlertAnswerer answerer(c.click_label);
    EXPECT_EQ(CefShowModalAlert("Solvenda", message, kQuit, kCancel),
              c.expected)
        << c.click_label;
    ASSERT_EQ(answerer.alerts().size(), 1u);
    const AnsweredAlert& alert = answerer.alerts()[0];
    EXPECT_EQ(alert.header, "Solvenda");
    EXPECT_EQ(alert.message, message);
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{kCancel, kQuit}));
    EXPECT_FALSE(test_support::MessageDialogShown()) << "left on screen";
  }
}

TEST_F(ModalAlertDisplayTest, EmptyAlternateButtonIsLeftOut) {
  AlertAnswerer answerer("启动升级");
  EXPECT_EQ(CefShowModalAlert("Tavri", "发现新版本, 启动升级", "启动升级", ""),
            0);
  ASSERT_EQ(answerer.alerts().size(), 1u);
  EXPECT_EQ(answerer.alerts()[0].buttons, std::vector<std::string>{"启动升级"});
}

TEST_F(ModalAlertDisplayTest, MessageBoxTavriIsTrueOnlyForCancel) {
  struct Case {
    std::string click_label;
    bool expected;
  } cases[] = {{kCancel, true}, {kQuit, false}, {"", false}};
  for (const auto& c : cases) {
    AlertAnswerer answerer(c.click_label);
    EXPECT_EQ(tavri_util::MessageBoxTavri(nullptr, "Solvenda", "退出吗？"),
              c.expected)
        << c.click_label;
    ASSERT_EQ(answerer.alerts().size(), 1u);
    EXPECT_EQ(answerer.alerts()[0].header, "Solvenda");
    EXPECT_EQ(answerer.alerts()[0].message, "退出吗？");
  }
}

}  // namespace
