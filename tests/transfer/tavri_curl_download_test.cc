// Background downloads against the fake service on 127.0.0.1: a file takes
// its name only once it is whole, and whatever goes wrong (the service, the
// network, the disk, a stop) leaves nothing in the target folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "include/base/cef_bind.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/request_gate.h"
#include "tests/support/scoped_tmpfs.h"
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

// The arguments of one completion callback. On success the result is the path of the file; on
// failure it is the URL, except for a size mismatch, which gives the path the file would have had.
struct Outcome {
  cef_urlrequest_status_t status = UR_UNKNOWN;
  std::string result;
  std::string error;
};
using Outcomes = test_support::ThreadResults<Outcome>;

// Holds a raw pointer to the test's store, so the store must outlive the download. The tests
// declare it before the TavriCurl, which is therefore released first.
void Record(Outcomes* outcomes,
            cef_urlrequest_status_t status,
            const CefString& result,
            const CefString& error) {
  outcomes->Add({status, result.ToString(), error.ToString()});
}

// Only builds the object; nothing is requested until StartDownload. An empty name means that the
// name is taken from the URL.
CefRefPtr<TavriCurl> NewDownload(Outcomes* outcomes,
                                 const std::string& url,
                                 const std::string& name,
                                 const std::string& folder) {
  return new TavriCurl(base::BindOnce(&Record, outcomes), url, name, folder);
}

// Every name in |folder|, hidden ones too.
std::set<std::string> Listing(const std::string& folder) {
  // Looks at one level only. Hidden names matter because a partial file has one. A folder that
  // cannot be opened gives an empty set.
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    names.insert(entry.path().filename().string());
  return names;
}

// Short limits, so that a silent service fails the test quickly.
TavriCurl::Limits QuickLimits() {
  // The one-second stall limit is what ends a service that accepts the request and then stays
  // silent. The connect limit covers only the time until the connection stands.
  TavriCurl::Limits limits;
  limits.connect_timeout_ms = 5000;
  limits.stall_timeout_s = 1;
  return limits;
}

TEST(TavriCurlDownloadTest, NameComesFromTheUrlWhenNoneIsGiven) {
  struct Case {
    const char* url;
    const char* file_name;
    const char* stored;
  } cases[] = {
      // Decoded, without the query.
      {"http://h.example/dir/a%20b.pdf?token=1&x=2", "", "a b.pdf"},
      {"http://h.example/%E8%AF%BE%E4%BB%B6.pptx", "", "课件.pptx"},
      // An encoded separator stays encoded: never a folder.
      {"http://h.example/a%2Fb.txt", "", "a%2Fb.txt"},
      {"no-slash", "", "no-slash"},
      {"http://h.example/dir/file.bin", "given.txt", "given.txt"},
  };
  for (const Case& c : cases) {
    Outcomes unused;
    // These downloads are not started, so the name must be settled at construction, and "/d" need
    // not exist.
    CefRefPtr<TavriCurl> curl = NewDownload(&unused, c.url, c.file_name, "/d");
    EXPECT_EQ(curl->GetFileName().ToString(), c.stored) << c.url;
    // Working out the name must leave the URL as given, query and escapes included, since that is
    // what gets requested.
    EXPECT_EQ(curl->GetUrl().ToString(), c.url);
  }

  // The same rule through a real transfer: the request carries "%20" and a query, while the file
  // on disk is called "a b.pdf".
  FakeHttpServer server;
  server.Route("/dir/a b.pdf", FakeResponse{200, "pdf bytes"});
  test_support::TempDir dir;
  Outcomes outcomes;
  CefRefPtr<TavriCurl> curl =
      NewDownload(&outcomes, server.url("/dir/a%20b.pdf?v=3"), "", dir.path());
  curl->StartDownload();
  const auto outcome = outcomes.Wait();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, UR_SUCCESS) << outcome->error;
  EXPECT_EQ(outcome->result, dir.path() + "/a b.pdf");
  EXPECT_EQ(test_support::ReadFile(dir.path() + "/a b.pdf"), "pdf bytes");
}

