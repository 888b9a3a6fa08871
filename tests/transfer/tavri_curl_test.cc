/*
 * Runs TavriCurl's blocking calls (multipart file upload, GET, JSON POST and the host probe)
 * against servers on the local machine. A case starts a server, builds a TavriCurl from an address
 * and form fields, makes the call and then reads back what the server recorded. Uploads, GETs and
 * POSTs go through OffUi onto a worker thread, while ResolveHost is called directly on the test's
 * thread. The returned bool and the recorded requests are checked separately, which tells a call
 * that was answered with an error from one that sent nothing.
 */
#include "transfer/tavri_curl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/fake_http_server.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/silent_listener.h"
#include "tests/support/temp_home.h"

namespace {

using client::tavri::TavriCurl;
using test_support::FakeHttpServer;
using test_support::FakeResponse;

// The one-shot requests refuse the UI thread (the test's main thread):
// they run on a worker, as their callers do.
bool OffUi(const std::function<bool()>& request) {
  bool result = false;
  std::thread worker([&] { result = request(); });
  // The join orders the worker's write to result before the read below, so a plain bool is enough.
  // It also keeps the locals captured by reference alive for as long as the worker runs.
  worker.join();
  return result;
}

// Nothing listens on port 1 of the loopback address: connections are refused.
const char kRefusedHost[] = "127.0.0.1:1";

TEST(TavriCurlUploadFileTest, SendsFieldsThenFileAsMultipartForm) {
  FakeHttpServer server;
  server.Route("/upload", FakeResponse{200, "ok"});
  test_support::TempDir dir;
  const std::string path = dir.path() + "/logs.zip";
  ASSERT_TRUE(test_support::WriteFile(path, std::string("PK\x03\x04 data", 9)));

  CefRefPtr<TavriCurl> curl(
      new TavriCurl(server.host() + "/upload",  // no scheme: sent over http
                    {{"partner_id", "12345678"},
                     {"user_number", "u1"},
                     {"room_number", ""}}));
  EXPECT_TRUE(OffUi([&] { return curl->UploadFile(path, "Filedata"); }));

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  const auto& parts = requests[0].parts;
  // Three fields and the file make four parts, so room_number has to arrive although its value is
  // empty. This is an ASSERT because the loop below indexes names, which has four entries, by part
  // number.
  ASSERT_EQ(parts.size(), 4u);
  // Parts go out in the order given, the file last.
  const char* names[] = {"partner_id", "user_number", "room_number",
                         "Filedata"};
  const char* values[] = {"12345678", "u1", ""};
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].name, names[i]);
    // values has three entries; index 3 is the file, whose content is checked in the next loop.
    if (i < 3) {
      EXPECT_EQ(parts[i].content, values[i]);
    }
  }
  for (const auto& part : parts) {
    if (part.name != "Filedata")
      continue;
    // Only the last component of the path is sent as the file name, not the temporary folder.
    EXPECT_EQ(part.filename, "logs.zip");
    EXPECT_EQ(part.content, std::string("PK\x03\x04 data", 9));
  }
}

TEST(TavriCurlUploadFileTest, FailsOnOtherStatusesMissingFilesAndRefusal) {
  FakeHttpServer server;
  server.Route("/upload", FakeResponse{403, "forbidden"});
  test_support::TempDir dir;
  const std::string path = dir.path() + "/a.zip";
  ASSERT_TRUE(test_support::WriteFile(path, "x"));

  CefRefPtr<TavriCurl> refused_status(new TavriCurl(server.url("/upload"), {}));
  EXPECT_FALSE(
      OffUi([&] { return refused_status->UploadFile(path, "Filedata"); }));
  // One recorded request shows that the false came from the 403 answer and not from a failed
  // connection.
  EXPECT_EQ(server.requests().size(), 1u);

  CefRefPtr<TavriCurl> missing(new TavriCurl(server.url("/upload"), {}));
  EXPECT_FALSE(OffUi([&] {
    return missing->UploadFile(dir.path() + "/missing.zip", "Filedata");
  }));
  EXPECT_EQ(server.requests().size(), 1u);  // nothing sent

  CefRefPtr<TavriCurl> unreachable(
      new TavriCurl(std::string(kRefusedHost) + "/upload", {}));
  EXPECT_FALSE(
      OffUi([&] { return unreachable->UploadFile(path, "Filedata"); }));
}

