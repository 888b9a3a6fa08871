// Study-material batches against the fake service on 127.0.0.1, on a task
// thread of their own: ten downloads at a time, one push per batch, every
// failure listed while the rest arrive, names that would leave the chosen
// folder refused, and a stop that lists what did not arrive.
#include "transfer/study_materials_downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_thread.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/request_gate.h"
#include "tests/support/temp_home.h"
#include "tests/support/thread_result.h"

namespace {

namespace fs = std::filesystem;
using client::browser::tavri::StudyMaterialsDownloader;
using test_support::FakeHttpServer;
using test_support::FakeResponse;

// One entry of a batch, which FilesList turns into the dictionary the downloader reads. The size
// is what the item claims, not what the service sends, so a test can make the two disagree.
struct Item {
  std::string url;
  std::string folder;
  std::string name;
  int64_t size;
};

std::string ToJson(CefRefPtr<CefValue> value) {
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

CefRefPtr<CefListValue> FilesList(const std::vector<Item>& items) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  for (const Item& item : items) {
    CefRefPtr<CefDictionaryValue> entry = CefDictionaryValue::Create();
    entry->SetString("fileUrl", item.url);
    entry->SetString("folder", item.folder);
    entry->SetString("fileName", item.name);
    // The dictionary holds a plain int, so the size is narrowed here. The largest one used in
    // these tests is 1 << 20, well inside the range.
    entry->SetInt("fileSize", static_cast<int>(item.size));
    // Setting at the index equal to the current size appends, so the batch keeps the order of the
    // items, which the checks on failure order rely on.
    list->SetDictionary(list->GetSize(), entry);
  }
  return list;
}

struct Outcome {
  int code = 0;
  std::string error_msg;
  // "errorCode fileUrl fileName", in the pushed order.
  std::vector<std::string> failures;
};

// Flattens the parameters of one push. If fail_urls is missing, the list is null and the loop does
// not run, so an absent list and an empty one both give no failures.
Outcome Parse(CefRefPtr<CefDictionaryValue> params) {
  Outcome outcome{
      params->GetInt("code"), params->GetString("error_msg").ToString(), {}};
  CefRefPtr<CefListValue> list = params->GetList("fail_urls");
  for (size_t i = 0; list && i < list->GetSize(); ++i) {
    CefRefPtr<CefDictionaryValue> entry = list->GetDictionary(i);
    outcome.failures.push_back(std::to_string(entry->GetInt("errorCode")) +
                               " " + entry->GetString("fileUrl").ToString() +
                               " " + entry->GetString("fileName").ToString());
  }
  return outcome;
}

// Takes a copy, so the caller can compare contents regardless of order and still check positions
// in the original.
std::vector<std::string> Sorted(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  return values;
}

// Lists folders as well as files: one file in "week 2/ppt" gives "week 2", "week 2/ppt" and the
// file's own path. A folder that cannot be opened gives an empty set instead of an exception.
std::set<std::string> Tree(const std::string& folder) {
  std::set<std::string> paths;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
    paths.insert(fs::relative(entry.path(), folder).string());
  return paths;
}

// Calls to the downloader are posted to task_thread_, while the test body waits and asserts on its
// own thread. Results cross between them through pushes_ and flags_. Posted calls run in the order
// they were posted, so a Start after a Stop reaches the downloader second.
class StudyMaterialsDownloaderTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip returns from SetUp here, but gtest still runs TearDown. The thread, the browser and
    // the downloader are null then, which is why TearDown tests the first two before using them.
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display for the browser layer";
    server_.Route("/page", test_support::Html("<p>classroom</p>"));
    client_ = new test_support::TestClient;
    browser_ = test_support::CreateTestBrowser(server_.url("/page"), client_);
    ASSERT_TRUE(browser_);
    // The frame is fetched only once it exists, because Start and Stop hand frame_ to the
    // downloader as the place for the pushes.
    ASSERT_TRUE(test_support::RunUntil(
        [&] { return browser_->GetMainFrame() != nullptr; }));
    frame_ = browser_->GetMainFrame();
    task_thread_ = CefThread::CreateThread("BrowserTaskThread");
    // Both callbacks carry raw pointers to members of this fixture, so they must not run after it
    // is destroyed. The lambdas capture nothing; what they need is bound as their first argument.
    downloader_ = new StudyMaterialsDownloader(
        browser_, task_thread_->GetTaskRunner(),
        base::BindRepeating(
            [](test_support::ThreadResults<std::string>* pushes,
               CefRefPtr<CefFrame> frame, const std::string& name,
               CefRefPtr<CefDictionaryValue> params) {
              CefRefPtr<CefValue> value = CefValue::Create();
              // The parameters become text inside the callback, so the test thread later reads a
              // string and shares no CEF object with the downloader. Passing false keeps empty
              // children, so an empty fail_urls stays in the JSON.
              value->SetDictionary(params->Copy(false));
              pushes->Add(name + " " + ToJson(value));
            },
            &pushes_),
        base::BindRepeating([](test_support::ThreadResults<bool>* flags,
                               bool downloading) { flags->Add(downloading); },
                            &flags_));
    folder_ = dir_.path() + "/chosen";
    ASSERT_TRUE(fs::create_directory(folder_));
  }

  // A failed assertion can end a test with a batch still running, so a stop is posted first, with
  // a null frame. Then the thread is joined, then the downloader released, and the browser it was
  // given is closed last.
  void TearDown() override {
    if (task_thread_) {
      Post(base::BindOnce(&StudyMaterialsDownloader::StopDownloading,
                          downloader_, CefRefPtr<CefFrame>()));
      // Stop joins the thread, and CEF wants it called on the thread that created it. SetUp and
      // TearDown both run on the test's thread.
      task_thread_->Stop();
    }
    downloader_ = nullptr;
    if (browser_)
      test_support::CloseTestBrowser(browser_, client_);
  }

  void Post(base::OnceClosure task) {
    task_thread_->GetTaskRunner()->PostTask(
        CefCreateClosureTask(std::move(task)));
  }
  // Returns before the batch has begun, so a test has to wait for a push, a held request or a file
  // before it checks anything. The bound reference keeps the downloader alive until the task has
  // run.
  void Start(const std::vector<Item>& items, const std::string& folder) {
    Post(base::BindOnce(&StudyMaterialsDownloader::StartDownloading,
                        downloader_, FilesList(items), CefString(folder),
                        frame_));
  }
  void Stop() {
    Post(base::BindOnce(&StudyMaterialsDownloader::StopDownloading, downloader_,
                        frame_));
  }

  // The |count|th push, parsed; nullopt when it never came.
  std::optional<Outcome> WaitForPush(size_t count = 1) {
    // The count runs over the whole test and not from the last call: after one push has been read,
    // the next is WaitForPush(2), found at index 1.
    if (!pushes_.WaitForCount(count))
      return std::nullopt;
    const std::string push = pushes_.values()[count - 1];
    const std::string prefix = "StudyMaterialsCallback ";
    // Searching backwards from position 0 can match only at the start, so this checks the name of
    // the push before it is cut off.
    EXPECT_EQ(push.rfind(prefix, 0), 0u) << push;
    CefRefPtr<CefValue> value =
        CefParseJSON(push.substr(prefix.size()), JSON_PARSER_RFC);
    EXPECT_TRUE(value && value->GetDictionary());
    return Parse(value->GetDictionary());
  }

  // A route that answers |body|; its item expects the right size.
  Item Served(const std::string& path,
              const std::string& body,
              const std::string& folder = "") {
    // The item's name is the last part of the path and its size that of the body: "/m/good.pdf"
    // with "good bytes" gives "good.pdf" and 10.
    server_.Route(path, FakeResponse{200, body});
    return {server_.url(path), folder, fs::path(path).filename().string(),
            static_cast<int64_t>(body.size())};
  }

  FakeHttpServer server_;
  test_support::TempDir dir_;
  std::string folder_;
  CefRefPtr<test_support::TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefThread> task_thread_;
  test_support::ThreadResults<std::string> pushes_;
  test_support::ThreadResults<bool> flags_;
  CefRefPtr<StudyMaterialsDownloader> downloader_;
};