TEST(TavriCurlDownloadTest, ArrivesWholeUnderItsNameAndNothingElseStays) {
  FakeHttpServer server;
  // The odd 17 bytes keep the size from being a multiple of a usual buffer size, so the last piece
  // written is a short one.
  const int64_t size = 3 * kMiB + 17;
  server.Route("/big.bin", FakeResponse{.generated_size = size});
  // -1 stands for an unknown size and turns the comparison off; the second round gives the true
  // size, which must pass it.
  for (const int64_t expected : {int64_t{-1}, size}) {
    test_support::TempDir dir;
    Outcomes outcomes;
    CefRefPtr<TavriCurl> curl =
        NewDownload(&outcomes, server.url("/big.bin"), "copy.bin", dir.path());
    curl->SetExpectedSize(expected);
    curl->StartDownload();
    // The download may already be over when this line runs, so a recorded outcome counts as well
    // as a running thread.
    EXPECT_TRUE(curl->Downloading() || !outcomes.values().empty());
    const auto outcome = outcomes.Wait();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, UR_SUCCESS) << outcome->error;
    EXPECT_EQ(outcome->result, dir.path() + "/copy.bin");
    // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of 3 MiB each.
    EXPECT_TRUE(test_support::ReadFile(outcome->result) == GeneratedBody(size));
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"copy.bin"});
    // The thread has ended, and only once reported.
    curl->StopDownloading();
    // StopDownloading joins the thread even after a finished download. Counting the outcomes after
    // it rules out a second report that is still on its way.
    EXPECT_FALSE(curl->Downloading());
    EXPECT_EQ(outcomes.values().size(), 1u);
  }
}

TEST(TavriCurlDownloadTest, WhateverFailsLeavesNoFileBehind) {
  FakeHttpServer server;
  test_support::RequestGate silent;  // never lets a request through
  server.Route("/missing", FakeResponse{404, "no such file"});
  server.Route("/broken", FakeResponse{500, "internal error"});
  server.Route("/dropped",
               FakeResponse{.generated_size = 4 * kMiB, .drop_after = kMiB});
  server.Route("/stalled", FakeResponse{.generated_size = 4 * kMiB,
                                        .stall_after = 64 * 1024});
  server.Route("/silent", silent.Hold(FakeResponse{200, "late"}));
  server.Route("/short", FakeResponse{200, "12345"});
  std::string refused_url;
  {
    // The server is destroyed at the end of this block, so its address is valid but nobody listens
    // there any more.
    FakeHttpServer gone;
    refused_url = gone.url("/file");
  }

  struct Case {
    const char* name;
    std::string url;
    // With -1 the size is not compared. The one case that sets it expects 4 bytes and is served 5,
    // so a transfer that ends well still fails.
    int64_t expected_size;
    bool result_is_path;  // else the url
    // Only the start of the message is compared, because the text after it comes from curl and may
    // vary.
    const char* error_start;
  } cases[] = {
      // The error page is not the file: nothing is kept.
      {"404", server.url("/missing"), -1, false, ""},
      {"500", server.url("/broken"), -1, false, ""},
      {"connection closed mid-transfer", server.url("/dropped"), -1, false,
       "curl_easy_perform failed, "},
      {"stalls mid-transfer", server.url("/stalled"), -1, false,
       "curl_easy_perform failed, Timeout"},
      {"never answers", server.url("/silent"), -1, false,
       "curl_easy_perform failed, Timeout"},
      {"wrong size", server.url("/short"), 4, true, "file size mismatch"},
      {"connection refused", refused_url, -1, false,
       "curl_easy_perform failed, "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    Outcomes outcomes;
    CefRefPtr<TavriCurl> curl =
        NewDownload(&outcomes, c.url, "file.bin", dir.path());
    // The limits and the expected size are set before the start, so that they apply to the whole
    // transfer.
    curl->SetLimits(QuickLimits());
    curl->SetExpectedSize(c.expected_size);
    curl->StartDownload();
    const auto outcome = outcomes.Wait();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, UR_FAILED);
    EXPECT_EQ(outcome->result,
              c.result_is_path ? dir.path() + "/file.bin" : c.url);
    EXPECT_EQ(outcome->error.rfind(c.error_start, 0), 0u) << outcome->error;
    // An empty prefix matches any message, so the HTTP status cases need this second check that
    // the message really is empty.
    if (std::string(c.error_start).empty()) {
      EXPECT_EQ(outcome->error, "");
    }
    // Checked straight after the callback, without joining the thread, so the partial file has to
    // be removed before the callback runs.
    EXPECT_TRUE(Listing(dir.path()).empty());
  }
}

