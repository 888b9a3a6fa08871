/*
 * Sends bridge queries by evaluating script in the main frame and brings their replies back to the
 * test. The page's ask() files replies under a key; Has fetches the first of them through a
 * second, asynchronous evaluation and caches it in replies_, from where Reply reads it. Expect
 * chains these calls as harness steps.
 */
#include "tests/support/page_queries.h"

#include <gtest/gtest.h>

#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_testing.h"

namespace test_support {

// Replies are saved to sessionStorage as they come and loaded again at start, which carries them
// over a reload. A failure is stored as text, "failure <code> <message>", so a test can expect it
// like any reply.
const char kPageQueriesScript[] =
    "<script>"
    "window.replies = JSON.parse(sessionStorage.replies || '{}');"
    "window.pushes = [];"
    "window.onCefCallback = p => pushes.push(p);"
    "function keep(key, reply) {"
    "  replies[key].push(reply);"
    "  sessionStorage.replies = JSON.stringify(replies);"
    "}"
    "window.ask = function (key, request, persistent) {"
    "  replies[key] = [];"
    "  cefQuery({request: request, persistent: !!persistent,"
    "    onSuccess: r => keep(key, r),"
    "    onFailure: (c, m) => keep(key, 'failure ' + c + ' ' + m)});"
    "  return 0;"
    "};"
    "</script>";

// JSON writing adds the quotes and escapes, so text with quotes or line breaks can be spliced into
// a script.
std::string JsString(const std::string& text) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetString(text);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

void PageQueries::Send(const std::string& key,
                       const std::string& request,
                       bool persistent) {
  CefEvaluateInMainFrameForTesting(
      ClientHarness::MainBrowser(),
      "ask(" + JsString(key) + ", " + JsString(request) +
          (persistent ? ", true)" : ")"),
      base::BindOnce([](bool, const CefString&) {}));
}

// Never waits: a call without a cached reply starts an evaluation and returns false, and a later
// call sees the result. pending_ keeps it to one evaluation per key at a time.
bool PageQueries::Has(const std::string& key) {
  if (replies_.count(key))
    return true;
  if (pending_.count(key))
    return false;
  pending_.insert(key);
  CefEvaluateInMainFrameForTesting(
      ClientHarness::MainBrowser(),
      "replies[" + JsString(key) + "] && replies[" + JsString(key) +
          "].length ? replies[" + JsString(key) + "][0] : null",
      base::BindOnce(
          [](PageQueries* self, std::shared_ptr<bool> alive, std::string key,
             bool ok, const CefString& json) {
            // The callback holds its own share of the flag, so it can be read after the object is
            // gone; |self| may be touched only after this test.
            if (!*alive)
              return;
            // Cleared whatever the outcome, so that after a null or failed answer the next Has
            // asks again.
            self->pending_.erase(key);
            CefRefPtr<CefValue> value = CefParseJSON(json, JSON_PARSER_RFC);
            if (ok && value && value->GetType() == VTYPE_STRING)
              self->replies_[key] = value->GetString().ToString();
          },
          this, alive_, key));
  return false;
}

std::string PageQueries::Reply(const std::string& key) const {
  auto it = replies_.find(key);
  return it == replies_.end() ? "<none>" : it->second;
}

// The numbered key ("q0", "q1") keeps equal requests apart. The steps run later, so they copy the
// strings, but they hold |this| as a plain pointer: the object must outlive them.
void PageQueries::Expect(const std::string& request,
                         const std::string& expected,
                         std::function<bool()> done,
                         bool persistent) {
  const std::string key = "q" + std::to_string(next_key_++);
  harness_.Then(
      "send " + request, [] { return true; },
      [=, this] { Send(key, request, persistent); });
  harness_.Then("the reply to " + request, [=, this] {
    if (!Has(key))
      return false;
    // A mismatch is reported but does not stop the steps; this one still counts as done.
    EXPECT_EQ(Reply(key), expected) << request;
    return true;
  });
  if (done)
    harness_.Then("the work of " + request, done);
}

}  // namespace test_support