TEST_F(StudyMaterialsDownloaderTest, ABatchOf25RunsTenAtOnceAndPushesOnce) {
  test_support::RequestGate gate;
  std::vector<Item> items;
  for (int i = 0; i < 25; ++i) {
    const std::string path = "/m/lesson" + std::to_string(i) + ".pdf";
    const std::string body = "pages of lesson " + std::to_string(i);
    server_.Route(path, gate.Hold(FakeResponse{200, body}));
    // Odd items share a nested folder that does not exist yet and even ones go straight into the
    // chosen folder: 12 and 13 of the 25.
    items.push_back({server_.url(path), i % 2 ? "week1/slides" : "",
                     fs::path(path).filename().string(),
                     static_cast<int64_t>(body.size())});
  }
  Start(items, folder_);
  // Let one through whenever as many wait as may run.
  for (int left = 25; left > 0; --left) {
    // With 25 to 10 left, ten must be waiting, as each one let through makes room for the next.
    // After 15 have gone, all 25 have started, so from 9 left the number falls by one each round.
    ASSERT_TRUE(gate.WaitForWaiting(std::min(left, 10))) << left;
    gate.Let(1);
  }
  const auto outcome = WaitForPush();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->code, 0);
  EXPECT_TRUE(outcome->failures.empty());
  // The loop shows that ten run together; the highest count shows that an eleventh never joined
  // them. 25 arrivals for 25 items mean that none was requested twice.
  EXPECT_EQ(gate.max_waiting(), 10);
  EXPECT_EQ(gate.arrived(), 25);
  for (int i = 0; i < 25; ++i) {
    const std::string name = "lesson" + std::to_string(i) + ".pdf";
    const std::string path = folder_ + (i % 2 ? "/week1/slides/" : "/") + name;
    EXPECT_EQ(test_support::ReadFile(path),
              "pages of lesson " + std::to_string(i));
  }
  // Set while the batch ran, cleared when it was done; one push only.
  EXPECT_EQ(flags_.values(), (std::vector<bool>{true, false}));
  EXPECT_EQ(pushes_.values().size(), 1u);
}

