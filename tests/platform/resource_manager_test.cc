/*
 * Tests how CefResourceManager answers requests from folders and from fixed content. Fetch takes a
 * URL through the whole path: the load hook and the handler lookup on TID_IO, then ReadAll on a
 * file thread, with the outcome gathered in a Fetched. RunOn makes each hop synchronous, so the
 * test body can be written as a plain sequence. The fixture builds a small folder tree with files
 * and links that lead inside and outside the served folder.
 */
#include "include/wrapper/cef_resource_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"
#include "include/base/cef_bind.h"
#include "include/cef_request.h"
#include "include/cef_response.h"
#include "include/cef_task.h"
#include "include/cef_waitable_event.h"
#include "tests/support/temp_home.h"

namespace {

// Limits each single wait to 20 seconds, so a lost callback fails the test instead of blocking it
// forever.
constexpr int64_t kHangGuardMs = 20000;

// What a request to the manager ends with.
struct Fetched {
  // Tells "no handler" apart from a handler that gave nothing: in the second case this is true
  // while status stays 0.
  bool answered = false;
  int status = 0;
  std::string mime_type;
  std::string redirect;
  std::string body;
};

// Continue and Cancel both just signal. The test only needs to know that the decision has been
// made; the handler lookup afterwards shows what it was.
class SignalCallback : public CefCallback {
 public:
  explicit SignalCallback(CefRefPtr<CefWaitableEvent> done) : done_(done) {}
  void Continue() override { done_->Signal(); }
  void Cancel() override { done_->Signal(); }

