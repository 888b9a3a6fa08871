// Background uploads against the fake storage on 127.0.0.1: the file goes
// out whole as the body, every outcome has its code, and a file that
// changes while it is sent is never passed off as sent.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "include/base/cef_bind.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/hang_up_server.h"
#include "tests/support/request_gate.h"
#include "tests/support/temp_home.h"
#include "tests/support/thread_result.h"
#include "transfer/tavri_curl.h"

namespace {

namespace fs = std::filesystem;
using client::tavri::TavriCurl;
using test_support::FakeHttpServer;
using test_support::FakeResponse;
using test_support::GeneratedBody;

constexpr int64_t kMiB = 1024 * 1024;
const char* const kHeaderLines[] = {
    "Part-Number: 1", "Content-Type: text/plain", "Connection: Keep-Alive"};

// A copy of one completion call in plain types, readable on the test's thread after the callback
// has returned. has_id is kept apart from id because GetInt gives 0 for a missing key too.
struct Report {
  std::string name;
  bool has_id = false;
  int id = 0;
  int code = 0;
  std::string msg;
};
using Reports = test_support::ThreadResults<Report>;

// With reports bound as the first argument, the remaining two match the callback AsyncUploadFile
// takes. The pointer is not owned, so the Reports object must outlive the upload.
void Record(Reports* reports,
            const CefString& name,
            const CefRefPtr<CefDictionaryValue>& result) {
  reports->Add({name.ToString(), result->HasKey("id"), result->GetInt("id"),
                result->GetInt("code"), result->GetString("msg").ToString()});
}

// Builds the dictionary AsyncUploadFile reads. The header list is set even when with_headers is
// false, because an absent header key is an error of its own (-300) while an empty list is
// accepted.
CefRefPtr<CefDictionaryValue> Params(const std::string& url,
                                     const std::string& path,
                                     int id,
                                     bool with_headers = true) {
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetString("url", url);
  params->SetString("filePath", path);
  params->SetInt("id", id);
  CefRefPtr<CefListValue> header = CefListValue::Create();
  if (with_headers) {
    // Using the current size as the index appends, so the lines land at 0, 1 and 2 and a test may
    // add its own at 3.
    for (const char* line : kHeaderLines)
      header->SetString(header->GetSize(), line);
  }
  params->SetList("header", header);
  params->SetInt("use_https", 1);
  return params;
}

// Starts the upload and waits for its report.
std::optional<Report> Upload(CefRefPtr<CefDictionaryValue> params,
                             long stall_timeout_s = 60) {
  // Declared before curl so that it is destroyed after it: the callback writes through a raw
  // pointer to this object.
  Reports reports;
  CefRefPtr<TavriCurl> curl(new TavriCurl());
  TavriCurl::Limits limits;
  limits.stall_timeout_s = stall_timeout_s;
  // The limits are set before the upload starts, so the transfer runs under them from its
  // beginning.
  curl->SetLimits(limits);
  curl->AsyncUploadFile(params, base::BindOnce(&Record, &reports));
  auto report = reports.Wait();
  curl = nullptr;  // joins: nothing more may come
  // The count is final once curl is released, so a second report would show here. Zero is let
  // through because a wait without a report already reaches the caller as an empty optional.
  EXPECT_LE(reports.values().size(), 1u);
  return report;
}

// Gives a visible marker for an absent header, which keeps it apart from a header sent with an
// empty value.
std::string HeaderValue(const test_support::RecordedRequest& request,
                        const std::string& name) {
  auto it = request.headers.find(name);
  return it == request.headers.end() ? std::string("(none)") : it->second;
}

TEST(TavriCurlUploadTest, SendsTheFileWholeAsTheBodyWithTheHeaderLines) {
  FakeHttpServer server;
  server.Route("/store", FakeResponse{200, "stored"});
  test_support::TempDir dir;
  const std::string path = dir.path() + "/回放 1.mp4";
  // The odd 3 bytes (2097155 in all) keep the size off any power-of-two buffer boundary, so the
  // last read is a partial one.
  const std::string content = GeneratedBody(2 * kMiB + 3);
  ASSERT_TRUE(test_support::WriteFile(path, content));

  for (const bool with_headers : {true, false}) {
    SCOPED_TRACE(with_headers ? "with header lines" : "no header lines");
    // Both rounds share the server, so each one checks for exactly one request more than before.
    const size_t before = server.requests().size();
    const auto report =
        Upload(Params(server.url("/store"), path, 7, with_headers));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->name, "onUploadFileComplete");
    EXPECT_EQ(report->code, 200);
    EXPECT_TRUE(report->has_id);
    EXPECT_EQ(report->id, 7);
    EXPECT_EQ(report->msg, "");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), before + 1);
    const auto& request = requests.back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body_size, static_cast<int64_t>(content.size()));
    // Compared inside EXPECT_TRUE so that a failure does not print two bodies of 2 MiB each.
    EXPECT_TRUE(request.body == content);
    EXPECT_EQ(HeaderValue(request, "Content-Length"),
              std::to_string(content.size()));
    EXPECT_EQ(HeaderValue(request, "Part-Number"),
              with_headers ? "1" : "(none)");
    if (with_headers) {
      EXPECT_EQ(HeaderValue(request, "Content-Type"), "text/plain");
    }
  }
}

