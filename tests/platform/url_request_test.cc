// CefURLRequest against the fake HTTP server on 127.0.0.1, driven by the UI
// loop of the test's main thread. No display is needed: libsoup runs on the
// default main context. Name lookups go to a resolver installed for these
// tests that knows only local names, so no test sends a DNS query.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_request.h"
#include "include/cef_task.h"
#include "include/cef_urlrequest.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/ui_loop_watchdog.h"

// A resolver that answers "localhost" and IP literals and fails every other
// name, as an unknown host would.
struct _LocalOnlyResolver {
  // GObject casts between an instance and its parent type by address, so the parent must be the
  // first member.
  GResolver parent_instance;
};
G_DECLARE_FINAL_TYPE(LocalOnlyResolver,
                     local_only_resolver,
                     LOCAL_ONLY,
                     RESOLVER,
                     GResolver)
G_DEFINE_TYPE(LocalOnlyResolver, local_only_resolver, G_TYPE_RESOLVER)

namespace {

// Counts lookups through every entry point, failed ones included. SetUp resets it for each test.
// It is atomic because GResolver may be called from any thread.
std::atomic<int> g_lookups{0};

// All the lookup functions end here. The result is a list owned by the caller, or null with
// |error| set, as GResolver's contract requires.
GList* LocalLookup(const char* hostname, GError** error) {
  ++g_lookups;
  if (g_ascii_strcasecmp(hostname, "localhost") == 0)
    hostname = "127.0.0.1";
  // Parses IP literals only and returns null for a host name, so any name but "localhost" takes
  // the error path without leaving the process.
  GInetAddress* address = g_inet_address_new_from_string(hostname);
  if (!address) {
    g_set_error(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND,
                "unknown host");
    return nullptr;
  }
  // The list takes over the address reference; g_resolver_free_addresses later releases both the
  // list and its addresses.
  return g_list_append(nullptr, address);
}

GList* LookupWithFlags(GResolver*,
                       const char* hostname,
                       GResolverNameLookupFlags,
                       GCancellable*,
                       GError** error) {
  return LocalLookup(hostname, error);
}

GList* Lookup(GResolver*, const char* hostname, GCancellable*, GError** error) {
  return LocalLookup(hostname, error);
}

// The answer is known before this returns, but GTask defers the callback to a later main loop
// iteration when a task returns in the iteration that created it. Callers therefore still see an
// asynchronous lookup.
void LookupAsyncWithFlags(GResolver* resolver,
                          const char* hostname,
                          GResolverNameLookupFlags,
                          GCancellable* cancellable,
                          GAsyncReadyCallback callback,
                          gpointer data) {
  GTask* task = g_task_new(resolver, cancellable, callback, data);
  GError* error = nullptr;
  GList* addresses = LocalLookup(hostname, &error);
  if (addresses) {
    // The task now owns the list. The destroy function frees it if the result is never collected,
    // for example after a cancellation.
    g_task_return_pointer(
        task, addresses,
        reinterpret_cast<GDestroyNotify>(g_resolver_free_addresses));
  } else {
    // The task takes ownership of the error, so it must not be freed here.
    g_task_return_error(task, error);
  }
  // Drops only the creation reference; GTask holds its own until the callback has run.
  g_object_unref(task);
}

void LookupAsync(GResolver* resolver,
                 const char* hostname,
                 GCancellable* cancellable,
                 GAsyncReadyCallback callback,
                 gpointer data) {
  LookupAsyncWithFlags(resolver, hostname, G_RESOLVER_NAME_LOOKUP_FLAGS_DEFAULT,
                       cancellable, callback, data);
}

// Serves both asynchronous variants, since both produce the same kind of GTask. Propagating the
// pointer hands the list to the caller, or moves the task's error into |error| and returns null.
GList* LookupFinish(GResolver*, GAsyncResult* result, GError** error) {
  return static_cast<GList*>(g_task_propagate_pointer(G_TASK(result), error));
}

}  // namespace

