#include "context/quit_rendezvous.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

// Each test runs in a process of its own, so the process-wide rendezvous
// starts fresh in every one.
namespace {

using std::chrono::milliseconds;

TEST(QuitRendezvousTest, WithoutAnEventThereIsNothingToWaitFor) {
  ASSERT_FALSE(client::quit_event);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client::WaitForQuit(milliseconds(60000)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(30000));
}

TEST(QuitRendezvousTest, AHandlerGoneBeforeTheWaitEndsItAtOnce) {
  client::EnsureQuitEvent();
  client::SignalQuit();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(client::WaitForQuit(milliseconds(60000)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(30000));
  EXPECT_FALSE(client::quit_event) << "the event is destroyed after the wait";
}

TEST(QuitRendezvousTest, AHandlerDestroyedDuringTheWaitWakesIt) {
  client::EnsureQuitEvent();
  std::thread handler([] {
    // Give the waiter a chance to be asleep first; correctness does not
    // depend on it.
    std::this_thread::sleep_for(milliseconds(50));
    client::SignalQuit();
  });
  EXPECT_TRUE(client::WaitForQuit(milliseconds(60000)));
  handler.join();
  EXPECT_TRUE(client::quit_flag.load());
}

TEST(QuitRendezvousTest, TheWaitIsBoundedWhenNoHandlerGoes) {
  client::EnsureQuitEvent();
  EXPECT_FALSE(client::WaitForQuit(milliseconds(200)));
  EXPECT_FALSE(client::quit_event);
}

TEST(QuitRendezvousTest, TheEventIsMadeOnce) {
  client::EnsureQuitEvent();
  std::condition_variable* first = client::quit_event.get();
  client::EnsureQuitEvent();
  EXPECT_EQ(client::quit_event.get(), first);
}

}  // namespace
