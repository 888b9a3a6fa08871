// The browser's cookie store through CefCookieManager: cookies set natively
// are sent by page loads, can be listed and deleted, are refused when
// malformed, and outlive the program (a second run of this test program,
// on the same home and cache folder, still sends them).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_cookie.h"
#include "include/cef_task.h"
#include "include/cef_time.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/completion_flag.h"
#include "tests/support/cookie_listing.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_home.h"

// Works on the browser's global cookie store from native code and judges it by the headers a local
// server receives and by what the store lists. A call only accepts or refuses a request; the
// outcome arrives later in a callback, so the tests run the loop until its flag is set. The tests
// share that one store and do not empty it in between, so checks must tolerate cookies left by
// others. The restart test stores and flushes a cookie, then runs this same executable again on
// the same home, where one test looks for the cookie in a page load.
extern char** environ;

namespace {

using test_support::CookieHeader;
using test_support::FakeHttpServer;
using test_support::RecordedRequest;
using test_support::TestClient;

// Names the parent's home in the second run of the program.
constexpr char kRestartHomeVariable[] = "SOLVENDA_COOKIE_RESTART_HOME";
// Shared by both runs: the first stores this pair, and the second expects
// "persisted=survives-restart" in the header.
constexpr char kPersistentName[] = "persisted";
constexpr char kPersistentValue[] = "survives-restart";

// Keeps the answer for the test to poll. The test holds its own reference, so the fields can still
// be read after the store has finished with the callback.
class SetCallback : public CefSetCookieCallback {
 public:
  void OnComplete(bool ok) override {
    done = true;
    success = ok;
    on_ui_thread = CefCurrentlyOn(TID_UI);
  }
  bool done = false;
  bool success = false;
  bool on_ui_thread = false;

 private:
  IMPLEMENT_REFCOUNTING(SetCallback);
};

class DeleteCallback : public CefDeleteCookiesCallback {
 public:
  void OnComplete(int num_deleted) override {
    done = true;
    deleted = num_deleted;
  }
  bool done = false;
  // Starts at -1 to differ from a real answer of 0, which means that nothing matched.
  int deleted = -1;

 private:
  IMPLEMENT_REFCOUNTING(DeleteCallback);
};

CefCookie MakeCookie(const std::string& name, const std::string& value) {
  CefCookie cookie;
  cookie.name = name;
  cookie.value = value;
  return cookie;
}

// Goes through whole seconds to add 3600, which drops any fraction of a second. Cookies need such
// an expiry to outlive the session.
CefBaseTime InAnHour() {
  return cef_basetime_from_timet(cef_basetime_to_timet(cef_basetime_now()) +
                                 3600);
}

class CookieTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "the browser layer cannot start here (no display)";
    manager_ = CefCookieManager::GetGlobalManager(nullptr);
    ASSERT_TRUE(manager_);
  }

  // Returns false both when the call is refused at once, where no answer is awaited, and when the
  // store later reports failure. If the answer never comes, the wait fails the test and success is
  // still false.
  bool Set(const std::string& url, const CefCookie& cookie) {
    CefRefPtr<SetCallback> callback = new SetCallback;
    if (!manager_->SetCookie(url, cookie, callback))
      return false;
    EXPECT_TRUE(test_support::RunUntil([&] { return callback->done; }));
    EXPECT_TRUE(callback->on_ui_thread);
    return callback->success;
  }

  std::vector<CefCookie> UrlCookies(const std::string& url,
                                    bool include_http_only) {
    return test_support::ListUrlCookies(manager_, url, include_http_only);
  }

  // Loads |url| in a fresh browser and returns the Cookie header the server
  // got with it.
  std::string CookieSentTo(FakeHttpServer& server, const std::string& path) {
    // The number of requests so far is also the index of the first one this load causes: after 2
    // earlier requests, the new one is requests[2].
    const size_t before = server.requests().size();
    CefRefPtr<TestClient> client = new TestClient;
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser(server.url(path), client);
    EXPECT_TRUE(browser);
    EXPECT_TRUE(test_support::RunUntil(
        [&] { return server.requests().size() > before; }));
    test_support::CloseTestBrowser(browser, client);
    std::vector<RecordedRequest> requests = server.requests();
    // With no new request the result is empty, so a caller searching for a cookie fails instead of
    // reading past the end.
    return requests.size() > before ? CookieHeader(requests[before]) : "";
  }

  CefRefPtr<CefCookieManager> manager_;
};