// GResolver has separate entry points for lookups with and without flags, and GIO's connection
// code can use either, so both sets are overridden. The flags are ignored: a lookup of "localhost"
// limited to IPv6 still yields 127.0.0.1.
static void local_only_resolver_class_init(LocalOnlyResolverClass* klass) {
  GResolverClass* resolver = G_RESOLVER_CLASS(klass);
  resolver->lookup_by_name = Lookup;
  resolver->lookup_by_name_async = LookupAsync;
  resolver->lookup_by_name_finish = LookupFinish;
  resolver->lookup_by_name_with_flags = LookupWithFlags;
  resolver->lookup_by_name_with_flags_async = LookupAsyncWithFlags;
  resolver->lookup_by_name_with_flags_finish = LookupFinish;
}

static void local_only_resolver_init(LocalOnlyResolver*) {}

namespace {

using test_support::FakeHttpServer;
using test_support::FakeResponse;
using test_support::RecordedRequest;

// The arguments of one GetAuthCredentials call, kept for checking after the loop ends.
// GetAuthCredentials fills it by position, so the field order must match the order used there.
struct AuthChallenge {
  bool is_proxy = false;
  std::string host;
  int port = 0;
  std::string realm;
  std::string scheme;
};

// Records everything a request reports; quits the UI loop on completion.
class RecordingClient : public CefURLRequestClient {
 public:
  using AuthAnswer =
      std::function<bool(int attempt, CefRefPtr<CefAuthCallback> callback)>;

  // Copies the outcome as the request reports it at this moment, so tests can compare it with what
  // the request object says later. Quitting the loop here is what lets the test's
  // CefRunMessageLoop call return.
  void OnRequestComplete(CefRefPtr<CefURLRequest> request) override {
    NoteThread();
    ++completions;
    status = request->GetRequestStatus();
    error = request->GetRequestError();
    response = request->GetResponse();
    CefQuitMessageLoop();
  }
  void OnUploadProgress(CefRefPtr<CefURLRequest> request,
                        int64_t current,
                        int64_t total) override {
    NoteThread();
    upload_progress.emplace_back(current, total);
  }
  void OnDownloadProgress(CefRefPtr<CefURLRequest> request,
                          int64_t current,
                          int64_t total) override {
    NoteThread();
    download_progress.emplace_back(current, total);
  }
  void OnDownloadData(CefRefPtr<CefURLRequest> request,
                      const void* data,
                      size_t data_length) override {
    NoteThread();
    ++chunks;
    // The bytes are appended by length, so zero bytes in binary bodies are kept.
    body.append(static_cast<const char*>(data), data_length);
    // Cancels from inside the data callback, so the request has to cope with being cancelled while
    // it is delivering.
    if (cancel_on_first_data)
      request->Cancel();
  }
  bool GetAuthCredentials(bool isProxy,
                          const CefString& host,
                          int port,
                          const CefString& realm,
                          const CefString& scheme,
                          CefRefPtr<CefAuthCallback> callback) override {
    NoteThread();
    challenges.push_back(
        {isProxy, host.ToString(), port, realm.ToString(), scheme.ToString()});
    // The challenge is recorded first, so the attempt number starts at 1. With no auth_answer set
    // the result is false, which declines the challenge.
    return auth_answer &&
           auth_answer(static_cast<int>(challenges.size()), callback);
  }

  // Set this and auth_answer before starting the request; the callbacks read them while the loop
  // runs.
  bool cancel_on_first_data = false;
  AuthAnswer auth_answer;

  int completions = 0;
  int chunks = 0;
  // Stays true once any callback has arrived off the UI thread, so one check at the end covers the
  // whole request.
  bool off_ui_thread = false;
  cef_urlrequest_status_t status = UR_UNKNOWN;
  // Starts as ERR_NONE, the same value a successful request reports, so this field alone does not
  // show that a request completed; status and completions do.
  cef_errorcode_t error = ERR_NONE;
  // Stays null when the request fails before a response arrives.
  CefRefPtr<CefResponse> response;
  std::string body;
  std::vector<std::pair<int64_t, int64_t>> upload_progress;
  std::vector<std::pair<int64_t, int64_t>> download_progress;
  std::vector<AuthChallenge> challenges;

 private:
  // Each callback calls this first. It records instead of asserting, so the test itself decides
  // when to check.
  void NoteThread() {
    if (!CefCurrentlyOn(TID_UI))
      off_ui_thread = true;
  }

