// Display and load events of a page from the fake server: address, title,
// loading state, load start/end with the HTTP status, and load errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"

namespace {

using test_support::Html;
using test_support::TestClient;

// Each test sets its routes first, then opens a browser whose TestClient records the callbacks in
// lists. RunUntil keeps events flowing until a condition on those lists holds, and only then are
// they compared.
class BrowserDisplayEventsTest : public testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs without the
  // browser layer.
  void SetUp() override { ASSERT_TRUE(test_support::EnsureBrowserLayer()); }

  // Made anew for each test and destroyed after the test body's local variables, so route handlers
  // must not refer to those locals.
  test_support::FakeHttpServer server_;
};

TEST_F(BrowserDisplayEventsTest, PageLoadReportsAddressTitleAndState) {
  server_.Route("/titled.html",
                Html("<html><head><title>Hello page</title></head></html>"));
  CefRefPtr<TestClient> client = new TestClient();
  const std::string url = server_.url("/titled.html");
  CefRefPtr<CefBrowser> browser = test_support::CreateTestBrowser(url, client);
  ASSERT_TRUE(browser);
  // Title and loading state may arrive in either order, so the wait covers both. The checks for
  // empty lists keep back() from being called on one.
  ASSERT_TRUE(test_support::RunUntil([&] {
    return !client->titles.empty() && !client->loading_states.empty() &&
           !client->loading_states.back();
  }));

  EXPECT_EQ(client->titles.back(), "Hello page");
  ASSERT_FALSE(client->addresses.empty());
  EXPECT_EQ(client->addresses.back(), url);
  // The first state told is loading and the last, as waited for above, is not.
  EXPECT_TRUE(client->loading_states.front());
  EXPECT_EQ(client->Count("OnLoadStart"), 1);
  ASSERT_EQ(client->load_end_statuses.size(), 1u);
  EXPECT_EQ(client->load_end_statuses[0], 200);
  EXPECT_TRUE(client->load_errors.empty());
  EXPECT_FALSE(browser->IsLoading());
  EXPECT_FALSE(browser->CanGoBack());
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), url);
  // Start comes before end.
  auto start =
      std::find(client->events.begin(), client->events.end(), "OnLoadStart");
  auto end =
      std::find(client->events.begin(), client->events.end(), "OnLoadEnd");
  // Both iterators point into the same list, so the smaller one is the earlier event.
  EXPECT_LT(start, end);
  EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
}

// A server that answers 404 has still delivered a page: the status reaches the load end and no
// load error is reported.
TEST_F(BrowserDisplayEventsTest, HttpErrorStatusIsALoadNotAnError) {
  server_.Route("/missing.html", Html("<p>gone</p>", 404));
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser(server_.url("/missing.html"), client);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return !client->load_end_statuses.empty(); }));
  EXPECT_EQ(client->load_end_statuses[0], 404);
  EXPECT_TRUE(client->load_errors.empty());
  EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
}

TEST_F(BrowserDisplayEventsTest, NavigationsGoBackAndForward) {
  server_.Route("/one.html", Html("<title>one</title>"));
  server_.Route("/two.html", Html("<title>two</title>"));
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser(server_.url("/one.html"), client);
  ASSERT_TRUE(browser);
  // The first page must have finished before the next is asked for, so that it is there to go back
  // to. The number of load ends tells the two loads apart.
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return client->load_end_statuses.size() == 1; }));
  browser->GetMainFrame()->LoadURL(server_.url("/two.html"));
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return client->load_end_statuses.size() == 2; }));
  EXPECT_TRUE(browser->CanGoBack());
  EXPECT_EQ(client->addresses.back(), server_.url("/two.html"));

  browser->GoBack();
  // Waits for the address and the loading state instead of a third load end, so the test does not
  // depend on how often going back reports one.
  ASSERT_TRUE(test_support::RunUntil([&] {
    return client->addresses.back() == server_.url("/one.html") &&
           !browser->IsLoading();
  }));
  EXPECT_TRUE(browser->CanGoForward());
  EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
}