TEST_F(CookieTest, NativeCookieIsSentByPageLoads) {
  FakeHttpServer server;
  server.Route("/page", test_support::Html("<p>cookie page</p>"));
  CefCookie cookie = MakeCookie("session", "abc123");
  // Hides the cookie from page script, but it must still go out with requests.
  cookie.httponly = true;
  cookie.has_expires = true;
  cookie.expires = InAnHour();
  ASSERT_TRUE(Set(server.url("/"), cookie));

  // Searched for rather than compared whole, since the header may also carry other tests' cookies
  // for this host.
  EXPECT_NE(CookieSentTo(server, "/page").find("session=abc123"),
            std::string::npos);
}

TEST_F(CookieTest, MalformedUrlsAndCookiesAreRefusedAtOnce) {
  struct Case {
    const char* name;
    std::string url;
    CefCookie cookie;
  };
  CefCookie foreign_domain = MakeCookie("a", "b");
  foreign_domain.domain = ".example.org";
  CefCookie bad_path = MakeCookie("a", "b");
  bad_path.path = "relative";
  // Each case breaks one rule and keeps the rest valid, so a refusal can be traced to that rule. A
  // value such as "b; c=d" would read as two cookies in a Cookie header.
  const Case cases[] = {
      {"not a URL", "not a url", MakeCookie("a", "b")},
      {"not http", "ftp://127.0.0.1/", MakeCookie("a", "b")},
      {"empty name", "http://127.0.0.1/", MakeCookie("", "b")},
      {"semicolon in name", "http://127.0.0.1/", MakeCookie("a;b", "c")},
      {"control in value", "http://127.0.0.1/", MakeCookie("a", "b\nc")},
      {"semicolon in value", "http://127.0.0.1/", MakeCookie("a", "b; c=d")},
      {"domain of another host", "http://127.0.0.1/", foreign_domain},
      {"relative path", "http://127.0.0.1/", bad_path},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<SetCallback> callback = new SetCallback;
    EXPECT_FALSE(manager_->SetCookie(c.url, c.cookie, callback));
    // Runs the loop for the full time, so that a late answer would be noticed.
    test_support::RunUntil([] { return false; }, 50);
    EXPECT_FALSE(callback->done) << "no answer for a refused cookie";
  }
}

TEST_F(CookieTest, CookiesAreListedAndDeleted) {
  // Nothing is loaded from here; the URL only tells the store which host and path the cookies
  // belong to.
  const std::string url = "http://127.0.0.1:9/";
  CefCookie visible = MakeCookie("visible", "1");
  visible.has_expires = true;
  visible.expires = InAnHour();
  visible.same_site = CEF_COOKIE_SAME_SITE_STRICT_MODE;
  CefCookie hidden = MakeCookie("hidden", "2");
  hidden.httponly = true;
  hidden.path = "/";
  ASSERT_TRUE(Set(url, visible));
  ASSERT_TRUE(Set(url, hidden));

  std::vector<CefCookie> all = UrlCookies(url, /*include_http_only=*/true);
  std::vector<std::string> names;
  for (const CefCookie& cookie : all) {
    names.push_back(cookie.name.ToString());
    if (cookie.name.ToString() == "visible") {
      EXPECT_EQ(cookie.value.ToString(), "1");
      // Neither domain nor path was set on this cookie, so both values come from the URL it was
      // set for.
      EXPECT_EQ(cookie.domain.ToString(), "127.0.0.1");
      EXPECT_EQ(cookie.path.ToString(), "/");
      EXPECT_TRUE(cookie.has_expires);
      // Allows a second of difference, as the store need not keep the exact fraction.
      EXPECT_NEAR(cef_basetime_to_timet(cookie.expires),
                  cef_basetime_to_timet(visible.expires), 1);
      EXPECT_EQ(cookie.same_site, CEF_COOKIE_SAME_SITE_STRICT_MODE);
    }
    if (cookie.name.ToString() == "hidden") {
      EXPECT_TRUE(cookie.httponly);
    }
  }
  EXPECT_THAT(names, testing::IsSupersetOf({"visible", "hidden"}));

  for (const CefCookie& cookie : UrlCookies(url, /*include_http_only=*/false))
    EXPECT_NE(cookie.name.ToString(), "hidden");

  CefRefPtr<DeleteCallback> deleted = new DeleteCallback;
  ASSERT_TRUE(manager_->DeleteCookies(url, "visible", deleted));
  ASSERT_TRUE(test_support::RunUntil([&] { return deleted->done; }));
  EXPECT_EQ(deleted->deleted, 1);
  for (const CefCookie& cookie : UrlCookies(url, /*include_http_only=*/true))
    EXPECT_NE(cookie.name.ToString(), "visible");

  // A name that matches nothing is still a valid request: it is accepted and answered with a count
  // of 0.
  CefRefPtr<DeleteCallback> none = new DeleteCallback;
  ASSERT_TRUE(manager_->DeleteCookies(url, "no-such-cookie", none));
  ASSERT_TRUE(test_support::RunUntil([&] { return none->done; }));
  EXPECT_EQ(none->deleted, 0);
}