  IMPLEMENT_REFCOUNTING(RecordingClient);
};

CefRefPtr<CefRequest> MakeRequest(const std::string& url) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  // The session is shared by the whole process; without this, an idle
  // kept-alive connection holds each test's server open at its end.
  request->SetHeaderByName("Connection", "close", true);
  return request;
}

CefRefPtr<CefPostDataElement> BytesElement(const std::string& bytes) {
  CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
  element->SetToBytes(bytes.size(), bytes.data());
  return element;
}

// Compares names without regard to case, as HTTP does, and returns the first match. A missing
// header and an empty one both give an empty string.
std::string Header(const RecordedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (g_ascii_strcasecmp(key.c_str(), name.c_str()) == 0)
      return value;
  }
  return std::string();
}

// A body whose every position holds a known byte, so reordering shows.
std::string PatternBody(size_t size) {
  // The i / 251 term breaks the repeat that i * 7 alone would have every 256 bytes. Position 256
  // holds (1792 + 1) % 256 = 1 while position 0 holds 0, so blocks of 256 bytes that swap places
  // are noticed.
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i)
    body[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return body;
}

// Gives each test its own server and a resolver limited to local names. Run drives one request to
// completion on the UI loop; tests that must create the request differently repeat its steps
// themselves.
class UrlRequestTest : public testing::Test {
 protected:
  // GIO picks its default proxy resolver on first use and keeps it, so the variable has to be set
  // before any request. A value already in the environment wins.
  static void SetUpTestSuite() {
    // The fixed direct resolver: no proxy lookups (nor WPAD) in tests.
    setenv("GIO_USE_PROXY_RESOLVER", "dummy", /*overwrite=*/0);
  }

  // g_resolver_get_default returns a new reference, which is held until TearDown.
  // g_resolver_set_default takes its own reference to the local resolver, so the one from
  // g_object_new can be dropped at once.
  void SetUp() override {
    previous_resolver_ = g_resolver_get_default();
    GResolver* local =
        G_RESOLVER(g_object_new(local_only_resolver_get_type(), nullptr));
    g_resolver_set_default(local);
    g_object_unref(local);
    g_lookups = 0;
  }

  // The default resolver belongs to the whole process, so it is put back before the saved
  // reference is released.
  void TearDown() override {
    g_resolver_set_default(previous_resolver_);
    g_object_unref(previous_resolver_);
  }

  // Starts |request| and runs the UI loop until it completes, then a little
  // longer so that a second completion would be seen.
  CefRefPtr<CefURLRequest> Run(CefRefPtr<CefRequest> request,
                               CefRefPtr<RecordingClient> client) {
    // Created before the request so that it covers the start as well as the loop. Checking fired()
    // after the loop returns tells a timeout from a completion.
    test_support::UiLoopWatchdog watchdog;
    CefRefPtr<CefURLRequest> url_request =
        CefURLRequest::Create(request, client, nullptr);
    CefRunMessageLoop();
    EXPECT_FALSE(watchdog.fired()) << "the request never completed";
    Drain();
    return url_request;
  }

  // Gives queued work a chance to run without waiting for anything in particular. The fixed count
  // means it ends even if work keeps arriving.
  static void Drain() {
    for (int i = 0; i < 50; ++i)
      CefDoMessageLoopWork();
  }

  // gtest builds a new fixture for each test, so recorded requests and routes do not carry over.
  // As a member, the server exists before SetUp and outlives TearDown.
  FakeHttpServer server_;

 private:
  // An owned reference between SetUp and TearDown.
  GResolver* previous_resolver_ = nullptr;
};

