// A primary instance that never answers a hand-over: a connection of its own
// to the session bus that owns an application id, answers the listing of
// the application's actions (or, when asked to, not even that) and leaves
// every other call to it unanswered, as a client whose main loop is blocked
// would. Start the test's session bus first.
//
// Threading: the test's main thread; the bus's calls are seen on GDBus's
// own thread.
#ifndef TESTS_SUPPORT_UNANSWERING_PRIMARY_H_
#define TESTS_SUPPORT_UNANSWERING_PRIMARY_H_

#include <string>

namespace test_support {

struct UnansweringPrimaryState;

class UnansweringPrimary {
 public:
  UnansweringPrimary() = default;
  ~UnansweringPrimary();
  UnansweringPrimary(const UnansweringPrimary&) = delete;
  UnansweringPrimary& operator=(const UnansweringPrimary&) = delete;

  // Owns |application_id|; false when that failed. With |answers_actions|
  // a later start registers beside it and hangs in the hand-over; without,
  // it hangs in the registration.
  bool Start(const std::string& application_id, bool answers_actions);
  // Calls received and left unanswered so far.
  int unanswered() const;

 private:
  UnansweringPrimaryState* state_ = nullptr;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_UNANSWERING_PRIMARY_H_