 private:
  CefRefPtr<CefWaitableEvent> done_;
  IMPLEMENT_REFCOUNTING(SignalCallback);
};

// Posts the work and blocks until it has run, or returns false after the time limit. It must not
// be called on the target thread itself, since the wait would keep the task from starting.
bool RunOn(CefThreadId thread, base::OnceClosure work) {
  CefRefPtr<CefWaitableEvent> done =
      CefWaitableEvent::CreateWaitableEvent(true, false);
  CefPostTask(thread,
              base::BindOnce(
                  [](base::OnceClosure work, CefRefPtr<CefWaitableEvent> done) {
                    // The work runs before the signal, so whatever it wrote is complete when the
                    // waiting thread wakes up.
                    std::move(work).Run();
                    done->Signal();
                  },
                  std::move(work), done));
  return done->TimedWait(kHangGuardMs);
}

void ReadAll(CefRefPtr<CefResourceHandler> handler,
             CefRefPtr<CefRequest> request,
             Fetched* out) {
  bool handle = false;
  // Open must return true and also set handle, meaning the request is handled at once. No callback
  // is passed, so a handler that wants to finish opening later is not supported here, and the
  // result keeps its defaults.
  if (!handler->Open(request, handle, nullptr) || !handle)
    return;
  CefRefPtr<CefResponse> response = CefResponse::Create();
  int64_t length = -1;
  CefString redirect;
  handler->GetResponseHeaders(response, length, redirect);
  out->status = response->GetStatus();
  out->mime_type = response->GetMimeType().ToString();
  out->redirect = redirect.ToString();
  char buffer[4096];
  int bytes_read = 0;
  // Read returns false at the end of the body, and bytes_read says how much of the buffer is
  // filled in each round. A body larger than 4096 bytes takes several rounds.
  while (handler->Read(buffer, sizeof(buffer), bytes_read, nullptr))
    out->body.append(buffer, static_cast<size_t>(bytes_read));
}

// Drives |url| through the manager the way the platform does: the hooks on
// TID_IO, the handler on a file thread.
Fetched Fetch(CefRefPtr<CefResourceManager> manager, const std::string& url) {
  Fetched result;
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  // Signalled when the manager has decided, either by the callback or directly in the task below.
  CefRefPtr<CefWaitableEvent> decided =
      CefWaitableEvent::CreateWaitableEvent(true, false);
  EXPECT_TRUE(RunOn(TID_IO, base::BindOnce(
                                [](CefRefPtr<CefResourceManager> manager,
                                   CefRefPtr<CefRequest> request,
                                   CefRefPtr<CefWaitableEvent> decided) {
                                  // The callback is used only when the answer comes later. For any
                                  // other return value the task signals by itself, otherwise the
                                  // wait below would run into its time limit.
                                  if (manager->OnBeforeResourceLoad(
                                          nullptr, nullptr, request,
                                          new SignalCallback(decided)) !=
                                      RV_CONTINUE_ASYNC) {
                                    decided->Signal();
                                  }
                                },
                                manager, request, decided)));
  EXPECT_TRUE(decided->TimedWait(kHangGuardMs));
  CefRefPtr<CefResourceHandler> handler;
  // The lookup comes after the wait for the decision, because the handler to return depends on it.
  EXPECT_TRUE(RunOn(TID_IO, base::BindOnce(
                                [](CefRefPtr<CefResourceManager> manager,
                                   CefRefPtr<CefRequest> request,
                                   CefRefPtr<CefResourceHandler>* handler) {
                                  *handler = manager->GetResourceHandler(
                                      nullptr, nullptr, request);
                                },
                                manager, request, &handler)));
  if (!handler)
    return result;
  // Set before reading, so a handler whose Open fails still counts as an answer.
  result.answered = true;
  EXPECT_TRUE(RunOn(TID_FILE_USER_BLOCKING,
                    base::BindOnce(&ReadAll, handler, request, &result)));
  return result;
}

// "http://tests/page" -> "http://tests/page.html", as the system's filter.
std::string AddHtmlExtension(const std::string& url) {
  // Splits off the query or fragment so that the extension lands on the path: "/page?x=1" becomes
  // path "/page" and rest "?x=1", and the result is "/page.html?x=1". Without either, end is npos
  // and the whole URL is the path.
  const size_t end = url.find_first_of("?#");
  const std::string path = url.substr(0, end);
  const std::string rest = end == std::string::npos ? "" : url.substr(end);
  const std::string last = path.substr(path.rfind('/') + 1);
  // A URL ending in a slash has no name to extend, and a name with a dot is taken to have its
  // extension already.
  if (last.empty() || last.find('.') != std::string::npos)
    return url;
  return path + ".html" + rest;
}

class ResourceManagerTest : public ::testing::Test {
 protected:
  // Lays out the tree the tests share: www is the served folder, and secret.txt sits next to it,
  // outside. The content of each file is unique, so a body shows which file was read.
  void SetUp() override {
    root_ = temp_.path();
    www_ = root_ + "/www";
    ASSERT_EQ(0, mkdir(www_.c_str(), 0700));
    ASSERT_EQ(0, mkdir((www_ + "/sub").c_str(), 0700));
    ASSERT_TRUE(test_support::WriteFile(www_ + "/page.html", "<p>page</p>"));
    ASSERT_TRUE(test_support::WriteFile(www_ + "/sub/a.txt", "inner"));
    ASSERT_TRUE(test_support::WriteFile(www_ + "/my file.txt", "spaced"));
    ASSERT_TRUE(test_support::WriteFile(root_ + "/secret.txt", "secret"));
    // Two links lead out of www, one to a file and one to a whole folder. The third stays inside
    // it and has to keep working.
    ASSERT_EQ(0, symlink("../secret.txt", (www_ + "/link").c_str()));
    ASSERT_EQ(0, symlink(root_.c_str(), (www_ + "/dirlink").c_str()));
    ASSERT_EQ(0, symlink("sub/a.txt", (www_ + "/inner_link").c_str()));
    manager_ = new CefResourceManager();
  }