TEST_F(UrlRequestTest, GetSendsHeadersAndReportsTheResponse) {
  FakeResponse reply;
  reply.body = "hello there";
  reply.content_type = "text/plain; charset=utf-8";
  reply.headers = {{"X-Reply", "r1"}};
  server_.Route("/hello", reply);

  CefRefPtr<CefRequest> request = MakeRequest(server_.url("/hello"));
  request->SetHeaderByName("X-Test", "abc", true);
  CefRefPtr<RecordingClient> client = new RecordingClient;
  CefRefPtr<CefURLRequest> url_request = Run(request, client);

  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].method, "GET");
  EXPECT_EQ(Header(server_.requests()[0], "X-Test"), "abc");

  EXPECT_EQ(client->completions, 1);
  EXPECT_FALSE(client->off_ui_thread);
  EXPECT_EQ(client->status, UR_SUCCESS);
  EXPECT_EQ(client->error, ERR_NONE);
  EXPECT_EQ(client->body, "hello there");
  ASSERT_TRUE(client->response);
  EXPECT_EQ(client->response->GetStatus(), 200);
  EXPECT_EQ(client->response->GetStatusText().ToString(), "OK");
  // The Content-Type value is split: the part before the semicolon becomes the MIME type and the
  // charset parameter is reported separately.
  EXPECT_EQ(client->response->GetMimeType().ToString(), "text/plain");
  EXPECT_EQ(client->response->GetCharset().ToString(), "utf-8");
  // Asked for in lower case although the server sent "X-Reply", so response headers must be found
  // whatever their case.
  EXPECT_EQ(client->response->GetHeaderByName("x-reply").ToString(), "r1");
  EXPECT_EQ(client->response->GetURL().ToString(), server_.url("/hello"));
  ASSERT_FALSE(client->download_progress.empty());
  // "hello there" is 11 bytes, and progress counts the bytes handed to the client.
  EXPECT_EQ(client->download_progress.back().first, 11);
  // The server compresses for libsoup, which inflates: the length on the
  // wire says nothing about the body the client gets.
  const bool encoded =
      !client->response->GetHeaderByName("Content-Encoding").empty();
  EXPECT_EQ(client->download_progress.back().second, encoded ? -1 : 11);
  // A request without a body must not report upload progress.
  EXPECT_TRUE(client->upload_progress.empty());

  EXPECT_TRUE(url_request->GetRequest()->IsReadOnly());
  EXPECT_EQ(url_request->GetRequest()->GetURL().ToString(),
            server_.url("/hello"));
  EXPECT_EQ(url_request->GetClient().get(), client.get());

  // Cancel after completion changes nothing and reports nothing.
  url_request->Cancel();
  Drain();
  EXPECT_EQ(url_request->GetRequestStatus(), UR_SUCCESS);
  EXPECT_EQ(client->completions, 1);
}

