// Answers the native modal alerts of the client the way a user would: while
// armed, a timer running inside each alert's own loop finds the dialog on
// screen, records what it shows and clicks a button (or closes it).
//
// Threading: the test's main thread (the UI thread), on which the alerts run.
#ifndef TESTS_SUPPORT_ALERT_ANSWERER_H_
#define TESTS_SUPPORT_ALERT_ANSWERER_H_

#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct AnsweredAlert {
  std::string header;
  std::string message;
  std::vector<std::string> buttons;
};

// Whether a message dialog is on screen.
bool MessageDialogShown();

class AlertAnswerer {
 public:
  // Clicks the button labelled |label| of every alert that comes up; an
  // empty label closes the alert instead. |before_answer| runs inside the
  // alert's loop, while it is on screen, just before the answer.
  explicit AlertAnswerer(std::string label,
                         std::function<void()> before_answer = {});
  ~AlertAnswerer();
  AlertAnswerer(const AlertAnswerer&) = delete;
  AlertAnswerer& operator=(const AlertAnswerer&) = delete;

  // The alerts answered so far, in order.
  const std::vector<AnsweredAlert>& alerts() const { return alerts_; }
  // The label the next answers click.
  void set_label(std::string label) { label_ = std::move(label); }

 private:
  static int OnTimer(void* self);
  void AnswerShownAlert();
  void ForgetAnswered();

  std::string label_;
  std::function<void()> before_answer_;
  std::vector<AnsweredAlert> alerts_;
  unsigned source_ = 0;
  // The GtkWidget* answered last, while it exists.
  void* answered_ = nullptr;
  bool answering_ = false;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_ALERT_ANSWERER_H_