TEST_F(StudyMaterialsDownloaderTest, EachFailureIsListedAndTheRestArrive) {
  ASSERT_TRUE(test_support::WriteFile(folder_ + "/plain", "a regular file"));
  server_.Route("/m/missing.pdf", FakeResponse{404, "not found"});
  // The connection closes after 1000 bytes of a 1 MiB body, so this transfer breaks off part way.
  server_.Route("/m/cut.pdf",
                FakeResponse{.generated_size = 1 << 20, .drop_after = 1000});
  const Item good = Served("/m/good.pdf", "good bytes");
  const Item nested = Served("/m/nested.pdf", "nested", "week 2/ppt");
  Item wrong_size = Served("/m/short.pdf", "12345");
  // The service sends 5 bytes and the item claims 9. The transfer itself ends well, and only the
  // comparison of sizes can fail it.
  wrong_size.size = 9;
  const std::vector<Item> items = {
      good,
      nested,
      wrong_size,
      {server_.url("/m/missing.pdf"), "", "missing.pdf", 9},
      {server_.url("/m/cut.pdf"), "", "cut.pdf", 1 << 20},
      // Names that would leave the chosen folder, or name no file.
      {good.url, "../outside", "a.pdf", 10},
      {good.url, "/tmp", "b.pdf", 10},
      {good.url, "week1/../..", "c.pdf", 10},
      {good.url, "plain", "d.pdf", 10},  // cannot be made: a file is there
      {good.url, "", "../e.pdf", 10},
      {good.url, "", "sub/f.pdf", 10},
  };
  Start(items, folder_);
  const auto outcome = WaitForPush();
  ASSERT_TRUE(outcome);
  // One failed item is enough for -1, even though two files arrived. This code belongs to the
  // batch; the entries carry their own, -2 for a folder and -1 for a file.
  EXPECT_EQ(outcome->code, -1);
  EXPECT_EQ(outcome->error_msg, "Downloading failed");
  const std::vector<std::string> expected = {
      "-2 " + good.url + " a.pdf",
      "-2 " + good.url + " b.pdf",
      "-2 " + good.url + " c.pdf",
      "-2 " + good.url + " d.pdf",
      "-1 " + good.url + " ../e.pdf",
      "-1 " + good.url + " sub/f.pdf",
      // A file of the wrong size is listed by where it would have been.
      "-1 " + folder_ + "/short.pdf short.pdf",
      "-1 " + server_.url("/m/missing.pdf") + " missing.pdf",
      "-1 " + server_.url("/m/cut.pdf") + " cut.pdf",
  };
  // Downloads that run side by side end in no fixed order, so the whole list is compared sorted
  // and only the folder failures by position.
  EXPECT_EQ(Sorted(outcome->failures), Sorted(expected));
  // The folder failures come first, in the order of the list.
  ASSERT_GE(outcome->failures.size(), 4u);
  EXPECT_EQ(outcome->failures[0], expected[0]);
  EXPECT_EQ(outcome->failures[3], expected[3]);
  // Only what arrived whole is there, and nothing outside the folder.
  EXPECT_EQ(Tree(folder_),
            (std::set<std::string>{"good.pdf", "plain", "week 2", "week 2/ppt",
                                   "week 2/ppt/nested.pdf"}));
  // "../outside" would land beside the chosen folder, hence the look at its parent. The tree above
  // also has no "week1", so "week1/../.." was refused before any part of it was made.
  EXPECT_EQ(Tree(dir_.path()).count("outside"), 0u);
  EXPECT_EQ(test_support::ReadFile(folder_ + "/good.pdf"), "good bytes");
}

