// The native alert, answered the way a user would: a timer inside the
// alert's own loop finds the dialog and clicks a button or closes it. Tests
// that need a display skip without one.
#include <gtk/gtk.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_alert.h"
#include "util/tavri_util.h"

namespace {

constexpr char kQuit[] = "退出";
constexpr char kCancel[] = "取消";

// What the user does, and what they saw.
struct Answerer {
  // An empty label closes the window instead of clicking.
  explicit Answerer(std::string label) : click_label(std::move(label)) {}

  std::string click_label;
  bool answered = false;
  std::string header;
  std::string message;
  std::vector<std::string> buttons;
  GtkButton* target = nullptr;
};

void CollectButtons(GtkWidget* widget, gpointer data) {
  auto* answerer = static_cast<Answerer*>(data);
  if (GTK_IS_BUTTON(widget)) {
    const char* label = gtk_button_get_label(GTK_BUTTON(widget));
    if (label) {
      answerer->buttons.push_back(label);
      if (answerer->click_label == label)
        answerer->target = GTK_BUTTON(widget);
    }
    return;
  }
  if (GTK_IS_CONTAINER(widget))
    gtk_container_forall(GTK_CONTAINER(widget), CollectButtons, data);
}

GtkWidget* FindShownMessageDialog() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* it = toplevels; it; it = it->next) {
    GtkWidget* widget = GTK_WIDGET(it->data);
    if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_visible(widget))
      found = widget;
  }
  g_list_free(toplevels);
  return found;
}

gboolean AnswerDialog(gpointer data) {
  auto* answerer = static_cast<Answerer*>(data);
  GtkWidget* dialog = FindShownMessageDialog();
  if (!dialog)
    return G_SOURCE_CONTINUE;
  g_autofree gchar* header = nullptr;
  g_autofree gchar* message = nullptr;
  g_object_get(dialog, "text", &header, "secondary-text", &message, nullptr);
  answerer->header = header ? header : "";
  answerer->message = message ? message : "";
  CollectButtons(dialog, answerer);
  answerer->answered = true;
  if (answerer->target)
    gtk_button_clicked(answerer->target);
  else
    gtk_window_close(GTK_WINDOW(dialog));
  return G_SOURCE_REMOVE;
}

// Arms the answer before the alert runs; drops the timer if the alert never
// came up, so that it cannot fire in a later test.
class ScopedAnswer {
 public:
  explicit ScopedAnswer(Answerer* answerer)
      : answerer_(answerer),
        source_(g_timeout_add(20, AnswerDialog, answerer)) {}
  ~ScopedAnswer() {
    if (!answerer_->answered)
      g_source_remove(source_);
  }
  ScopedAnswer(const ScopedAnswer&) = delete;
  ScopedAnswer& operator=(const ScopedAnswer&) = delete;

 private:
  Answerer* answerer_;
  guint source_;
};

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
      {kCancel, 1}, {kQuit, 0}, {"", 0},  // closed without choosing a button
  };
  const std::string message = "关闭此窗口将退出客户端 100% <b>sure</b>?";
  for (const auto& c : cases) {
    Answerer answerer(c.click_label);
    ScopedAnswer answer(&answerer);
    EXPECT_EQ(CefShowModalAlert("Solvenda", message, kQuit, kCancel),
              c.expected)
        << c.click_label;
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.header, "Solvenda");
    EXPECT_EQ(answerer.message, message);
    EXPECT_EQ(answerer.buttons, (std::vector<std::string>{kCancel, kQuit}));
    EXPECT_EQ(FindShownMessageDialog(), nullptr) << "dialog left on screen";
  }
}

TEST_F(ModalAlertDisplayTest, EmptyAlternateButtonIsLeftOut) {
  Answerer answerer("启动升级");
  ScopedAnswer answer(&answerer);
  EXPECT_EQ(CefShowModalAlert("Tavri", "发现新版本, 启动升级", "启动升级", ""),
            0);
  ASSERT_TRUE(answerer.answered);
  EXPECT_EQ(answerer.buttons, std::vector<std::string>{"启动升级"});
}

TEST_F(ModalAlertDisplayTest, MessageBoxTavriIsTrueOnlyForCancel) {
  struct Case {
    std::string click_label;
    bool expected;
  } cases[] = {{kCancel, true}, {kQuit, false}, {"", false}};
  for (const auto& c : cases) {
    Answerer answerer(c.click_label);
    ScopedAnswer answer(&answerer);
    EXPECT_EQ(tavri_util::MessageBoxTavri(nullptr, "Solvenda", "退出吗？"),
              c.expected)
        << c.click_label;
    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.header, "Solvenda");
    EXPECT_EQ(answerer.message, "退出吗？");
  }
}

}  // namespace