TEST_F(UrlRequestTest, BodiesReachTheServerWithMethodAndHeaders) {
  test_support::TempDir dir;
  const std::string file = dir.path() + "/part.txt";
  ASSERT_TRUE(test_support::WriteFile(file, "-from-file"));
  server_.Route("/submit", FakeResponse{200, "stored"});

  struct Case {
    const char* name;
    const char* method;  // null: left to the body ("POST")
    bool with_file;
    const char* expected_method;
    const char* expected_body;
  };
  const Case cases[] = {
      {"bytes", nullptr, false, "POST", "name=value&x=1"},
      {"bytes then file", "PUT", true, "PUT", "name=value&x=1-from-file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one server and its request list grows, so the check is for one more request
    // than before.
    const size_t before = server_.requests().size();
    CefRefPtr<CefPostData> body = CefPostData::Create();
    body->AddElement(BytesElement("name=value&x=1"));
    if (c.with_file) {
      CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
      element->SetToFile(file);
      body->AddElement(element);
    }
    CefRefPtr<CefRequest> request = MakeRequest(server_.url("/submit"));
    // Leaving the method unset in the first case shows that adding a body alone turns the request
    // into a POST.
    if (c.method)
      request->SetMethod(c.method);
    request->SetPostData(body);
    request->SetHeaderByName("Content-Type",
                             "application/x-www-form-urlencoded", true);
    CefRefPtr<RecordingClient> client = new RecordingClient;
    Run(request, client);

    ASSERT_EQ(server_.requests().size(), before + 1);
    // Copied, so the checks below work on a fixed record and not on the server's list.
    const RecordedRequest seen = server_.requests().back();
    EXPECT_EQ(seen.method, c.expected_method);
    EXPECT_EQ(seen.body, c.expected_body);
    EXPECT_EQ(Header(seen, "Content-Type"),
              "application/x-www-form-urlencoded");
    EXPECT_EQ(client->status, UR_SUCCESS);
    EXPECT_EQ(client->body, "stored");
    const auto size = static_cast<int64_t>(std::string(c.expected_body).size());
    // One report covers the whole upload, with current equal to total: 14 bytes for the first
    // case, and 24 when the 10 bytes of the file follow.
    ASSERT_EQ(client->upload_progress.size(), 1u);
    EXPECT_EQ(client->upload_progress[0], std::make_pair(size, size));
  }
}

// UR_SUCCESS means that the exchange finished, not that the server agreed. A 404 or 500 therefore
// arrives with ERR_NONE, its status in the response and its body delivered as usual. "/missing"
// has no route, so the server's own 404 answers it.
TEST_F(UrlRequestTest, HttpErrorStatusesAreCompletedExchanges) {
  server_.Route("/broken", FakeResponse{500, "server trouble"});
  struct Case {
    const char* path;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"/missing", 404, "not found"},
      {"/broken", 500, "server trouble"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CefRefPtr<RecordingClient> client = new RecordingClient;
    Run(MakeRequest(server_.url(c.path)), client);
    EXPECT_EQ(client->status, UR_SUCCESS);
    EXPECT_EQ(client->error, ERR_NONE);
    ASSERT_TRUE(client->response);
    EXPECT_EQ(client->response->GetStatus(), c.status);
    EXPECT_EQ(client->body, c.body);
    EXPECT_EQ(client->completions, 1);
  }
}

TEST_F(UrlRequestTest, LargeBodyArrivesWholeAndInOrder) {
  const std::string large = PatternBody(1024 * 1024);
  server_.Route("/large", FakeResponse{200, large, "application/octet-stream"});
  CefRefPtr<RecordingClient> client = new RecordingClient;
  Run(MakeRequest(server_.url("/large")), client);

  EXPECT_EQ(client->status, UR_SUCCESS);
  EXPECT_EQ(client->body.size(), large.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both megabyte strings on failure.
  EXPECT_TRUE(client->body == large) << "bytes lost or out of order";
  // The order and progress checks mean little unless the body arrives in several pieces.
  EXPECT_GT(client->chunks, 1);
  // Each piece of data comes with exactly one progress report.
  ASSERT_EQ(client->download_progress.size(),
            static_cast<size_t>(client->chunks));
  const bool encoded =
      !client->response->GetHeaderByName("Content-Encoding").empty();
  const int64_t expected_total =
      encoded ? -1 : static_cast<int64_t>(large.size());
  int64_t last = 0;
  for (const auto& [current, total] : client->download_progress) {
    // The count is cumulative and must grow strictly, so a repeated report or one for an empty
    // piece fails. The last value must be the full 1048576 bytes.
    EXPECT_GT(current, last);
    EXPECT_EQ(total, expected_total);
    last = current;
  }
  EXPECT_EQ(last, static_cast<int64_t>(large.size()));
}

TEST_F(UrlRequestTest, FailuresCarryTheirNetworkError) {
  struct Case {
    const char* name;
    std::string url;
    cef_errorcode_t error;
  };
  // The refused case relies on nothing listening on port 1. The ".invalid" domain is reserved and
  // never exists in real DNS. The last two cases are rejected for the URL itself, yet must still
  // complete through the loop like the network failures.
  const Case cases[] = {
      {"refused", "http://127.0.0.1:1/", ERR_CONNECTION_REFUSED},
      {"unknown host", "http://no-such-host.invalid/", ERR_NAME_NOT_RESOLVED},
      {"not a URL", "not a url", ERR_INVALID_URL},
      {"other scheme", "ftp://127.0.0.1/file", ERR_UNKNOWN_URL_SCHEME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<RecordingClient> client = new RecordingClient;
    CefRefPtr<CefURLRequest> url_request = Run(MakeRequest(c.url), client);
    EXPECT_EQ(client->status, UR_FAILED);
    EXPECT_EQ(client->error, c.error);
    EXPECT_EQ(url_request->GetRequestError(), c.error);
    // No response headers ever arrived, so there is no response object, unlike with an HTTP error
    // status.
    EXPECT_FALSE(client->response);
    EXPECT_EQ(client->completions, 1);
    EXPECT_FALSE(client->off_ui_thread);
  }
  // The unknown name was asked of the test's resolver, not of DNS.
  EXPECT_GE(g_lookups.load(), 1);
}

TEST_F(UrlRequestTest, RequestsThatWouldChangeShapeOnTheWireAreRefused) {
  struct Case {
    const char* name;
    const char* method;
    const char* header_name;
    const char* header_value;
    cef_errorcode_t error;
  };
  // Written out unchanged, the space would end the method early, the line break would start a
  // second header, and "X-A: b" with value "1" would read as header X-A with value "b: 1".
  const Case cases[] = {
      {"method with a space", "GET /x", "X-A", "1", ERR_METHOD_NOT_SUPPORTED},
      {"line break in a value", "GET", "X-A", "1\r\nX-Injected: 2",
       ERR_INVALID_ARGUMENT},
      {"colon in a name", "GET", "X-A: b", "1", ERR_INVALID_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<CefRequest> request = MakeRequest(server_.url("/any"));
    request->SetMethod(c.method);
    request->SetHeaderByName(c.header_name, c.header_value, true);
    CefRefPtr<RecordingClient> client = new RecordingClient;
    Run(request, client);
    EXPECT_EQ(client->status, UR_FAILED);
    EXPECT_EQ(client->error, c.error);
  }
  // The refusal comes before anything is sent; an error reported after the request went out would
  // fail here.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UrlRequestTest, CancelMidDownloadCompletesOnceAsCanceled) {
  server_.Route("/large", FakeResponse{200, PatternBody(1024 * 1024)});
  CefRefPtr<RecordingClient> client = new RecordingClient;
  client->cancel_on_first_data = true;
  CefRefPtr<CefURLRequest> url_request =
      Run(MakeRequest(server_.url("/large")), client);

  EXPECT_EQ(client->status, UR_CANCELED);
  EXPECT_EQ(client->error, ERR_ABORTED);
  EXPECT_EQ(client->completions, 1);
  // The body is a megabyte, so more data is normally still to come; none of it may be delivered
  // after the cancel.
  EXPECT_EQ(client->chunks, 1);
  EXPECT_LT(client->body.size(), size_t{1024 * 1024});
  // The headers had arrived, so the response stays available.
  ASSERT_TRUE(url_request->GetResponse());
  EXPECT_EQ(url_request->GetResponse()->GetStatus(), 200);
}

TEST_F(UrlRequestTest, CreatedOffTheUiThreadFailsAtOnce) {
  server_.Route("/hello", FakeResponse{200, "hi"});
  CefRefPtr<RecordingClient> client = new RecordingClient;
  cef_urlrequest_status_t status_at_once = UR_UNKNOWN;
  cef_errorcode_t error_at_once = ERR_NONE;
  test_support::UiLoopWatchdog watchdog;
  std::thread worker([&] {
    CefRefPtr<CefURLRequest> request = CefURLRequest::Create(
        MakeRequest(server_.url("/hello")), client, nullptr);
    // Read on the worker straight after Create, so the failure must already be set when Create
    // returns. The completion callback is separate and still has to reach the client on the UI
    // thread.
    status_at_once = request->GetRequestStatus();
    error_at_once = request->GetRequestError();
  });
  // Joining first makes the worker's writes to the two locals visible here and ensures that Create
  // has returned before the loop starts.
  worker.join();
  CefRunMessageLoop();
  EXPECT_FALSE(watchdog.fired());
  Drain();

  EXPECT_EQ(status_at_once, UR_FAILED);
  EXPECT_EQ(error_at_once, ERR_FAILED);
  EXPECT_EQ(client->completions, 1);
  EXPECT_FALSE(client->off_ui_thread);
  // The route exists, so an empty list shows that the request was never sent, not that the server
  // turned it down.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UrlRequestTest, RequestDroppedByItsCallerStillCompletes) {
  server_.Route("/large", FakeResponse{200, PatternBody(256 * 1024)});
  CefRefPtr<RecordingClient> client = new RecordingClient;
  test_support::UiLoopWatchdog watchdog;
  // The returned reference is discarded and so released at the end of this statement. Run cannot
  // be used here because it keeps the reference until the loop ends. The request must stay alive
  // on its own until all 262144 bytes and the completion are delivered.
  CefURLRequest::Create(MakeRequest(server_.url("/large")), client, nullptr);
  CefRunMessageLoop();
  EXPECT_FALSE(watchdog.fired());
  Drain();
  EXPECT_EQ(client->completions, 1);
  EXPECT_EQ(client->status, UR_SUCCESS);
  EXPECT_EQ(client->body.size(), size_t{256 * 1024});
}

class AuthTest : public UrlRequestTest {
 protected:
  void SetUp() override {
    // The base set-up installs the local resolver; without this call TearDown would restore a null
    // one.
    UrlRequestTest::SetUp();
    // "user:pass" in Basic form.
    server_.Route("/vault", [](const RecordedRequest& request) {
      if (Header(request, "Authorization") == "Basic dXNlcjpwYXNz")
        return FakeResponse{200, "welcome"};
      FakeResponse challenge{401, "who are you"};
      challenge.headers = {{"WWW-Authenticate", "Basic realm=\"vault\""}};
      return challenge;
    });
  }
};

TEST_F(AuthTest, CredentialsFromTheClientAnswerTheChallenge) {
  CefRefPtr<RecordingClient> client = new RecordingClient;
  // Answered later from a posted task, as a client asking a user would.
  client->auth_answer = [](int, CefRefPtr<CefAuthCallback> callback) {
    // GetAuthCredentials returns true before the answer exists, which promises one later. The
    // bound task holds a reference to the callback, keeping it alive until Continue is called.
    CefPostTask(TID_UI, base::BindOnce(
                            [](CefRefPtr<CefAuthCallback> answer) {
                              answer->Continue("user", "pass");
                            },
                            callback));
    return true;
  };
  Run(MakeRequest(server_.url("/vault")), client);

  EXPECT_EQ(client->status, UR_SUCCESS);
  ASSERT_TRUE(client->response);
  EXPECT_EQ(client->response->GetStatus(), 200);
  EXPECT_EQ(client->body, "welcome");
  // A single challenge shows that the retry with credentials was accepted; the first 401 is not
  // reported as the result.
  ASSERT_EQ(client->challenges.size(), 1u);
  const AuthChallenge& challenge = client->challenges[0];
  EXPECT_FALSE(challenge.is_proxy);
  EXPECT_EQ(challenge.host, "127.0.0.1");
  EXPECT_EQ(challenge.port, server_.port());
  EXPECT_EQ(challenge.realm, "vault");
  EXPECT_EQ(challenge.scheme, "Basic");
  EXPECT_FALSE(client->off_ui_thread);
}

TEST_F(AuthTest, RefusedOrWrongCredentialsEndWithTheChallenge) {
  struct Case {
    const char* name;
    RecordingClient::AuthAnswer answer;
    size_t challenges;
  };
  // Returning false declines at once. Returning true and releasing the callback unanswered, as in
  // "dropped", must end the same way and not leave the request waiting. In the last case the wrong
  // password earns a second 401, so the client is asked again with attempt 2 and then cancels.
  const Case cases[] = {
      {"declined", [](int, CefRefPtr<CefAuthCallback>) { return false; }, 1},
      {"cancelled",
       [](int, CefRefPtr<CefAuthCallback> callback) {
         callback->Cancel();
         return true;
       },
       1},
      {"dropped", [](int, CefRefPtr<CefAuthCallback>) { return true; }, 1},
      {"wrong, then cancelled",
       [](int attempt, CefRefPtr<CefAuthCallback> callback) {
         if (attempt == 1)
           callback->Continue("user", "wrong");
         else
           callback->Cancel();
         return true;
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<RecordingClient> client = new RecordingClient;
    client->auth_answer = c.answer;
    Run(MakeRequest(server_.url("/vault")), client);
    EXPECT_EQ(client->status, UR_SUCCESS);
    ASSERT_TRUE(client->response);
    EXPECT_EQ(client->response->GetStatus(), 401);
    // The 401 page is the final response and its body arrives once. In the two-challenge case, the
    // body of the first 401 must not be added in front.
    EXPECT_EQ(client->body, "who are you");
    EXPECT_EQ(client->challenges.size(), c.challenges);
    EXPECT_EQ(client->completions, 1);
  }
}

}  // namespace
