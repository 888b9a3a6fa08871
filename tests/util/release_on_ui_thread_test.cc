#include "util/release_on_ui_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "include/cef_task.h"
#include "tests/support/browser_test_env.h"

namespace {

constexpr int kUi = 1;
constexpr int kElsewhere = 2;

// Tells where its last reference went.
class Watched : public CefBaseRefCounted {
 public:
  explicit Watched(std::atomic<int>* released_on) : released_on_(released_on) {}

 private:
  ~Watched() override {
    *released_on_ = CefCurrentlyOn(TID_UI) ? kUi : kElsewhere;
  }

  std::atomic<int>* released_on_;

  IMPLEMENT_REFCOUNTING(Watched);
};

TEST(ReleaseOnUiThreadTest, TheLastReferenceGoesOnTheUiThread) {
  if (!test_support::EnsureBrowserLayer())
    GTEST_SKIP() << "no display";
  for (const bool from_worker : {true, false}) {
    SCOPED_TRACE(from_worker ? "dropped on a worker" : "dropped on the UI");
    std::atomic<int> released_on{0};
    CefRefPtr<CefBaseRefCounted> object = new Watched(&released_on);
    if (from_worker) {
      std::thread worker([object = std::move(object)]() mutable {
        tavri_util::ReleaseOnUiThread(std::move(object));
      });
      worker.join();
    } else {
      tavri_util::ReleaseOnUiThread(std::move(object));
    }
    EXPECT_TRUE(test_support::RunUntil([&] { return released_on != 0; }));
    EXPECT_EQ(released_on, kUi);
  }
  // Nothing to let go of is no error.
  tavri_util::ReleaseOnUiThread(nullptr);
}

}  // namespace