TEST_F(CookieTest, CallsFromOtherThreadsAnswerOnTheUiThread) {
  CefRefPtr<SetCallback> callback = new SetCallback;
  bool accepted = false;
  std::thread worker([&] {
    accepted = manager_->SetCookie("http://127.0.0.1:9/",
                                   MakeCookie("threaded", "yes"), callback);
  });
  // Joining first makes it safe to read accepted here. The loop does not run during the join, so
  // SetCookie has to return without waiting for the UI thread.
  worker.join();
  ASSERT_TRUE(accepted);
  ASSERT_TRUE(test_support::RunUntil([&] { return callback->done; }));
  EXPECT_TRUE(callback->success);
  EXPECT_TRUE(callback->on_ui_thread);
}

// The second run's half of the restart test: only meaningful in the child
// that CookieTest.SurvivesARestart starts.
TEST(CookieRestartChild, SendsTheCookieOfTheFirstRun) {
  // Unset in an ordinary run of the whole program, where this test skips itself.
  const char* home = std::getenv(kRestartHomeVariable);
  if (!home)
    GTEST_SKIP() << "runs only as the second run of the restart test";
  const std::string root = home;
  // These must be set before the browser layer starts below, so that it finds the first run's
  // folders; the 1 overwrites inherited values.
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
  ASSERT_TRUE(test_support::EnsureBrowserLayer());

  FakeHttpServer server;
  server.Route("/again", test_support::Html("<p>second run</p>"));
  CefRefPtr<TestClient> client = new TestClient;
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser(server.url("/again"), client);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(
      test_support::RunUntil([&] { return !server.requests().empty(); }));
  test_support::CloseTestBrowser(browser, client);
  const std::string expected =
      std::string(kPersistentName) + "=" + kPersistentValue;
  EXPECT_NE(CookieHeader(server.requests()[0]).find(expected),
            std::string::npos)
      << "the second run did not send the first run's cookie";
}

// Runs this program again with only the child test and waits for it to end. Returns its exit code,
// or -1 if it could not be started or did not exit normally, for example when killed by a signal.
int RunChild(const std::string& home, const std::string& log) {
  const std::string program = "/proc/self/exe";
  // Limits the child to its own test; without the filter it would run the restart test too and
  // start further children. The string is not const because argv needs writable pointers.
  std::string filter = "--gtest_filter=CookieRestartChild.*";
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), filter.data(),
                             nullptr};
  // Filled completely before any pointer into it is taken: a later push_back could move the
  // strings and leave envp pointing at freed memory.
  std::vector<std::string> env_storage;
  for (char** entry = environ; *entry; ++entry)
    env_storage.emplace_back(*entry);
  env_storage.push_back(std::string(kRestartHomeVariable) + "=" + home);
  std::vector<char*> envp;
  envp.reserve(env_storage.size() + 1);
  for (std::string& entry : env_storage)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open above, so that standard error joins the log rather than the parent's
  // output.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                  argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so anything but 0 means there is no child to wait
  // for.
  if (spawned != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

TEST_F(CookieTest, SurvivesARestart) {
  CefCookie cookie = MakeCookie(kPersistentName, kPersistentValue);
  // Without an expiry this would be a session cookie, which is not meant to outlive the program.
  cookie.has_expires = true;
  cookie.expires = InAnHour();
  // No port is given, and none is needed: cookies belong to a host, so the second run's server
  // receives this one whatever port it listens on.
  ASSERT_TRUE(Set("http://127.0.0.1/", cookie));
  CefRefPtr<test_support::CompletionFlag> flushed =
      new test_support::CompletionFlag;
  // Setting the cookie does not by itself promise that it is on disk, so the child starts only
  // after the flush has been reported done.
  ASSERT_TRUE(manager_->FlushStore(flushed));
  ASSERT_TRUE(test_support::RunUntil([&] { return flushed->done; }));

  test_support::TempDir logs;
  const std::string log = logs.path() + "/second-run.log";
  const int exit_code = RunChild(test_support::TempHome::Get()->path(), log);
  const std::string output = test_support::ReadFile(log);
  EXPECT_EQ(exit_code, 0) << output;
  // A skipped test also exits with 0, so the log must show that the child test really ran and
  // passed.
  EXPECT_NE(output.find("[       OK ] CookieRestartChild"), std::string::npos)
      << output;
}

}  // namespace