// The page on screen keeps its address while the next one has not
// arrived; a navigation names its own once its document commits.
TEST_F(BrowserDisplayEventsTest, AddressChangesWhenTheNextPageCommits) {
  server_.Route("/one.html", Html("<title>one</title>"));
  auto gate = std::make_shared<std::promise<void>>();
  std::shared_future<void> opened = gate->get_future().share();
  // Whatever happens below, the held request ends before the server.
  std::shared_ptr<void> open_at_end(nullptr,
                                    [gate](void*) { gate->set_value(); });
  // The handler runs on another thread than the test, hence the atomic. It is shared because the
  // server keeps the handler longer than this function's locals live.
  auto asked = std::make_shared<std::atomic<bool>>(false);
  server_.Route("/slow.html",
                [opened, asked](const test_support::RecordedRequest&) {
                  *asked = true;
                  // Holds the answer back, so the navigation has started but has no document to
                  // commit until the gate opens.
                  opened.wait();
                  return Html("<title>slow</title>");
                });
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser(server_.url("/one.html"), client);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return client->load_end_statuses.size() == 1; }));
  // Comparing the count as well as the last address also catches a repeated report of the old
  // address.
  const size_t addresses_before = client->addresses.size();

  browser->GetMainFrame()->LoadURL(server_.url("/slow.html"));
  // From here the request is known to have reached the server, so an unchanged address is not just
  // a load that has yet to begin.
  ASSERT_TRUE(test_support::RunUntil([&] { return asked->load(); }));
  // Let whatever the engine reports about the started load arrive.
  test_support::RunUntil([] { return false; }, 300);
  EXPECT_EQ(client->addresses.size(), addresses_before);
  EXPECT_EQ(client->addresses.back(), server_.url("/one.html"));

  // Runs the deleter, which opens the gate. The pointer is empty afterwards, so the deleter does
  // not run again at the end of the test, where setting the promise twice would throw.
  open_at_end.reset();
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return client->load_end_statuses.size() == 2; }));
  EXPECT_EQ(client->addresses.back(), server_.url("/slow.html"));
  // Reported before the page's load start.
  auto address = std::find(client->events.rbegin(), client->events.rend(),
                           "OnAddressChange");
  auto start =
      std::find(client->events.rbegin(), client->events.rend(), "OnLoadStart");
  // The search runs backwards, so the greater iterator is the earlier event. With the address
  // change at index 8 of 10 events and the load start at 9, the distances from the end are 1 and
  // 0.
  EXPECT_GT(address, start);

  // Same-document changes, the page's own or the client's, are news at
  // once.
  browser->GetMainFrame()->ExecuteJavaScript("location.hash = 'part'", "", 0);
  // No load end is awaited here, since moving to a fragment stays in the same document.
  ASSERT_TRUE(test_support::RunUntil([&] {
    return client->addresses.back() == server_.url("/slow.html#part");
  }));
  browser->GetMainFrame()->LoadURL(server_.url("/slow.html#next"));
  ASSERT_TRUE(test_support::RunUntil([&] {
    return client->addresses.back() == server_.url("/slow.html#next");
  }));
  EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
}