  // Declared first and so destroyed last, after manager_ has dropped its reference.
  test_support::TempDir temp_;
  std::string root_;
  std::string www_;
  CefRefPtr<CefResourceManager> manager_;
};

TEST_F(ResourceManagerTest, ServesFilesUnderThePrefix) {
  manager_->AddDirectoryProvider("http://tests/", www_, 0, "www");
  // The query and the fragment are not part of the file name, so page.html is found.
  const Fetched page = Fetch(manager_, "http://tests/page.html?x=1#top");
  ASSERT_TRUE(page.answered);
  EXPECT_EQ(200, page.status);
  EXPECT_EQ("text/html", page.mime_type);
  EXPECT_EQ("<p>page</p>", page.body);
  EXPECT_EQ("inner", Fetch(manager_, "http://tests/sub/a.txt").body);
  // The escape is decoded before the file is looked up, as the name on disk has a real space.
  EXPECT_EQ("spaced", Fetch(manager_, "http://tests/my%20file.txt").body);
  // A link that stays inside the folder is fine.
  EXPECT_EQ("inner", Fetch(manager_, "http://tests/inner_link").body);
}

TEST_F(ResourceManagerTest, MissingFilesAndOtherUrlsAreNotAnswered) {
  manager_->AddDirectoryProvider("http://tests/", www_, 0, "www");
  EXPECT_FALSE(Fetch(manager_, "http://tests/missing.html").answered);
  // A folder is not a file to serve, and no index page is looked up for it or for the root below.
  EXPECT_FALSE(Fetch(manager_, "http://tests/sub").answered);
  EXPECT_FALSE(Fetch(manager_, "http://tests/").answered);
  EXPECT_FALSE(Fetch(manager_, "http://other/page.html").answered);
  // The prefix ends in a slash, so a longer host name that merely begins the same way does not
  // match.
  EXPECT_FALSE(Fetch(manager_, "http://testsx/page.html").answered);
}

TEST_F(ResourceManagerTest, RefusesNamesThatLeaveTheFolder) {
  manager_->AddDirectoryProvider("http://tests/", www_, 0, "www");
  // Each would reach secret.txt (or another file outside www) if joined
  // naively.
  const std::string kAttempts[] = {
      "http://tests/../secret.txt",
      "http://tests/sub/../../secret.txt",
      "http://tests/%2e%2e/secret.txt",
      "http://tests/%2E%2E/secret.txt",
      "http://tests/..%2fsecret.txt",
      "http://tests/sub%2f..%2f..%2fsecret.txt",
      "http://tests/..%5csecret.txt",
      "http://tests/%2f" + std::string(root_.c_str() + 1) + "/secret.txt",
      "http://tests//etc/passwd",
      "http://tests/link",
      "http://tests/dirlink/secret.txt",
      "http://tests/sub/a.txt%00.html",
      "http://tests/%zz",
  };
  // The list covers plain and escaped dots, escaped slashes and backslashes, absolute paths, links
  // that lead out, an escaped zero byte and a malformed escape. In the absolute case the leading
  // slash of root_ is dropped and put back as "%2f". Each one must end without a handler, not with
  // an error page.
  for (const std::string& url : kAttempts)
    EXPECT_FALSE(Fetch(manager_, url).answered) << url;
  // Decoding happens once: a doubly escaped ".." is just a strange name.
  ASSERT_EQ(0, mkdir((www_ + "/%2e%2e").c_str(), 0700));
  // "%252e" decodes once to "%2e", which is the literal name of the folder just made. Decoding
  // again would give ".." and lead to secret.txt, so the body "decoy" proves there was one pass.
  ASSERT_TRUE(test_support::WriteFile(www_ + "/%2e%2e/secret.txt", "decoy"));
  EXPECT_EQ("decoy",
            Fetch(manager_, "http://tests/%252e%252e/secret.txt").body);
}

TEST_F(ResourceManagerTest, FilterChoosesTheFileUnderTheAskedAddress) {
  manager_->SetUrlFilter(base::BindRepeating(&AddHtmlExtension));
  manager_->AddDirectoryProvider("http://tests/", www_, 0, "www");
  const Fetched page = Fetch(manager_, "http://tests/page");
  ASSERT_TRUE(page.answered);
  // The rewrite stays inside the manager: the caller gets the content under the address it asked
  // for and is not sent to another one.
  EXPECT_TRUE(page.redirect.empty());
  EXPECT_EQ("<p>page</p>", page.body);
  // A rewritten URL that nobody answers is not answered at all.
  EXPECT_FALSE(Fetch(manager_, "http://tests/nothing").answered);
}

// Two folders and one content provider all cover page.html with different bodies, so the body
// names the provider that answered.
TEST_F(ResourceManagerTest, ProvidersAnswerInOrder) {
  test_support::TempDir other;
  ASSERT_TRUE(test_support::WriteFile(other.path() + "/page.html", "other"));
  ASSERT_TRUE(test_support::WriteFile(other.path() + "/only.txt", "only"));
  manager_->AddDirectoryProvider("http://tests/", www_, 5, "www");
  // Order 1 comes before order 5, although this provider is added later.
  manager_->AddDirectoryProvider("http://tests/", other.path(), 1, "other");
  // Same order as the www folder but added after it, so it must lose once "other" is gone.
  manager_->AddContentProvider("http://tests/page.html", "late", "text/plain",
                               5, "content");
  EXPECT_EQ("other", Fetch(manager_, "http://tests/page.html").body);
  // Missing in the first folder: the next provider answers.
  EXPECT_EQ("inner", Fetch(manager_, "http://tests/sub/a.txt").body);
  manager_->RemoveProviders("other");
  // Equal order: the one added first wins.
  EXPECT_EQ("<p>page</p>", Fetch(manager_, "http://tests/page.html").body);
  // This file existed only in the removed folder, and the remaining providers have nothing for it.
  EXPECT_FALSE(Fetch(manager_, "http://tests/only.txt").answered);
  manager_->RemoveAllProviders();
  EXPECT_FALSE(Fetch(manager_, "http://tests/page.html").answered);
}

TEST_F(ResourceManagerTest, ContentProviderAnswersItsUrlOnly) {
  manager_->AddContentProvider("http://tests/data.json", "{\"a\":1}",
                               "application/json", 0, "data");
  // The query is ignored when the URL is compared, so "?t=5" still matches.
  const Fetched data = Fetch(manager_, "http://tests/data.json?t=5");
  ASSERT_TRUE(data.answered);
  EXPECT_EQ(200, data.status);
  EXPECT_EQ("application/json", data.mime_type);
  EXPECT_EQ("{\"a\":1}", data.body);
  // The rest of the URL has to match exactly; a content provider does not treat its URL as a
  // prefix.
  EXPECT_FALSE(Fetch(manager_, "http://tests/data.jsonx").answered);
  EXPECT_FALSE(Fetch(manager_, "http://tests/").answered);
}

// The type comes from the name alone, as every file holds the same "x". "B.PNG" shows that case
// does not matter, and unknown or missing extensions fall back to a general binary type.
TEST_F(ResourceManagerTest, MimeTypesFollowTheExtension) {
  struct Case {
    const char* name;
    const char* mime_type;
  };
  const Case kCases[] = {
      {"a.html", "text/html"},
      {"a.htm", "text/html"},
      {"a.js", "text/javascript"},
      {"a.css", "text/css"},
      {"a.png", "image/png"},
      {"B.PNG", "image/png"},
      {"a.jpg", "image/jpeg"},
      {"a.jpeg", "image/jpeg"},
      {"a.gif", "image/gif"},
      {"a.svg", "image/svg+xml"},
      {"a.json", "application/json"},
      {"a.woff2", "font/woff2"},
      {"a.woff", "font/woff"},
      {"a.txt", "text/plain"},
      {"a.unknown", "application/octet-stream"},
      {"noext", "application/octet-stream"},
  };
  manager_->AddDirectoryProvider("http://tests/", www_, 0, "www");
  for (const Case& c : kCases) {
    // The files are written after the provider was added, so the folder must be looked at when the
    // request comes in.
    ASSERT_TRUE(test_support::WriteFile(www_ + "/" + c.name, "x"));
    EXPECT_EQ(c.mime_type,
              Fetch(manager_, std::string("http://tests/") + c.name).mime_type)
        << c.name;
  }
}

}  // namespace