// Pins down the result codes: an HTTP status is passed through as it is, -300 stands for a missing
// parameter, -301 for a path that cannot be sent as a file, and -303 for a transfer that failed.
// In the table only the -303 cases carry a message.
TEST(TavriCurlUploadTest, EveryOutcomeHasItsCode) {
  FakeHttpServer server;
  test_support::RequestGate silent;
  server.Route("/store", FakeResponse{200, ""});
  server.Route("/forbidden", FakeResponse{403, "no"});
  server.Route("/broken", FakeResponse{500, "oops"});
  server.Route("/silent", silent.Hold(FakeResponse{200, "late"}));
  server.Route("/moved",
               FakeResponse{307, "", "text/plain", {{"Location", "/store"}}});
  // 256 KiB is a quarter of the 1 MiB file, so the connection drops while most of the body is
  // still unsent.
  test_support::HangUpServer hang_up(256 * 1024);  // mid-body
  test_support::TempDir dir;
  const std::string file = dir.path() + "/rec.mp4";
  ASSERT_TRUE(test_support::WriteFile(file, GeneratedBody(kMiB)));
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string refused;
  {
    // The server ends with this block while its address is kept, which leaves a port where
    // connections are refused.
    FakeHttpServer gone;
    refused = gone.url("/store");
  }

  struct Case {
    const char* name;
    CefRefPtr<CefDictionaryValue> params;
    int code;
    bool has_id;
    bool has_msg;
  } cases[] = {
      {"completed", Params(server.url("/store"), file, 1), 200, true, false},
      // The storage's status is passed on, whatever it is.
      {"403", Params(server.url("/forbidden"), file, 2), 403, true, false},
      {"500", Params(server.url("/broken"), file, 3), 500, true, false},
      // A redirect gets the whole body again.
      {"redirected", Params(server.url("/moved"), file, 4), 200, true, false},
      {"missing file", Params(server.url("/store"), dir.path() + "/none", 5),
       -301, true, false},
      {"a folder", Params(server.url("/store"), dir.path(), 6), -301, true,
       false},
      // Never waits for a writer to appear.
      {"a FIFO", Params(server.url("/store"), fifo, 7), -301, true, false},
      {"refused", Params(refused, file, 8), -303, true, true},
      {"dropped mid-body", Params(hang_up.url("/store"), file, 9), -303, true,
       true},
      {"never answers", Params(server.url("/silent"), file, 10), -303, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One second instead of the helper's 60, so that the case that never answers ends quickly.
    const auto report = Upload(c.params, /*stall_timeout_s=*/1);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->code, c.code) << report->msg;
    EXPECT_EQ(report->has_id, c.has_id);
    EXPECT_EQ(report->id, c.params->GetInt("id"));
    EXPECT_EQ(!report->msg.empty(), c.has_msg) << report->msg;
  }
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().path, "/store");  // after the redirect
  // The full 1 MiB shows that the second send after the 307 started again from the beginning of
  // the file.
  EXPECT_EQ(requests.back().body_size, kMiB);

  // Without one of the four keys nothing is sent and no id is told.
  for (const char* key : {"url", "filePath", "id", "header"}) {
    SCOPED_TRACE(key);
    CefRefPtr<CefDictionaryValue> params =
        Params(server.url("/store"), file, 11);
    // use_https is not among the removed keys; these four are the ones whose absence gives -300.
    params->Remove(key);
    const size_t before = server.requests().size();
    const auto report = Upload(params);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->code, -300);
    EXPECT_FALSE(report->has_id);
    EXPECT_EQ(report->msg, "");
    EXPECT_EQ(server.requests().size(), before);
  }
}

