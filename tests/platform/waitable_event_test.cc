/*
 * Checks both reset modes of CefWaitableEvent: an automatic event lets one wait through per
 * signal, a manual one stays signalled until Reset. A parameterised test covers the four starting
 * states on one thread, and the others use real threads and timeouts. They hold whichever side
 * runs first, because a signal sent before anyone waits is kept.
 */
#include "include/cef_waitable_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// Upper bound for waits that should succeed, so a lost signal fails the test after 20 seconds and
// does not block it there.
constexpr int64_t kHangGuardMs = 20000;

struct ResetCase {
  bool automatic_reset;
  bool initially_signaled;
  // What a second wait sees: true only for a manual event that started signalled, since an
  // automatic one is used up by the first wait.
  bool signaled_after_first_wait;
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter in its
// output.
void PrintTo(const ResetCase& c, std::ostream* os) {
  *os << (c.automatic_reset ? "automatic" : "manual")
      << (c.initially_signaled ? ", signalled" : ", not signalled");
}

class WaitableEventResetTest : public testing::TestWithParam<ResetCase> {};

TEST_P(WaitableEventResetTest, InitialStateAndResetOnWait) {
  const ResetCase& c = GetParam();
  auto event = CefWaitableEvent::CreateWaitableEvent(c.automatic_reset,
                                                     c.initially_signaled);
  // A timeout of 0 polls the state without blocking, yet on an automatic event a successful poll
  // still consumes the signal.
  EXPECT_EQ(event->TimedWait(0), c.initially_signaled);
  EXPECT_EQ(event->TimedWait(0), c.signaled_after_first_wait);

  event->Signal();
  event->Wait();  // returns at once
  // Wait has taken the signal of an automatic event, while a manual one is still set until the
  // Reset below.
  EXPECT_EQ(event->TimedWait(0), !c.automatic_reset);
  event->Reset();
  EXPECT_FALSE(event->TimedWait(0));
}

INSTANTIATE_TEST_SUITE_P(Modes,
                         WaitableEventResetTest,
                         testing::Values(ResetCase{false, false, false},
                                         ResetCase{false, true, true},
                                         ResetCase{true, false, false},
                                         ResetCase{true, true, false}));

TEST(WaitableEventTest, AutomaticResetReleasesOneWaiterPerSignal) {
  auto event = CefWaitableEvent::CreateWaitableEvent(true, false);
  auto released = CefWaitableEvent::CreateWaitableEvent(true, false);
  std::atomic<int> passed{0};
  std::vector<std::thread> waiters;
  waiters.reserve(2);
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      event->Wait();
      // The count goes up before |released| is signalled, so the main thread sees it once its wait
      // returns.
      ++passed;
      released->Signal();
    });
  }

  event->Signal();
  ASSERT_TRUE(released->TimedWait(kHangGuardMs));
  EXPECT_EQ(passed, 1);
  // The waiter that passed consumed the signal.
  EXPECT_FALSE(event->IsSignaled());

  // The second waiter is still blocked and needs a signal of its own; joining before this would
  // hang.
  event->Signal();
  ASSERT_TRUE(released->TimedWait(kHangGuardMs));
  for (std::thread& t : waiters)
    t.join();
  EXPECT_EQ(passed, 2);
}

TEST(WaitableEventTest, ManualResetReleasesEveryWaiterAndStaysSignalled) {
  auto event = CefWaitableEvent::CreateWaitableEvent(false, false);
  std::atomic<int> passed{0};
  std::vector<std::thread> waiters;
  waiters.reserve(3);
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (event->TimedWait(kHangGuardMs))
        ++passed;
    });
  }
  // Threads that start waiting only after this call pass too, because nothing resets the event.
  event->Signal();
  for (std::thread& t : waiters)
    t.join();
  EXPECT_EQ(passed, 3);
  EXPECT_TRUE(event->IsSignaled());
  EXPECT_TRUE(event->IsSignaled());
}

TEST(WaitableEventTest, TimedWaitExpiresNoSoonerThanAsked) {
  auto event = CefWaitableEvent::CreateWaitableEvent(false, false);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(event->TimedWait(30));
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(30));
  // On an unsignalled event a negative timeout returns false and does not mean waiting for ever.
  EXPECT_FALSE(event->TimedWait(-1));
}

TEST(WaitableEventTest, TimedWaitReturnsWhenSignalledFromAnotherThread) {
  auto event = CefWaitableEvent::CreateWaitableEvent(true, false);
  std::thread signaller([event] { event->Signal(); });
  EXPECT_TRUE(event->TimedWait(kHangGuardMs));
  signaller.join();
  // The successful wait above was the one that used up the signal.
  EXPECT_FALSE(event->IsSignaled());
}

}  // namespace
