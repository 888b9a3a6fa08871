// The screen-relay library as the client loads it (dlopen from the
// Frameworks folder): its frame window shows on the test display, reports
// the area inside its frame, follows the window manager's moves and resizes,
// lets clicks through its inside, and answers only the latest callback.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_path_util.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/x_window_probe.h"

namespace {

using ShowFunction =
    void (*)(void (*)(float, float, float, float, unsigned, void*), void*);
using CloseFunction = void (*)();

constexpr char kRole[] = "solvenda-screen-relay";
// The frame around the shared area: a bar on top, a border elsewhere.
constexpr int kBorder = 4;
constexpr int kBar = 24;

struct Area {
  float x, y, w, h;
  unsigned screen;
  bool operator==(const Area&) const = default;
};

// What one callback heard, and on which thread.
struct Listener {
  static void Callback(float x,
                       float y,
                       float w,
                       float h,
                       unsigned screen,
                       void* context) {
    auto* self = static_cast<Listener*>(context);
    std::lock_guard<std::mutex> guard(self->lock);
    self->areas.push_back({x, y, w, h, screen});
    self->on_main_thread =
        self->on_main_thread && std::this_thread::get_id() == self->main;
  }

  size_t count() {
    std::lock_guard<std::mutex> guard(lock);
    return areas.size();
  }
  Area last() {
    std::lock_guard<std::mutex> guard(lock);
    return areas.back();
  }

  std::mutex lock;
  std::vector<Area> areas;
  std::thread::id main = std::this_thread::get_id();
  bool on_main_thread = true;
};

class ScreenRelayTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    ASSERT_TRUE(probe_.connected());
    CefString module_dir;
    ASSERT_TRUE(CefGetPath(PK_DIR_MODULE, module_dir));
    const std::string path = module_dir.ToString() + "/../libscreen_relay.so";
    library_ = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    show_ = reinterpret_cast<ShowFunction>(
        dlsym(library_, "showDesktopShareWindow"));
    close_ = reinterpret_cast<CloseFunction>(
        dlsym(library_, "closeDesktopShareWindow"));
    ASSERT_NE(show_, nullptr);
    ASSERT_NE(close_, nullptr);
  }

  void TearDown() override {
    if (close_) {
      close_();
      EXPECT_TRUE(test_support::RunUntil(
          [&] { return !probe_.FindByRole(kRole).has_value(); }));
    }
    // Stays loaded: the main context may still run a task of it.
  }

  std::optional<uint64_t> WaitForWindow() {
    std::optional<uint64_t> window;
    test_support::RunUntil([&] {
      window = probe_.FindByRole(kRole);
      return window.has_value();
    });
    return window;
  }

  test_support::XWindowProbe probe_;
  void* library_ = nullptr;
  ShowFunction show_ = nullptr;
  CloseFunction close_ = nullptr;
};

TEST_F(ScreenRelayTest, ReportsTheSharedAreaAsTheWindowMovesAndResizes) {
  Listener listener;
  // Shown from another thread, as the bridge's task thread does.
  std::thread([&] { show_(&Listener::Callback, &listener); }).join();
  std::optional<uint64_t> window = WaitForWindow();
  ASSERT_TRUE(window);
  ASSERT_TRUE(test_support::RunUntil([&] { return listener.count() > 0; }));
  const Area first = listener.last();
  EXPECT_GT(first.w, 0);
  EXPECT_GT(first.h, 0);
  EXPECT_GE(first.x, kBorder);
  EXPECT_GE(first.y, kBar);
  EXPECT_EQ(first.screen, 0u);

  struct Step {
    const char* name;
    bool move;
    int a, b;  // position or size of the window
    Area expected;
  };
  const Step steps[] = {
      {"moved", true, 100, 150, {104, 174, first.w, first.h, 0}},
      {"resized", false, 500, 400, {104, 174, 492, 372, 0}},
      {"moved again", true, 30, 40, {34, 64, 492, 372, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.move)
      probe_.Move(*window, step.a, step.b);
    else
      probe_.Resize(*window, step.a, step.b);
    EXPECT_TRUE(test_support::RunUntil([&] {
      return listener.last() == step.expected;
    })) << "last: "
        << listener.last().x << "," << listener.last().y << " "
        << listener.last().w << "x" << listener.last().h;
  }
  EXPECT_TRUE(listener.on_main_thread);

  // The frame takes clicks; its inside lets them through.
  EXPECT_TRUE(probe_.TakesInputAt(*window, 10, kBar / 2));
  EXPECT_TRUE(probe_.TakesInputAt(*window, 1, 200));
  EXPECT_FALSE(probe_.TakesInputAt(*window, 250, 200));
}

TEST_F(ScreenRelayTest, OnlyTheLatestCallbackHears) {
  Listener first;
  show_(&Listener::Callback, &first);
  std::optional<uint64_t> window = WaitForWindow();
  ASSERT_TRUE(window);
  // A known place, once the window manager has placed the window.
  probe_.Move(*window, 60, 70);
  ASSERT_TRUE(test_support::RunUntil([&] {
    return first.count() > 0 && first.last().x == 64 && first.last().y == 94;
  }));

  // A second show keeps the window where it is and tells the new callback
  // at once.
  Listener second;
  show_(&Listener::Callback, &second);
  ASSERT_TRUE(test_support::RunUntil([&] { return second.count() > 0; }));
  EXPECT_EQ(second.areas[0], first.last());
  EXPECT_EQ(probe_.FindByRole(kRole), window);

  const size_t heard_by_first = first.count();
  probe_.Move(*window, 200, 210);
  ASSERT_TRUE(test_support::RunUntil([&] { return second.last().x == 204; }));
  EXPECT_EQ(first.count(), heard_by_first);

  // Closing takes the window away and silences the callback; showing again
  // brings a new window.
  close_();
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return !probe_.FindByRole(kRole).has_value(); }));
  const size_t heard_by_second = second.count();
  Listener third;
  show_(&Listener::Callback, &third);
  ASSERT_TRUE(WaitForWindow());
  ASSERT_TRUE(test_support::RunUntil([&] { return third.count() > 0; }));
  EXPECT_EQ(second.count(), heard_by_second);
}

TEST_F(ScreenRelayTest, ClosingWhatIsNotShownIsHarmless) {
  close_();
  close_();
  EXPECT_FALSE(probe_.FindByRole(kRole).has_value());
}

}  // namespace