TEST(TavriCurlUploadTest, AFileThatChangesSizeWhileSentFails) {
  // Large enough that the first bytes reach the storage long before the
  // last are read.
  constexpr int64_t kSize = 64 * kMiB;
  // Shrinking leaves 1 MiB of the announced 64, so the body cannot be completed. Growing adds a
  // single byte: all 64 MiB can still be read, and only a check of the file's size can tell that
  // it changed.
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
  } cases[] = {
      {"shrinks", [](const std::string& path) { fs::resize_file(path, kMiB); }},
      {"grows",
       [](const std::string& path) { fs::resize_file(path, kSize + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    const std::string file = dir.path() + "/rec.mp4";
    ASSERT_TRUE(test_support::WriteFile(file, GeneratedBody(kSize)));
    // Before the server, which may call the observer until it ends.
    std::atomic<bool> changed{false};
    FakeHttpServer server;
    // No check here looks at the content, so the 64 MiB need not be kept by the server.
    server.SetRecordedBodyLimit(0);
    server.Route("/store", FakeResponse{200, ""});
    server.ObserveBodies([&](const std::string&, int64_t) {
      // On the first bytes; the client is still reading the file.
      if (!changed.exchange(true))
        c.change(file);
      return true;
    });
    const auto report = Upload(Params(server.url("/store"), file, 3));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->code, -303);
    EXPECT_EQ(report->msg, "file size changed during upload");
    // The storage never got a whole body to keep.
    EXPECT_TRUE(server.requests().empty());
  }
}

TEST(TavriCurlUploadTest, ALengthAnnouncedForAnotherSizeSendsNothing) {
  // The caller read the size earlier; the file changed since.
  test_support::TempDir dir;
  const std::string file = dir.path() + "/rec.mp4";
  ASSERT_TRUE(test_support::WriteFile(file, "now longer than before"));
  FakeHttpServer server;
  server.Route("/store", FakeResponse{200, ""});
  CefRefPtr<CefDictionaryValue> params = Params(server.url("/store"), file, 5);
  // Index 3 is just past the three standard lines, so this adds a fourth. GetList refers to the
  // list inside params, so the change reaches the upload. The file holds 22 bytes against the
  // announced 5, and the mismatch has to be found before anything is sent.
  params->GetList("header")->SetString(3, "Content-Length: 5");
  const auto report = Upload(params);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->code, -303);
  EXPECT_EQ(report->msg, "file size changed during upload");
  EXPECT_TRUE(server.requests().empty());
}

TEST(TavriCurlUploadTest, StopEndsTheTransferAndItsThread) {
  test_support::TempDir dir;
  const std::string file = dir.path() + "/rec.mp4";
  ASSERT_TRUE(test_support::WriteFile(file, GeneratedBody(32 * kMiB)));
  FakeHttpServer server;
  server.SetRecordedBodyLimit(0);
  server.Route("/store", FakeResponse{200, ""});
  // The storage stops reading after the first bytes, until the end.
  test_support::RequestGate reading;
  FakeHttpServer::Handler wait = reading.Hold(FakeResponse{});
  // Shared: the server may call it again after the test's end.
  auto held = std::make_shared<std::atomic<bool>>(false);
  server.ObserveBodies([held, wait](const std::string&, int64_t) {
    // exchange returns the old value, so only the first call sees false and blocks on the gate;
    // later calls pass straight through.
    if (!held->exchange(true))
      wait(test_support::RecordedRequest{});
    return true;
  });

  Reports reports;
  // Started by hand and not through Upload, which would wait for a report before the transfer
  // could be stopped.
  CefRefPtr<TavriCurl> curl(new TavriCurl());
  curl->AsyncUploadFile(Params(server.url("/store"), file, 4),
                        base::BindOnce(&Record, &reports));
  // Once the observer is waiting, part of the body has arrived and the transfer is certainly under
  // way.
  ASSERT_TRUE(reading.WaitForWaiting(1));
  // The reports are read right after this without a wait, so the call must not return while the
  // upload thread could still report.
  curl->StopUploadingPPT();
  // The aborted transfer may report itself as failed; never as sent.
  const auto values = reports.values();
  ASSERT_LE(values.size(), 1u);
  if (!values.empty()) {
    EXPECT_EQ(values[0].code, -303);
  }
  // Releases the server's blocked observer. It comes after the checks so that the transfer cannot
  // have ended by completing normally.
  reading.Open();
}

}  // namespace