TEST(TavriCurlDownloadTest, NamesThatLeaveTheFolderAreRefused) {
  FakeHttpServer server;
  server.Route("/", FakeResponse{200, "x"});
  // These two routes would answer 200, so a failure in the URL cases comes from the name check and
  // not from the service.
  server.Route("/..", FakeResponse{200, "x"});
  test_support::TempDir parent;
  // The target lies inside a folder of its own, so a file written one level up would show in the
  // parent's listing.
  const std::string folder = parent.path() + "/target";
  ASSERT_TRUE(fs::create_directory(folder));
  // A name from the URL is judged after decoding: "%2E%2E" turns into ".." and is refused,
  // although the raw text looks like an ordinary name.
  struct Case {
    std::string url;
    const char* file_name;
  } cases[] = {
      {server.url("/file"), ".."},
      {server.url("/file"), "."},
      {server.url("/file"), "../outside.txt"},
      {server.url("/file"), "sub/inside.txt"},
      {server.url("/file"), "/etc/passwd"},
      // From the URL: nothing after the last '/', or a parent.
      {server.url("/"), ""},
      {server.url("/dir/%2E%2E"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " " + c.file_name);
    Outcomes outcomes;
    CefRefPtr<TavriCurl> curl =
        NewDownload(&outcomes, c.url, c.file_name, folder);
    curl->StartDownload();
    const auto outcome = outcomes.Wait();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, UR_FAILED);
    EXPECT_EQ(outcome->result, c.url);
    EXPECT_EQ(outcome->error, "invalid file name");
  }
  // The refusal comes before any connection: the service has seen no request from any of the
  // cases.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(Listing(parent.path()), std::set<std::string>{"target"});
  EXPECT_TRUE(Listing(folder).empty());
}

TEST(TavriCurlDownloadTest, ADiskThatRefusesTheWriteFailsTheDownload) {
  FakeHttpServer server;
  server.Route("/file", FakeResponse{.generated_size = kMiB});
  test_support::TempDir dir;
  // A folder that cannot exist: its parent is a regular file (refused for
  // root as well).
  ASSERT_TRUE(test_support::WriteFile(dir.path() + "/plain", "x"));
  Outcomes outcomes;
  CefRefPtr<TavriCurl> curl = NewDownload(&outcomes, server.url("/file"),
                                          "f.bin", dir.path() + "/plain/sub");
  curl->StartDownload();
  auto outcome = outcomes.Wait();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, UR_FAILED);
  // The partial file is created in the target folder itself, so a folder that cannot exist fails
  // at the open and no data is written.
  EXPECT_EQ(outcome->error, "open file failed");

  // A file system that fills up while the file arrives.
  const std::string small = dir.path() + "/small";
  ASSERT_TRUE(fs::create_directory(small));
  // Declared after the temporary folder and before the download, so it is destroyed once the
  // download has gone and while the folder still exists.
  test_support::ScopedTmpfs tmpfs;
  // Mounting can be refused, for instance without the rights for it. The skip then drops only this
  // second half; the checks above have already run.
  if (!tmpfs.Mount(small, "size=256k"))
    GTEST_SKIP() << "no small file system to fill: " << tmpfs.error();
  Outcomes full;
  CefRefPtr<TavriCurl> filling =
      NewDownload(&full, server.url("/file"), "f.bin", small);
  filling->StartDownload();
  outcome = full.Wait();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, UR_FAILED);
  // 1 MiB cannot fit into 256 KiB, but the disk may report that at different steps, so only the
  // word "failed" is required.
  EXPECT_NE(outcome->error.find("failed"), std::string::npos) << outcome->error;
  // The partial file must go even when the disk is full, or the space it took would stay lost.
  EXPECT_TRUE(Listing(small).empty());
}