TEST_F(BrowserDisplayEventsTest, OnBeforeBrowseSeesAndMayCancelNavigations) {
  server_.Route("/start.html", Html("<title>start</title>"));
  server_.Route("/blocked.html", Html("<title>blocked</title>"));
  CefRefPtr<TestClient> client = new TestClient();
  // Returning true cancels the navigation. The start page's address does not contain the word, so
  // it loads normally.
  client->cancel_navigation = [](const std::string& url) {
    return url.find("blocked") != std::string::npos;
  };
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser(server_.url("/start.html"), client);
  ASSERT_TRUE(browser);
  // The title may be told after the load's end.
  ASSERT_TRUE(test_support::RunUntil([&] {
    return client->load_end_statuses.size() == 1 && !client->titles.empty();
  }));
  ASSERT_FALSE(client->before_browse_urls.empty());
  // The browser's first load is put to the client too, not only later navigations.
  EXPECT_EQ(client->before_browse_urls.front(), server_.url("/start.html"));

  browser->GetMainFrame()->LoadURL(server_.url("/blocked.html"));
  ASSERT_TRUE(test_support::RunUntil([&] {
    // The blocked address shows that the client was asked, and the idle state that the cancelled
    // load is over. Without both, the checks below could pass too early.
    return client->before_browse_urls.back() == server_.url("/blocked.html") &&
           !browser->IsLoading();
  }));
  EXPECT_EQ(client->titles.back(), "start");
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(),
            server_.url("/start.html"));
  // The cancelled navigation is no error to report.
  EXPECT_TRUE(client->load_errors.empty());
  EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
}

TEST_F(BrowserDisplayEventsTest, RefusedConnectionIsErrConnectionRefused) {
  // A port that was just free: nobody listens there any more.
  std::string url;
  {
    // The server lives only for this block. It supplies an address with a real port, which is
    // closed again when the block ends.
    test_support::FakeHttpServer gone;
    url = gone.url("/nothing.html");
  }
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser = test_support::CreateTestBrowser(url, client);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(
      test_support::RunUntil([&] { return !client->load_errors.empty(); }));
  // Compares the exact code, so a different network failure would not pass for a refused
  // connection.
  EXPECT_EQ(client->load_errors[0].code, ERR_CONNECTION_REFUSED);
  EXPECT_EQ(client->load_errors[0].url, url);
  EXPECT_FALSE(client->load_errors[0].text.empty());
  EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
}

TEST_F(BrowserDisplayEventsTest, APageLoadedRightAfterAFailureIsNotLost) {
  // A client that decides on its page after the failure (once the network
  // has answered) loads it a moment later: the engine's own error page,
  // still on its way then, must not replace it. Without a page of the
  // client's the engine's shows.
  test_support::FakeHttpServer server;
  server.Route("/start", test_support::Html("<body>start</body>"));
  server.Route("/next", test_support::Html("<body>next page</body>"));
  std::string failing;
  {
    test_support::FakeHttpServer gone;
    failing = gone.url("/lesson");
  }
  // The second round is the counterpart: it shows that the engine's error page does appear when
  // nothing replaces it, which gives the first round its meaning.
  for (const bool client_loads : {true, false}) {
    SCOPED_TRACE(client_loads ? "client loads a page" : "client does not");
    CefRefPtr<TestClient> client = new TestClient();
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser(server.url("/start"), client);
    ASSERT_TRUE(browser);
    // The body may not exist yet while the page loads, so it is tested before its text is read.
    ASSERT_TRUE(test_support::WaitForScript(
        browser, "document.body && document.body.innerText === 'start'"));
    browser->GetMainFrame()->LoadURL(failing);
    ASSERT_TRUE(
        test_support::RunUntil([&] { return !client->load_errors.empty(); }));
    if (client_loads) {
      // Loaded as soon as the error is reported, while the engine's error page may still be
      // coming.
      browser->GetMainFrame()->LoadURL(server.url("/next"));
      EXPECT_TRUE(
          test_support::WaitForScript(browser,
                                      "location.pathname === '/next' && "
                                      "document.readyState === 'complete'"));
      // The result comes back as JSON, so a string keeps its quotes.
      EXPECT_EQ(
          test_support::EvaluateInMainFrame(browser, "document.body.innerText"),
          "\"next page\"");
    } else {
      EXPECT_TRUE(test_support::WaitForScript(
          browser,
          "document.body && "
          "document.body.innerText.indexOf('Could not connect') >= 0"));
    }
    // Neither the client's page nor the engine's error page may add a second error to the one from
    // the failed load.
    EXPECT_EQ(client->load_errors.size(), 1u);
    EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
  }
}

}  // namespace