TEST_F(StudyMaterialsDownloaderTest, BatchesThatCannotStart) {
  test_support::RequestGate gate;
  std::vector<Item> busy;
  // Eleven is the smallest batch that leaves an item waiting behind ten running ones. With ten,
  // nothing would wait and the next batch would replace this one instead of being refused.
  for (int i = 0; i < 11; ++i) {
    const std::string path = "/m/q" + std::to_string(i);
    server_.Route(path, gate.Hold(FakeResponse{200, "q"}));
    busy.push_back({server_.url(path), "", "q" + std::to_string(i), 1});
  }
  const Item good = Served("/m/good.pdf", "good");
  struct Case {
    std::vector<Item> items;
    std::string folder;
    int code;
    const char* error_msg;
  } cases[] = {
      {{}, folder_, -2, "Create directory failed"},
      {{{good.url, "../up", "x.pdf", 4}, {good.url, "/abs", "y.pdf", 4}},
       folder_,
       -2,
       "Create directory failed"},
      {{good}, "", -3, "No folder selected"},
  };
  size_t pushed = 0;
  // Each case waits for its own push before the next one starts, so the running count pairs every
  // push with its case.
  for (const Case& c : cases) {
    Start(c.items, c.folder);
    const auto outcome = WaitForPush(++pushed);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->code, c.code);
    EXPECT_EQ(outcome->error_msg, c.error_msg);
    // When no item of a batch can start, the refused folders are not listed one by one, unlike in
    // a batch where other items go on.
    EXPECT_TRUE(outcome->failures.empty());
  }
  // A batch that fails before any download must not raise the downloading flag, not even for a
  // moment.
  EXPECT_TRUE(flags_.values().empty());

  // While a batch still has items waiting, another is refused and the
  // first goes on to its own push.
  Start(busy, folder_);
  // Ten held requests show that the first batch is running with its eleventh item still queued
  // when the second is posted.
  ASSERT_TRUE(gate.WaitForWaiting(10));
  Start({good}, folder_);
  auto outcome = WaitForPush(++pushed);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->code, -4);
  EXPECT_EQ(outcome->error_msg, "Last downloading not finished");
  gate.Open();
  outcome = WaitForPush(++pushed);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->code, 0);
  // Eleven files are q0 to q10. Had the refused batch run as well, good.pdf would make it twelve.
  EXPECT_EQ(Tree(folder_).size(), 11u);
}

