// A browser whose queries reach the client's real query handler, as a
// client handler wires it: a message router, the "BrowserTaskThread" and
// the handlers of CreateMessageHandlers. Its pages come from a fake service
// on 127.0.0.1 whose origin is trusted; a second server stands for other
// origins. Each page gets the helper ask(key, request), which sends the
// request and keeps the replies (or "failure <code> <message>") in
// replies[key].
//
// Threading: the test's main thread, which is the UI thread.
#ifndef TESTS_BRIDGE_BRIDGE_FIXTURE_H_
#define TESTS_BRIDGE_BRIDGE_FIXTURE_H_

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "handler/browser_task_thread.h"
#include "include/cef_browser.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/router_test_client.h"
#include "tests/support/scoped_settings.h"

namespace test_support {

class BridgeFixture : public testing::Test {
 protected:
  // The helper script every page of the fixture starts with.
  static const char kAskScript[];

  void SetUp() override;
  void TearDown() override;

  // Opens |url| (in a hidden window unless |shown|) and waits until its
  // main frame has the ask helper.
  bool Open(const std::string& url, bool shown = false);
  // Sends the request that the JavaScript expression |request| evaluates
  // to from the main frame under |key|.
  bool Send(const std::string& key, const std::string& request);
  // The |index|th reply under |key| once it has come; nothing when it did
  // not come in time.
  std::optional<std::string> Reply(const std::string& key, int index = 0);
  // Send and Reply in one.
  std::optional<std::string> Ask(const std::string& request);
  // Releases the handlers as the client handler does when its last browser
  // has closed: out of the router, then released on the task thread behind
  // their tasks while the thread stops.
  void ReleaseHandlers();

  FakeHttpServer server_;
  FakeHttpServer other_;
  // Where the handlers' usage reports go.
  RawHttpServer statistics_;
  std::unique_ptr<ScopedSettings> settings_;
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  std::unique_ptr<client::BrowserTaskThread> thread_;
  std::set<CefMessageRouterBrowserSide::Handler*> handlers_;
  CefRefPtr<RouterTestClient> client_;
  CefRefPtr<CefBrowser> browser_;
  int next_key_ = 0;
};

// The JSON text of a reply with string data, as the writer puts it.
std::string ReplyText(int code, const std::string& data);

}  // namespace test_support

#endif  // TESTS_BRIDGE_BRIDGE_FIXTURE_H_