TEST(TavriCurlSendGetRequestTest, SendsAGetWithTheFieldsThenAnEmptyPart) {
  const TavriCurl::FormFields cases[] = {
      {},  // still a body: the empty part alone
      {{"url", "https%3A%2F%2Fa.example%2F"},
       {"user_number", "u1001"},
       {"user_role", ""}},
  };
  for (const TavriCurl::FormFields& fields : cases) {
    // A new server for each case keeps the expected request count at one.
    test_support::RawHttpServer server;
    CefRefPtr<TavriCurl> curl(
        new TavriCurl(server.host() + "/video/info?a=1&b=%2C", fields));
    EXPECT_TRUE(OffUi([&] { return curl->SendGetRequest(); }));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The target is compared in its raw form: %2C must reach the server still escaped, neither
    // decoded nor escaped a second time.
    EXPECT_EQ(requests[0].target, "/video/info?a=1&b=%2C");
    const auto& parts = requests[0].parts;
    // No fields give one part and three fields give four; the extra one is the empty closing part
    // checked after the loop.
    ASSERT_EQ(parts.size(), fields.size() + 1) << requests[0].body;
    size_t i = 0;
    for (const auto& [name, value] : fields) {
      EXPECT_EQ(parts[i].name, name);
      EXPECT_EQ(parts[i].content, value);
      ++i;
    }
    EXPECT_EQ(parts.back().name, "");
    EXPECT_EQ(parts.back().content, "");
  }
}

TEST(TavriCurlSendGetRequestTest, FailsOnOtherStatusesRefusalAndSilence) {
  test_support::RawHttpServer not_found(404);
  CefRefPtr<TavriCurl> answered(new TavriCurl(not_found.host() + "/x", {}));
  EXPECT_FALSE(OffUi([&] { return answered->SendGetRequest(); }));
  EXPECT_EQ(not_found.requests().size(), 1u);

  CefRefPtr<TavriCurl> refused(
      new TavriCurl(std::string(kRefusedHost) + "/x", {}));
  EXPECT_FALSE(OffUi([&] { return refused->SendGetRequest(); }));

  // Nobody waits for a report's answer: a host that never gives one is let
  // go after the time limit (5 s) instead of holding the sending thread.
  test_support::SilentListener silent;
  ASSERT_GT(silent.port(), 0);
  CefRefPtr<TavriCurl> unanswered(
      new TavriCurl("127.0.0.1:" + std::to_string(silent.port()) + "/x", {}));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(OffUi([&] { return unanswered->SendGetRequest(); }));
  // The bound is far above the 5 s limit so that a slow machine does not fail the test, yet a wait
  // without end does.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(TavriCurlSendPostRequestTest, SendsTheJsonTextAsTheWholeBody) {
  FakeHttpServer server;
  server.Route("/report", FakeResponse{200, "ok"});
  server.Route("/broken", FakeResponse{500, "oops"});
  // Escaped quotes and non-ASCII characters make any re-encoding on the way visible in the exact
  // body comparison.
  const std::string json = R"({"name":"课堂 \"1\"","ids":[1,2]})";

  CefRefPtr<TavriCurl> curl(
      new TavriCurl(server.host() + "/report", {{"data", json}}));
  EXPECT_TRUE(OffUi([&] { return curl->SendPostRequest(); }));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  // The body is the value of the data field alone; the field's name appears nowhere in it.
  EXPECT_EQ(requests[0].body, json);
  auto type = requests[0].headers.find("Content-Type");
  ASSERT_NE(type, requests[0].headers.end());
  EXPECT_EQ(type->second, "application/json");

  CefRefPtr<TavriCurl> refused_status(
      new TavriCurl(server.url("/broken"), {{"data", json}}));
  EXPECT_FALSE(OffUi([&] { return refused_status->SendPostRequest(); }));
  CefRefPtr<TavriCurl> unreachable(
      new TavriCurl(std::string(kRefusedHost) + "/report", {{"data", json}}));
  EXPECT_FALSE(OffUi([&] { return unreachable->SendPostRequest(); }));
}

TEST(TavriCurlResolveHostTest, TrueForAnyAnswerFalseWhenUnreachable) {
  FakeHttpServer server;  // answers 404 to everything
  CefRefPtr<TavriCurl> answering(new TavriCurl(server.host()));
  // A 404 still counts as reachable, because the probe asks only whether the host answers.
  EXPECT_TRUE(answering->ResolveHost());
  EXPECT_EQ(server.requests().size(), 1u);

  CefRefPtr<TavriCurl> refused(new TavriCurl(std::string(kRefusedHost)));
  EXPECT_FALSE(refused->ResolveHost());
}

}  // namespace