TEST_F(StudyMaterialsDownloaderTest, StopListsWhatDidNotArrive) {
  test_support::RequestGate gate;
  // The folder is refused before any transfer, so the address is not contacted and the entry
  // carries -2.
  std::vector<Item> items = {{"http://127.0.0.1:1/x", "../bad", "bad.pdf", 1}};
  for (int i = 0; i < 3; ++i)
    items.push_back(Served("/m/fast" + std::to_string(i), "fast"));
  for (int i = 0; i < 11; ++i) {
    const std::string path = "/m/slow" + std::to_string(i);
    // Each slow response sends 4096 bytes of 1 MiB and then goes quiet, so its download stays open
    // with a partial file on disk until the stop.
    server_.Route(path,
                  FakeResponse{.generated_size = 1 << 20, .stall_after = 4096});
    items.push_back(
        {server_.url(path), "", "slow" + std::to_string(i), 1 << 20});
  }
  Start(items, folder_);
  // The three fast ones arrive and three more start: ten run, one waits.
  ASSERT_TRUE(test_support::RunUntil([&] {
    // The batch pushes nothing until it ends, so progress is read from the disk. At first the
    // three fast items and slow0 to slow6 run; as the fast ones finish, slow7 to slow9 start. That
    // makes ten partial files, with slow10 still queued.
    const std::set<std::string> tree = Tree(folder_);
    int parts = 0;
    for (const std::string& name : tree)
      parts += name.rfind(".solvenda-", 0) == 0;
    return parts == 10 && tree.count("fast0") && tree.count("fast1") &&
           tree.count("fast2");
  }));
  Stop();
  auto outcome = WaitForPush();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->code, -1);
  EXPECT_EQ(outcome->error_msg, "Downloading failed");
  std::vector<std::string> expected = {"-2 http://127.0.0.1:1/x bad.pdf"};
  // The ten running downloads and the queued one are listed alike, with -1 and their URL.
  for (int i = 0; i < 11; ++i) {
    expected.push_back("-1 " + server_.url("/m/slow" + std::to_string(i)) +
                       " slow" + std::to_string(i));
  }
  ASSERT_EQ(outcome->failures.size(), expected.size());
  EXPECT_EQ(outcome->failures[0], expected[0]);  // recorded failures first
  EXPECT_EQ(outcome->failures.back(), expected.back());  // the waiting one
  EXPECT_EQ(Sorted(outcome->failures), Sorted(expected));
  // What arrived stays; no partial file does.
  EXPECT_EQ(Tree(folder_), (std::set<std::string>{"fast0", "fast1", "fast2"}));
  EXPECT_EQ(flags_.values().back(), false);

  // A stop after the batch has ended pushes 0 to the batch's frame.
  server_.ReleaseStalled();
  Stop();
  outcome = WaitForPush(2);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->code, 0);
}

TEST_F(StudyMaterialsDownloaderTest, StopBeforeAnyBatchPushesNothing) {
  Stop();
  // A batch after it is the first to push.
  Start({Served("/m/one.pdf", "one")}, folder_);
  const auto outcome = WaitForPush();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->code, 0);
  // Shows that the stop was silent without waiting for a set time: it ran first on the task
  // thread, so a push from it would have come before the batch's and made the count 2.
  EXPECT_EQ(pushes_.values().size(), 1u);
}

TEST_F(StudyMaterialsDownloaderTest, ANewBatchReplacesOneWhoseItemsAllStarted) {
  test_support::RequestGate gate;
  server_.Route("/m/old", gate.Hold(FakeResponse{200, "old"}));
  Start({{server_.url("/m/old"), "", "old.pdf", 3}}, folder_);
  // The request has reached the service, so the first batch is really in progress, with nothing
  // queued, when the second one starts.
  ASSERT_TRUE(gate.WaitForWaiting(1));
  // Nothing of the first waits any more: the second replaces it.
  Start({Served("/m/new.pdf", "new")}, folder_);
  const auto outcome = WaitForPush();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->code, 0);
  gate.Open();
  // The old response is let go only after the new batch has pushed. old.pdf must not turn up, and
  // the replaced batch sends no push of its own.
  EXPECT_EQ(Tree(folder_), std::set<std::string>{"new.pdf"});
  EXPECT_EQ(pushes_.values().size(), 1u);
}

}  // namespace