TEST(TavriCurlDownloadTest, StopRemovesThePartialFileAndRunsNoCallback) {
  FakeHttpServer server;
  test_support::RequestGate silent;
  server.Route("/stalled", FakeResponse{.generated_size = 8 * kMiB,
                                        .stall_after = 256 * 1024});
  server.Route("/silent", silent.Hold(FakeResponse{200, "late"}));

  // Stopped after part of the body has reached the disk.
  test_support::TempDir dir;
  Outcomes outcomes;
  test_support::ThreadResults<int64_t> arrived;
  CefRefPtr<TavriCurl> curl =
      NewDownload(&outcomes, server.url("/stalled"), "big.bin", dir.path());
  curl->SetProgressCallback(base::BindRepeating(
      [](test_support::ThreadResults<int64_t>* arrived, int64_t done,
         int64_t total) {
        // The service stalls after exactly this many bytes, so the signal means that all it will
        // send has arrived and the download is now just waiting.
        if (done >= 256 * 1024)
          arrived->Add(done);
      },
      &arrived));
  curl->StartDownload();
  ASSERT_TRUE(arrived.Wait());
  // While the download runs, the data sits in the target folder under a hidden temporary name, and
  // the final name does not exist yet.
  const std::set<std::string> during = Listing(dir.path());
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during.begin()->rfind(".solvenda-", 0), 0u) << *during.begin();
  EXPECT_FALSE(fs::exists(dir.path() + "/big.bin"));
  curl->StopDownloading();
  EXPECT_FALSE(curl->Downloading());
  // The thread has ended by the time StopDownloading returns, so no callback can come later and an
  // empty store is conclusive.
  EXPECT_TRUE(outcomes.values().empty());
  EXPECT_TRUE(Listing(dir.path()).empty());

  // Stopped while the service has not answered at all.
  Outcomes waiting;
  CefRefPtr<TavriCurl> unanswered =
      NewDownload(&waiting, server.url("/silent"), "late.bin", dir.path());
  unanswered->StartDownload();
  // Once the request is held at the service, the stop meets a thread that waits for an answer, not
  // one that has yet to connect. No short limits are set here, so it is the stop that ends the
  // wait.
  ASSERT_TRUE(silent.WaitForWaiting(1));
  unanswered->StopDownloading();
  EXPECT_TRUE(waiting.values().empty());
  EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST(TavriCurlDownloadTest, ASecondStartWhileRunningStartsNothing) {
  FakeHttpServer server;
  test_support::RequestGate gate;
  server.Route("/file", gate.Hold(FakeResponse{200, "body"}));
  test_support::TempDir dir;
  Outcomes outcomes;
  CefRefPtr<TavriCurl> curl =
      NewDownload(&outcomes, server.url("/file"), "f.txt", dir.path());
  curl->StartDownload();
  ASSERT_TRUE(gate.WaitForWaiting(1));
  // The first request is still held, so this call meets a running download. It must neither start
  // a second thread nor disturb the first.
  curl->StartDownload();
  EXPECT_TRUE(curl->Downloading());
  gate.Open();
  const auto outcome = outcomes.Wait();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, UR_SUCCESS);
  curl->StopDownloading();  // joins
  // Read after the join, when a second transfer would have shown itself: one request and one
  // report for two starts.
  EXPECT_EQ(gate.arrived(), 1);
  EXPECT_EQ(outcomes.values().size(), 1u);
}

// An owner whose last reference the download's callback holds.
class Owner : public CefBaseRefCounted {
 public:
  explicit Owner(test_support::ThreadResults<bool>* gone) : gone_(gone) {}
  // Runs through a bound reference, so the Owner lives at least until this returns. It only notes
  // the status; the destructor passes it on.
  void Finished(cef_urlrequest_status_t status,
                const CefString& result,
                const CefString& error) {
    finished_ok_ = status == UR_SUCCESS;
  }
  // Closes a cycle: the Owner holds the download, whose callback holds the Owner. The callback is
  // bound once, so running it gives up that reference and breaks the cycle.
  CefRefPtr<TavriCurl> curl;

 private:
  // The signal comes after curl has been released, so a test woken by it knows that the Owner let
  // go of the download without blocking. A thread cannot join itself, which is the risk when this
  // runs on the download thread.
  ~Owner() override {
    curl = nullptr;  // may end the download object on its own thread
    gone_->Add(finished_ok_);
  }
  test_support::ThreadResults<bool>* gone_;
  bool finished_ok_ = false;
  IMPLEMENT_REFCOUNTING(Owner);
};

TEST(TavriCurlDownloadTest, TheLastReferenceMayGoWhileItRuns) {
  FakeHttpServer server;
  test_support::RequestGate gate;
  server.Route("/file", gate.Hold(FakeResponse{200, "body"}));
  test_support::TempDir dir;

  // Dropped by its owner while the service has not answered: the download
  // stops and its thread is joined before the object goes.
  Outcomes outcomes;
  CefRefPtr<TavriCurl> curl =
      NewDownload(&outcomes, server.url("/file"), "a.txt", dir.path());
  curl->StartDownload();
  ASSERT_TRUE(gate.WaitForWaiting(1));
  // This is the last reference, so the destructor runs here and does not return before the thread
  // has ended. The two checks below therefore need no wait.
  curl = nullptr;
  EXPECT_TRUE(outcomes.values().empty());
  EXPECT_TRUE(Listing(dir.path()).empty());

  // Dropped by its own callback, on the download thread.
  test_support::ThreadResults<bool> gone;
  CefRefPtr<Owner> owner = new Owner(&gone);
  owner->curl = new TavriCurl(base::BindOnce(&Owner::Finished, owner),
                              server.url("/file"), "b.txt", dir.path());
  owner->curl->StartDownload();
  // Must come before the gate opens. The held request keeps the callback from running, so the
  // callback's reference is certain to be the last one and the Owner ends on the download thread.
  owner = nullptr;
  gate.Open();
  const auto finished = gone.Wait();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(*finished);
  // The file already has its final name when the callback runs, so it can be read as soon as the
  // Owner has gone.
  EXPECT_EQ(test_support::ReadFile(dir.path() + "/b.txt"), "body");
}

}  // namespace
