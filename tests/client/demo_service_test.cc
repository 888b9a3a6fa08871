// The demo service the run command starts, as the built executable: its
// pages over HTTP, the login and classroom pages in a real web view, and
// the classroom page's bridge and file panels in the running client.
#include <glib.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/file_logger.h"
#include "include/cef_browser.h"
#include "include/cef_parser.h"
#include "include/cef_testing.h"
#include "include/cef_values.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"
#include "tests/support/desktop_stand_ins.h"
#include "tests/support/machine_facts.h"
#include "tests/support/media_samples.h"
#include "tests/support/page_queries.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_client.h"
#include "transfer/tavri_curl.h"
#include "util/build_config.h"
#include "util/keep_awake.h"
#include "util/md5_ctx_new.h"

namespace {

using test_support::ChildProcess;
using test_support::JsString;

using test_support::RunUntil;

// Bounds two waits: the one for the service's first line in Start(), and the one in the update
// test for a refused start to end by itself.
constexpr int kStartTimeoutMs = 20000;
// An array and not a pointer, so that sizeof(kListening) - 1 gives the length of the text, 13
// characters, without its closing null.
constexpr char kListening[] = "listening on ";

// The demo service as a child process on a free port.
class DemoService {
 public:
  // Starts the executable and takes the port from its first line of output, so a true result means
  // that the service has announced its port. Arguments given by a caller replace the default ones:
  // a caller that adds an option has to pass --port=0 along with it to get a port of the system's
  // choosing.
  bool Start(const std::vector<std::string>& extra_args = {"--port=0"}) {
    std::vector<std::string> argv = {SOLVENDA_DEMO_SERVICE_PATH};
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    if (!process_.Start(argv))
      return false;
    const std::optional<std::string> line = process_.ReadLine(kStartTimeoutMs);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. No line within the time and a line that says something else both count as a
    // failed start.
    if (!line || line->rfind(kListening, 0) != 0)
      return false;
    // With "listening on 40123" the text from index 13 is "40123". std::stoi throws when no number
    // stands there, so the port has to follow the prefix directly.
    port_ = std::stoi(line->substr(sizeof(kListening) - 1));
    return port_ > 0;
  }

  // Has no slash at the end. Tests append paths that begin with one, and cut an address down to
  // its path by skipping Origin().size() characters, so a slash added here would break both.
  std::string Origin() const {
    return "http://127.0.0.1:" + std::to_string(port_);
  }
  // Makes a new client per call, owned by the caller. The limits are in seconds and keep a service
  // that does not answer from holding up the test run.
  std::unique_ptr<httplib::Client> Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_connection_timeout(5);
    client->set_read_timeout(10);
    return client;
  }

  // Reads log lines until one equals |line|, without waiting.
  bool SawLogLine(const std::string& line) {
    // Looks only at output that nobody has read yet. Lines passed over go into log_, where
    // WaitForLogLine() still finds them, but a second call here for a line already read returns
    // false.
    while (std::optional<std::string> next = process_.ReadLine(0)) {
      log_.push_back(*next);
      if (*next == line)
        return true;
    }
    return false;
  }
  // The same, waiting up to |timeout_ms| for more output.
  bool WaitForLogLine(const std::string& line, int timeout_ms = 10000) {
    // Earlier calls may have read past the wanted line while they looked for another, so the
    // stored lines come first. This lets tests ask for lines in another order than the service
    // wrote them, and ask for the same line repeatedly.
    for (const std::string& seen : log_) {
      if (seen == line)
        return true;
    }
    // The time limit holds for one read and starts anew after a line that does not match, so the
    // whole wait can be longer than |timeout_ms|. Reading stops at the match; what follows stays
    // unread. With a limit of 0 the call becomes a poll, which is how the client tests use it.
    while (std::optional<std::string> next = process_.ReadLine(timeout_ms)) {
      log_.push_back(*next);
      if (*next == line)
        return true;
    }
    return false;
  }
  // Holds only what SawLogLine() and WaitForLogLine() have read so far; the line with the port is
  // not among them. A test that checks that something is absent has to wait for the expected lines
  // first, or it would look through too little.
  const std::vector<std::string>& log() const { return log_; }

  ChildProcess& process() { return process_; }

 private:
  ChildProcess process_;
  // Stays 0 until Start() has read the real port, which is why Start() accepts only a number above
  // 0.
  int port_ = 0;
  std::vector<std::string> log_;
};

// Googletest builds a new fixture for each test, so each one has its own service process, port and
// log, and lines caused by one test cannot satisfy another.
class DemoServiceTest : public testing::Test {
 protected:
  // A fatal failure here keeps googletest from running the test body, so the bodies may rely on a
  // service that listens.
  void SetUp() override { ASSERT_TRUE(service_.Start()); }

  DemoService service_;
};

// One request and what its answer must be. |holds| is a piece of text expected in the body and is
// compared only for status 200.
struct PageCase {
  const char* path;
  int status;
  const char* holds;
};

TEST_F(DemoServiceTest, AnswersItsPages) {
  // The first path carries a query, which must not keep the service from finding the page.
  const PageCase cases[] = {
      {"/course/index.html?v=1700000000", 200, "id=\"studentLogin\""},
      {"/classroom/index.html", 200, "window.onCefCallback = function"},
      {"/launch.html", 200, "'solvenda://open?urlpath='"},
      {"/course/nothing.html", 404, ""},
  };
  auto client = service_.Client();
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.path);
    const httplib::Result result = client->Get(c.path);
    // A Result is empty when no HTTP answer arrived at all, for instance after a timeout, and must
    // not be dereferenced then. An answer with an error status still counts as a result.
    ASSERT_TRUE(result);
    EXPECT_EQ(c.status, result->status);
    if (c.status != 200)
      continue;
    EXPECT_EQ("text/html; charset=utf-8",
              result->get_header_value("Content-Type"));
    EXPECT_EQ("no-store", result->get_header_value("Cache-Control"));
    EXPECT_NE(std::string::npos, result->body.find(c.holds));
  }
}

// httplib does not follow redirects unless told to, so the test sees the 302 itself. The target's
// fragment selects the view on the course page.
TEST_F(DemoServiceTest, RootLeadsToTheStudentLogin) {
  const httplib::Result result = service_.Client()->Get("/");
  ASSERT_TRUE(result);
  EXPECT_EQ(302, result->status);
  EXPECT_EQ("/course/index.html#/studentLogin",
            result->get_header_value("Location"));
}

// The page shows a cookie's name with its value masked. The 16 characters of the first value
// become its first two and the length, "c2***(len=16)". For the value "ab" two leading characters
// would already be the whole of it, so only "***(len=2)" appears.
TEST_F(DemoServiceTest, ClassroomEchoesCookiesMasked) {
  const httplib::Headers headers = {
      {"Cookie", "PHPSESSID=c2VjcmV0LXRva2Vu; sid=ab; <b>odd=1"},
      {"User-Agent", "Probe/1.0 <i>agent</i>"},
  };
  const httplib::Result result =
      service_.Client()->Get("/classroom/index.html", headers);
  ASSERT_TRUE(result);
  ASSERT_EQ(200, result->status);
  const std::string& page = result->body;
  EXPECT_NE(std::string::npos,
            page.find("<li><code>PHPSESSID</code> c2***(len=16)</li>"));
  EXPECT_NE(std::string::npos,
            page.find("<li><code>sid</code> ***(len=2)</li>"));
  // Cookie names and the user agent come from the request and land in HTML, so their angle
  // brackets must arrive escaped and not as tags.
  EXPECT_NE(std::string::npos, page.find("<code>&lt;b&gt;odd</code>"));
  EXPECT_EQ(std::string::npos, page.find("c2VjcmV0LXRva2Vu"));
  EXPECT_NE(std::string::npos, page.find("Probe/1.0 &lt;i&gt;agent&lt;/i&gt;"));
  EXPECT_EQ(std::string::npos, page.find("{{"));
}

TEST_F(DemoServiceTest, ClassroomWithoutCookiesSaysSo) {
  const httplib::Result result =
      service_.Client()->Get("/classroom/index.html");
  ASSERT_TRUE(result);
  EXPECT_NE(std::string::npos,
            result->body.find("<ul id=\"cookies\"><li class=\"none\">none"));
}

// The log names a request by method, path and status, without the query, since a query can carry a
// token. The pages' own reports appear as "page loaded:" with the name of the view.
TEST_F(DemoServiceTest, LogsPathsAndLoadedViewsButNoQueries) {
  auto client = service_.Client();
  ASSERT_TRUE(client->Get("/classroom/index.html?token=c2VjcmV0"));
  const httplib::Result beacon =
      client->Post("/course/loaded?view=studentLogin", "", "text/plain");
  ASSERT_TRUE(beacon);
  EXPECT_EQ(204, beacon->status);
  // The view name decodes to a line break followed by "forged<line>". The service must log it as
  // "forgedline": with the break kept, a request could write a log line of its own choosing.
  ASSERT_TRUE(client->Post("/course/loaded?view=%0Aforged%3Cline%3E", "",
                           "text/plain"));

  // These waits also read the service's output into log(), which the loop below then searches for
  // the token. Without them the loop would have nothing to look at and would pass.
  EXPECT_TRUE(service_.WaitForLogLine("GET /classroom/index.html 200"));
  EXPECT_TRUE(service_.WaitForLogLine("page loaded: studentLogin"));
  EXPECT_TRUE(service_.WaitForLogLine("page loaded: forgedline"));
  for (const std::string& line : service_.log())
    EXPECT_EQ(std::string::npos, line.find("c2VjcmV0")) << line;
}

TEST_F(DemoServiceTest, TakesUsageReportsAndLogsOnlyTheirKind) {
  using client::tavri::TavriCurl;
  // One report: the query and form fields to send, and the line expected in the log. The "url"
  // field is written already percent-encoded.
  struct Case {
    const char* query;
    TavriCurl::FormFields fields;
    const char* line;
  } cases[] = {
      {"?partner_id=1&user_number=0&login_token=c2VjcmV0",
       {},
       "usage report: login"},
      {"?partner_id=1&user_number=u1001&user_role=2&login_token=c2VjcmV0",
       {{"url", "https%3A%2F%2Fa.example%2F"},
        {"user_number", "u1001"},
        {"user_role", "2"}},
       "usage report: enter room"},
  };
  for (const Case& c : cases) {
    // Twice each: the unread body of one report must not spoil the next.
    for (int i = 0; i < 2; ++i) {
      CefRefPtr<TavriCurl> report(
          new TavriCurl(service_.Origin() + "/video/info" + c.query, c.fields));
      // On a worker, as the client sends them: never on the UI thread.
      bool sent = false;
      std::thread sender([&] { sent = report->SendGetRequest(); });
      // Joining at once makes it sound to read |sent| and |report| here: the worker has ended, so
      // nothing else touches them.
      sender.join();
      EXPECT_TRUE(sent) << c.line;
    }
    EXPECT_TRUE(service_.WaitForLogLine(c.line));
  }
  EXPECT_TRUE(service_.WaitForLogLine("GET /video/info 200"));
  for (const std::string& line : service_.log()) {
    // Neither the token nor the user number of the reports may be logged, only the kind of report.
    EXPECT_EQ(std::string::npos, line.find("c2VjcmV0")) << line;
    EXPECT_EQ(std::string::npos, line.find("u1001")) << line;
  }
}

// The JSON object of a reply; null when it is not one.
CefRefPtr<CefDictionaryValue> JsonObject(const std::string& text) {
  // Text that does not parse gives no value, and a value of another type gives no dictionary, so
  // both end in null. JSON_PARSER_RFC is the strict mode; a trailing comma, for example, makes the
  // parse fail.
  CefRefPtr<CefValue> value = CefParseJSON(text, JSON_PARSER_RFC);
  return value ? value->GetDictionary() : nullptr;
}

// Walks through the protocol in its order: uploadInit hands out a file id and an address, a POST
// to that address stores the bytes, and uploadComplete confirms them. The steps in between ask for
// things out of order to see them refused.
TEST_F(DemoServiceTest, UploadApiTakesARecordingInThreeSteps) {
  auto client = service_.Client();
  const std::string token = "c2VjcmV0LXRva2Vu";
  // The file name is two Chinese characters and ".mp4", percent-encoded as UTF-8, so the request
  // also covers a name outside ASCII.
  httplib::Result init = client->Get(
      "/web/playback/uploadInit?room_id=r1&user_number=u1"
      "&file_name=%E5%9B%9E%E6%94%BE.mp4&token=" +
      token);
  ASSERT_TRUE(init);
  CefRefPtr<CefDictionaryValue> answer = JsonObject(init->body);
  ASSERT_TRUE(answer) << init->body;
  EXPECT_EQ(answer->GetInt("code"), 0);
  CefRefPtr<CefDictionaryValue> data = answer->GetDictionary("data");
  ASSERT_TRUE(data);
  const std::string fid = data->GetString("fid").ToString();
  const std::string upload_url = data->GetString("upload_url").ToString();
  // Checked before the address is used, because the POST below cuts off exactly Origin().size()
  // characters to get the path that httplib expects.
  ASSERT_EQ(upload_url.rfind(service_.Origin() + "/storage/", 0), 0u)
      << upload_url;

  // Nothing stored yet: the service does not complete it.
  httplib::Result early = client->Get(
      "/web/playback/uploadComplete?fid=" + fid + "&token=" + token);
  ASSERT_TRUE(early);
  // The refusal comes as a code inside the JSON. It must leave the file id usable, since the same
  // id is stored to and completed below.
  EXPECT_EQ(JsonObject(early->body)->GetInt("code"), 2);

  // The size is the thing to follow: 300000 bytes go out, and the same number must come back in
  // the reply's "size" and in the log line.
  const std::string body(300000, 'r');
  httplib::Result stored = client->Post(
      upload_url.substr(service_.Origin().size()), body, "text/plain");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, 200);
  httplib::Result complete =
      client->Get("/web/playback/uploadComplete?fid=" + fid +
                  "&room_id=r1&user_number=u1&total_parts=1&token=" + token);
  ASSERT_TRUE(complete);
  answer = JsonObject(complete->body);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->GetInt("code"), 0);
  EXPECT_EQ(answer->GetDictionary("data")->GetInt("size"), 300000);
  EXPECT_TRUE(
      service_.WaitForLogLine("upload complete: " + fid + ", 300000 bytes"));

  // A cancelled file id is gone; an init without a token is refused.
  ASSERT_TRUE(client->Get("/web/playback/uploadCancel?fid=" + fid));
  // The same address took the same body before, so the 404 can only come from the cancel in
  // between, which works on an upload that was already completed too.
  EXPECT_EQ(client
                ->Post(upload_url.substr(service_.Origin().size()), body,
                       "text/plain")
                ->status,
            404);
  httplib::Result refused = client->Get(
      "/web/playback/uploadInit?room_id=r1&user_number=u1&file_name=a.mp4");
  ASSERT_TRUE(refused);
  EXPECT_NE(JsonObject(refused->body)->GetInt("code"), 0);
  for (const std::string& line : service_.log())
    EXPECT_EQ(std::string::npos, line.find(token)) << line;
}

// Follows each listed address and compares the file's length with the size in the list. The second
// round asks for a list that names one file the service does not have, which the pages need to
// show a partly failed download.
TEST_F(DemoServiceTest, ServesTheStudyMaterialsItLists) {
  auto client = service_.Client();
  for (const bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "with a withdrawn file" : "all there");
    httplib::Result list =
        client->Get(broken ? "/materials/list?broken=1" : "/materials/list");
    ASSERT_TRUE(list);
    CefRefPtr<CefValue> value = CefParseJSON(list->body, JSON_PARSER_RFC);
    ASSERT_TRUE(value && value->GetList()) << list->body;
    CefRefPtr<CefListValue> items = value->GetList();
    // Keeps the loop from passing on an empty or nearly empty list.
    ASSERT_GE(items->GetSize(), 3u);
    int missing = 0;
    for (size_t i = 0; i < items->GetSize(); ++i) {
      CefRefPtr<CefDictionaryValue> item = items->GetDictionary(i);
      const std::string url = item->GetString("fileUrl").ToString();
      ASSERT_EQ(url.rfind(service_.Origin() + "/materials/", 0), 0u) << url;
      httplib::Result file = client->Get(url.substr(service_.Origin().size()));
      ASSERT_TRUE(file);
      // A missing file is counted and not failed here; its error body must not be measured against
      // the listed size. After the loop the count must be 0 for the normal list and 1 for the
      // broken one.
      if (file->status == 404) {
        ++missing;
        continue;
      }
      EXPECT_EQ(static_cast<int>(file->body.size()), item->GetInt("fileSize"))
          << url;
    }
    EXPECT_EQ(missing, broken ? 1 : 0);
  }
}

// Covers a port that is no number, one above 65535, one below 0 and an unknown option. Status 2
// stands for arguments the service cannot use, while the update test expects 1 for a folder
// without an offer.
TEST(DemoServiceArgumentsTest, RefusesBadArguments) {
  for (const char* arg :
       {"--port=abc", "--port=70000", "--port=-1", "--bogus"}) {
    SCOPED_TRACE(arg);
    ChildProcess process;
    ASSERT_TRUE(process.Start({SOLVENDA_DEMO_SERVICE_PATH, arg}));
    // Waits until the process has ended by itself. Only then is the status from Terminate() the
    // service's own answer to the bad argument and not the result of being told to end.
    ASSERT_TRUE(RunUntil([&] { return !process.Running(); }));
    const int status = process.Terminate();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(2, WEXITSTATUS(status));
  }
}

// An offer is a folder with three files: "version", "update.xml" and the package. The test follows
// the addresses in the service's answer to see that they lead to exactly these files.
TEST(DemoServiceUpdateTest, OffersTheUpdateOfItsFolderOnly) {
  test_support::TempDir offer;
  const std::string package = "solvenda-12.0.0.0.zip";
  const std::string description =
      "<updatercfg><zipmd5>0123</zipmd5><zipsignature>c2ln</zipsignature>"
      "</updatercfg>";
  ASSERT_TRUE(test_support::WriteFile(offer.path() + "/version", "12.0.0.0\n"));
  ASSERT_TRUE(
      test_support::WriteFile(offer.path() + "/update.xml", description));
  ASSERT_TRUE(test_support::WriteFile(offer.path() + "/" + package, "PK zip"));

  DemoService with_offer;
  ASSERT_TRUE(
      with_offer.Start({"--port=0", "--update-folder=" + offer.path()}));
  auto client = with_offer.Client();
  // Both addresses must give the same answer, so they share one set of checks.
  for (const char* check : {"/client/heartbeat", "/client/correct"}) {
    SCOPED_TRACE(check);
    const httplib::Result answer =
        client->Post(check, "{}", "application/json");
    ASSERT_TRUE(answer);
    CefRefPtr<CefValue> value = CefParseJSON(answer->body, JSON_PARSER_RFC);
    ASSERT_TRUE(value && value->GetType() == VTYPE_DICTIONARY) << answer->body;
    CefRefPtr<CefDictionaryValue> data =
        value->GetDictionary()->GetDictionary("data");
    ASSERT_TRUE(data);
    EXPECT_EQ(value->GetDictionary()->GetInt("code"), 200);
    EXPECT_EQ(data->GetString("version").ToString(), "12.0.0.0");
    CefRefPtr<CefListValue> updates = data->GetList("updates");
    // The order in the list matters: the package comes first, its description second, and they are
    // read by index below.
    ASSERT_TRUE(updates && updates->GetSize() == 2u);
    // The addresses lead to the package and its description.
    const std::string origin = with_offer.Origin();
    const std::string package_url =
        updates->GetDictionary(0)->GetString("url").ToString();
    const std::string xml_url =
        updates->GetDictionary(1)->GetString("url").ToString();
    const std::string expected_url = origin + "/update/";
    EXPECT_EQ(package_url, expected_url + package);
    const httplib::Result served =
        client->Get(package_url.substr(origin.size()));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, "PK zip");
    // The added query must not change which file is served.
    const httplib::Result xml =
        client->Get(xml_url.substr(origin.size()) + "?t=12345");
    ASSERT_TRUE(xml);
    EXPECT_EQ(xml->body, description);
  }
  // The folder is not open as a whole: a name that is not part of the offer gives 404.
  EXPECT_EQ(client->Get("/update/other.zip")->status, 404);
  EXPECT_EQ(client->Post("/backend/info", "{}", "application/json")->status,
            200);

  // Without a folder no check gets an offer; a folder without one is
  // refused at the start.
  DemoService without;
  // Started with the default arguments, so without a folder. The check is still answered, but the
  // answer has no "data" member.
  ASSERT_TRUE(without.Start());
  const httplib::Result none =
      without.Client()->Post("/client/heartbeat", "{}", "application/json");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->body.find("\"data\""), std::string::npos) << none->body;
  test_support::TempDir empty;
  ChildProcess refused;
  ASSERT_TRUE(refused.Start(
      {SOLVENDA_DEMO_SERVICE_PATH, "--update-folder=" + empty.path()}));
  // Waits for the process to end without asking it to. It has to exit with 1 by itself; a service
  // that started anyway would not pass the two checks below.
  const int status = refused.Wait(kStartTimeoutMs);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(1, WEXITSTATUS(status));
}

// Passes the port as two arguments, "--port" and "0", where the other tests use one, so this form
// is covered as well. The request before the end shows that the service was really serving.
TEST(DemoServiceArgumentsTest, EndsCleanlyOnSigterm) {
  DemoService service;
  ASSERT_TRUE(service.Start({"--port", "0"}));
  ASSERT_TRUE(service.Client()->Get("/launch.html"));
  const int status = service.process().Terminate();
  // True only for a process that ended by exiting. One that died of the signal fails here, before
  // its exit status would be read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// The pages in the engine the client uses, in a visible window the size of
// the client's login window.
class DemoServicePageTest : public DemoServiceTest {
 protected:
  // The skip returns before the base class starts its service, so no process is started for a test
  // that cannot run.
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "the browser layer cannot start here (no display)";
    DemoServiceTest::SetUp();
  }
  // Runs after a skipped or failed SetUp() as well, when no browser was made; hence the check.
  void TearDown() override {
    if (browser_)
      test_support::CloseTestBrowser(browser_, client_);
  }

  // Loads |path| and returns once that document is complete. The origin is part of the condition
  // because about:blank has the origin "null": its readyState alone would let the test go on
  // before the real page is there.
  void Open(const std::string& path) {
    client_ = new test_support::TestClient;
    browser_ = test_support::CreateTestBrowser(
        service_.Origin() + path, client_, /*hidden=*/false, 312, 452);
    ASSERT_TRUE(browser_);
    // The window's first document is about:blank, complete at once.
    ASSERT_TRUE(test_support::WaitForScript(
        browser_, "location.origin === '" + service_.Origin() +
                      "' && document.readyState === 'complete'"));
  }
  // Gives the text as JSON, quotes included, so callers compare with "\"none yet\"". An element
  // without text gives two quote characters; only a missing answer gives an empty string.
  std::string Text(const std::string& element_id) {
    std::optional<std::string> text = test_support::EvaluateInMainFrame(
        browser_, "document.getElementById('" + element_id + "').textContent");
    return text.value_or("");
  }

  CefRefPtr<test_support::TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(DemoServicePageTest, StudentLoginViewShowsAndReportsItsPaint) {
  // The part after '#' never reaches the service; the page's script reads it to choose the view.
  // That is why the test looks at the page and at the report the page sends.
  Open("/course/index.html?v=1700000000#/studentLogin");
  EXPECT_TRUE(test_support::WaitForScript(
      browser_,
      "!document.getElementById('studentLogin').hidden && "
      "document.getElementById('home').hidden"));
  // SawLogLine() returns at once when there is nothing to read, which leaves it to RunUntil to
  // decide how long to go on asking.
  EXPECT_TRUE(RunUntil(
      [&] { return service_.SawLogLine("page loaded: studentLogin"); }));
}

TEST_F(DemoServicePageTest, OtherHashShowsTheHomeView) {
  Open("/course/index.html#/elsewhere");
  EXPECT_TRUE(
      RunUntil([&] { return service_.SawLogLine("page loaded: home"); }));
  EXPECT_TRUE(test_support::WaitForScript(
      browser_,
      "document.getElementById('studentLogin').hidden && "
      "!document.getElementById('home').hidden"));
}

TEST_F(DemoServicePageTest, LogInLeadsToTheClassroomWithTheNameCookie) {
  Open("/course/index.html#/studentLogin");
  ASSERT_TRUE(test_support::WaitForScript(
      browser_, "!document.getElementById('studentLogin').hidden"));
  // requestSubmit() runs the form's checks and its submit handler as a click would, where submit()
  // would pass over both. The closing "true" gives the evaluation a value to return.
  ASSERT_TRUE(test_support::EvaluateInMainFrame(
      browser_,
      "document.getElementById('name').value = 'Lin Mei';"
      "document.getElementById('login').requestSubmit(); true"));
  // The login page is complete as well, so readyState would hold at once; the path tells the new
  // document from the old one.
  ASSERT_TRUE(test_support::WaitForScript(
      browser_,
      "location.pathname === '/classroom/index.html' && "
      "document.readyState === 'complete'"));
  EXPECT_EQ("\"Welcome, Lin Mei\"", Text("hello"));
  // The service saw the cookie the login page set (value masked).
  EXPECT_NE(std::string::npos, Text("cookies").find("demo_student"));
  EXPECT_EQ("\"present\"", Text("bridge"));
  EXPECT_TRUE(
      RunUntil([&] { return service_.SawLogLine("page loaded: classroom"); }));
}

// Pushes reach the page in two forms, first as an object and then as a string of JSON, and
// onCefCallback has to take both.
TEST_F(DemoServicePageTest, ClassroomShowsTheLastPush) {
  Open("/classroom/index.html");
  EXPECT_EQ("\"none yet\"", Text("push"));
  browser_->GetMainFrame()->ExecuteJavaScript(
      "onCefCallback({\"funcName\": \"onCallbackUpdateBarHeight\", "
      "\"params\": {\"barHeight\": 70, \"displayScaleFactor\": 2}})",
      "about:blank", 0);
  // ExecuteJavaScript returns before the script has run in the page. Waiting for the page's own
  // count makes sure the text read next belongs to this push.
  ASSERT_TRUE(test_support::WaitForScript(browser_, "window.pushCount === 1"));
  // The height is shown as it was sent: 70 at scale 2 stays 70 and is not divided.
  EXPECT_EQ(
      "\"onCallbackUpdateBarHeight · push 1 · bar height 70 px at scale 2\"",
      Text("push"));
  browser_->GetMainFrame()->ExecuteJavaScript(
      "onCefCallback('{\"funcName\": \"LeaveClass\", \"params\": {}}')",
      "about:blank", 0);
  ASSERT_TRUE(test_support::WaitForScript(browser_, "window.pushCount === 2"));
  EXPECT_EQ("\"LeaveClass · push 2\"", Text("push"));
}

// Every section of the classroom says in one line, under its heading, what
// it shows.
TEST_F(DemoServicePageTest, EachClassroomSectionSaysWhatItShows) {
  Open("/classroom/index.html");
  // Collects the headings of sections whose h2 is not directly followed by a p.about of at least
  // 20 characters. The wanted result is an empty list, which arrives as two quote characters; on
  // failure the message names the sections.
  const std::optional<std::string> lacking = test_support::EvaluateInMainFrame(
      browser_,
      "[...document.querySelectorAll('main > section')]"
      ".filter(s => { const line = s.querySelector('h2 + p.about');"
      " return !line || line.textContent.trim().length < 20; })"
      ".map(s => s.querySelector('h2').textContent).join('; ')");
  EXPECT_EQ(lacking.value_or("no answer"), "\"\"");
  // Without a count, a page with no sections would pass the check above. A section added to or
  // taken from the page needs this number changed.
  EXPECT_EQ(test_support::EvaluateInMainFrame(
                browser_, "document.querySelectorAll('main > section').length")
                .value_or(""),
            "11");
}

TEST_F(DemoServicePageTest, ClassroomShowsTheTransferPushes) {
  Open("/classroom/index.html");
  // The sample recording the page offers exists on this machine.
  const std::optional<std::string> sample = test_support::EvaluateInMainFrame(
      browser_, "document.getElementById('recordingPath').value");
  // The answer is JSON, so an empty field would be just its two quotes. A size above 2 means there
  // is a path in it.
  ASSERT_TRUE(sample && sample->size() > 2);
  // Parsing the JSON takes off the quotes and undoes the escapes, which leaves the plain path for
  // the file system.
  EXPECT_TRUE(std::filesystem::is_regular_file(
      CefParseJSON(*sample, JSON_PARSER_RFC)->GetString().ToString()));

  // |push| is JSON that is pasted into the script as an object, |element| the id that must change,
  // and |text| its content in the JSON form that Text() returns.
  struct Case {
    const char* push;
    const char* element;
    const char* text;
  } cases[] = {
      {R"({"funcName":"UploadFileComplete","params":{"code":0,"fid":"demo-3","id":2}})",
       "uploadStatus", "\"Upload 2 done: file id demo-3\""},
      {R"({"funcName":"UploadFileComplete","params":{"code":-303,"fid":"","id":2}})",
       "uploadStatus", "\"Upload 2 failed with code -303\""},
      {R"({"funcName":"StudyMaterialsCallback","params":{"code":-1,"error_msg":"Downloading failed","fail_urls":[{"errorCode":-1,"fileName":"a.pdf","fileUrl":"http://x/a.pdf"}]}})",
       "materialsFailures", "\"a.pdf (-1): http://x/a.pdf\""},
      {R"({"funcName":"StudyMaterialsCallback","params":{"code":0}})",
       "materialsStatus", "\"All materials saved.\""},
  };
  // The cases run one after the other on the same page, so the page's count goes from 1 to 4 and
  // tells when a push has been handled. The second must replace the status that the first left in
  // the same element.
  int count = 0;
  for (const Case& c : cases) {
    browser_->GetMainFrame()->ExecuteJavaScript(
        std::string("onCefCallback(") + c.push + ")", "about:blank", 0);
    ASSERT_TRUE(test_support::WaitForScript(
        browser_, "window.pushCount === " + std::to_string(++count)));
    EXPECT_EQ(c.text, Text(c.element)) << c.push;
  }
}

TEST_F(DemoServicePageTest, LaunchLinkCarriesTheEncodedClassroomAddress) {
  Open("/launch.html");
  const std::string prefix = "solvenda://open?urlpath=";
  // Returns the decoded rest of the link, or 'wrong prefix', so that a failure shows which half is
  // wrong. The prefix has 24 characters, so the script takes the text from index 24. Decoding must
  // give back the whole address with its own query.
  std::optional<std::string> target = test_support::EvaluateInMainFrame(
      browser_,
      "(() => { const text = document.getElementById('linkText').textContent;"
      "  if (!text.startsWith('" +
          prefix +
          "')) return 'wrong prefix';"
          "  return decodeURIComponent(text.substring(" +
          std::to_string(prefix.size()) + ")); })()");
  // "demo-student-token" in Base64.
  EXPECT_EQ("\"" + service_.Origin() +
                "/classroom/index.html?token=ZGVtby1zdHVkZW50LXRva2Vu\"",
            target.value_or(""));
  // The text begins with the JSON quote, so the comparison covers one character more than the
  // prefix, 25 in all.
  EXPECT_EQ("\"" + prefix, Text("linkText").substr(0, prefix.size() + 1));
}

// What the run command's screenshot shows: the classroom page in the
// client, with the native bridge's first answers in its panel and the
// machine's description in its own.
TEST(DemoClassroomInTheClientTest, ThePanelShowsTheBridgesAnswers) {
  // The harness takes its steps before the client runs: a step is a name, a condition to wait for
  // and an action to take then. Run() carries them out, and the last action closes the windows,
  // which ends the run.
  DemoService service;
  ASSERT_TRUE(service.Start());
  test_support::ClientHarness harness;
  ASSERT_TRUE(harness.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  const char* const kLines[] = {
      "RegisterBrowserJSCallback \u2192 {\"code\":0,\"data\":\"\"}",
      "RunCNE \u2192 {\"code\":0,\"data\":\"\"}",
      "GetLockStatus \u2192 {\"code\":0,\"data\":{\"locked\":false}}",
      "GetDisplayList \u2192 {\"code\":0,\"data\":\"\"}",
  };
  // The log must hold exactly seven lines: the four of kLines, and three that are known only by
  // their beginning because the rest depends on the machine. An unexpected extra answer therefore
  // fails the check too.
  std::string check =
      "(() => { const lines = [...bridgeLog.children]"
      ".map(li => li.textContent); return lines.length === 7";
  for (const char* line : kLines)
    check += " && lines.includes(" + JsString(line) + ")";
  check +=
      " && lines.some(l => l.startsWith('push onCallbackGetDisplayList'))"
      " && lines.some(l => l.startsWith('GetNativeWindowHandle \u2192 "
      "{\"code\":0,\"data\":{\"barHeight\":'))"
      " && lines.some(l => l.startsWith('GetSystemInfo \u2192 "
      "{\"code\":0,\"data\":{\"accountName\":'))"
      // The machine's panel: a row per member, the host among them.
      " && [...systemInfo.rows].length === 16"
      " && [...systemInfo.rows].some(r => r.cells[0].textContent === 'host'"
      " && r.cells[1].textContent === " +
      JsString(test_support::HostName()) + "); })()";
  harness.Then(
      "the bridge's answers on the page",
      [&] {
        // The condition is asked again until it holds, so its parts must be able to stay true.
        // WaitForLogLine() finds a line it has read before; SawLogLine() would find it once and
        // then never again.
        return service.WaitForLogLine("page loaded: bridge", 0) &&
               harness.PageAnswers(check, "true");
      },
      [] { test_support::ClientHarness::CloseAllWindows(); });
  const std::string origin = service.Origin();
  EXPECT_EQ(harness.Run({harness.SettingsSwitch({{"serviceOrigins", origin}}),
                         "--url=" + origin + "/classroom/index.html"}),
            0);
  // Says whether the steps were gone through, which the exit status alone does not; Progress()
  // helps to find the one that hung.
  EXPECT_TRUE(harness.finished()) << harness.Progress();
}

// A user picks two videos and a photo on the classroom page: the client's
// chooser opens, and the page lists them with their covers and sizes, the
// cover of the video filmed turned shown upright.
TEST(DemoClassroomInTheClientTest, PickedFilesShowTheirCoversAndProperties) {
  // The files get leading numbers, and the checks below rely on their order: item 0 is the plain
  // video, 1 the photo and 2 the turned video.
  test_support::TempDir media;
  test_support::VideoSample video;
  video.width = 640;
  video.height = 360;
  video.seconds = 2;
  test_support::VideoSample turned = video;
  // Same frames as the first video; only the display matrix differs. Any difference the page shows
  // between the two comes from that matrix.
  turned.display_matrix_degrees = -90;
  const std::vector<std::string> picked = {media.path() + "/1 lesson.mp4",
                                           media.path() + "/2 board.jpg",
                                           media.path() + "/3 phone.mp4"};
  ASSERT_TRUE(test_support::MakeVideo(picked[0], video));
  ASSERT_TRUE(test_support::MakeVideo(picked[2], turned));
  ASSERT_TRUE(test_support::RunImageMagick(
      {"-size", "400x200", "xc:orange", picked[1]}));
  // Orientation 6 means that the picture is to be shown a quarter turned. The stored 400 by 200
  // pixels must therefore be listed as 200 × 400.
  ASSERT_TRUE(test_support::AddExifOrientation(picked[1], 6));

  DemoService service;
  ASSERT_TRUE(service.Start());
  test_support::ClientHarness harness;
  ASSERT_TRUE(harness.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  // Set inside the dialog callback during Run(). The second step waits for it, so a chooser of the
  // wrong kind shows up as a step that never finishes.
  bool chooser_shown = false;
  harness.Then(
      "the classroom page with its bridge",
      [&] { return service.WaitForLogLine("page loaded: bridge", 0); },
      [&] {
        // Must be in place before the click, since it answers the next dialog that opens.
        CefAnswerNextFileDialogForTesting(
            [&](const CefFileDialogForTesting& dialog) {
              chooser_shown = dialog.visible && dialog.modal &&
                              dialog.mode == FILE_DIALOG_OPEN_MULTIPLE;
              return std::vector<CefString>(picked.begin(), picked.end());
            });
        test_support::ClientHarness::MainBrowser()
            ->GetMainFrame()
            ->ExecuteJavaScript("document.getElementById('pickMedia').click()",
                                "", 0);
      });
  // Besides the texts this looks at the pictures themselves: naturalWidth above 0 means that a
  // cover has really been decoded. For the turned video the box on screen counts: 640 by 360
  // turned gives a height of about 1.78 times the width, above the limit of 1.5, while an unturned
  // cover gives about 0.56.
  const std::string listed =
      "(() => { const items = [...fileList.children];"
      " return items.length === 3 &&"
      " items.every(li => { const img = li.querySelector('img');"
      "   return img && img.complete && img.naturalWidth > 0; }) &&"
      " items[0].textContent.includes('640 × 360') &&"
      " items[0].textContent.includes('2 s') &&"
      " items[1].textContent.includes('200 × 400') &&"
      " items[1].querySelector('img').naturalWidth === 150 &&"
      // The stored landscape frame, shown a quarter turned: taller than wide.
      " items[2].textContent.includes('shown turned 90°') &&"
      " (r => r.height > r.width * 1.5)("
      "     items[2].querySelector('img').getBoundingClientRect()) &&"
      " fileStatus.textContent === '3 file(s).'; })()";
  harness.Then(
      "the files listed with their covers",
      [&] { return chooser_shown && harness.PageAnswers(listed, "true"); },
      [] { test_support::ClientHarness::CloseAllWindows(); });
  const std::string origin = service.Origin();
  EXPECT_EQ(harness.Run({harness.SettingsSwitch({{"serviceOrigins", origin}}),
                         "--url=" + origin + "/classroom/index.html"}),
            0);
  // The last answer of the page is added to the message, because the condition joins many checks
  // into one true or false.
  EXPECT_TRUE(harness.finished())
      << harness.Progress() << " last answer: " << harness.LastAnswer(listed);
}

// The panel of the machine's abilities: its buttons save a picture drawn by
// the page into the screenshot folder and make a folder beside it.
TEST(DemoClassroomInTheClientTest, ThePanelSavesAPictureAndMakesAFolder) {
  DemoService service;
  ASSERT_TRUE(service.Start());
  test_support::ClientHarness harness;
  ASSERT_TRUE(harness.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  // The desktop folder lies in the test's temporary home, so the run does not write to the real
  // one.
  const std::string folder = test_support::TempHome::Get()->path() +
                             "/Desktop/Zelvo\u7b14\u8bb0\u622a\u56fe";
  const std::string ok = " \u2192 {\"code\":0,\"data\":\"\"}";
  // Compares a log entry as a whole, so a reply with another code or with extra data does not
  // count as the expected one.
  auto logged = [&](const std::string& line) {
    return harness.PageAnswers(
        "[...bridgeLog.children].some(li => "
        "li.textContent === " +
            JsString(line) + ")",
        "true");
  };
  harness.Then(
      "the panel",
      [&] { return service.WaitForLogLine("page loaded: bridge", 0); },
      [] {
        CefRefPtr<CefFrame> frame =
            test_support::ClientHarness::MainBrowser()->GetMainFrame();
        frame->ExecuteJavaScript(
            "document.querySelector('[data-machine=save]').click();"
            "document.querySelector('[data-machine=folder]').click();",
            "", 0);
      });
  // Closing the windows has to wait for both replies; the files are looked at only after the run,
  // when the work behind them is done.
  harness.Then(
      "both replies",
      [&] {
        return logged("DecodeBase64AndSave" + ok) &&
               logged("CreateFolder" + ok);
      },
      [] { test_support::ClientHarness::CloseAllWindows(); });
  const std::string origin = service.Origin();
  EXPECT_EQ(harness.Run({harness.SettingsSwitch({{"serviceOrigins", origin}}),
                         "--url=" + origin + "/classroom/index.html"}),
            0);
  ASSERT_TRUE(harness.finished()) << harness.Progress();
  const std::string picture = test_support::ReadFile(folder + "/demo.png");
  // These are the eight bytes with which a PNG file begins, so the saved file is a decoded picture
  // and not the Base64 text.
  EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/Demo folder"));
}

// Clicks |button_id| on the client's page.
void Click(const std::string& button_id) {
  // Returns before the click has happened in the page, so the effect has to be awaited in the next
  // step.
  test_support::ClientHarness::MainBrowser()->GetMainFrame()->ExecuteJavaScript(
      "document.getElementById(" + JsString(button_id) + ").click()", "", 0);
}

TEST(DemoClassroomInTheClientTest, UploadsARecordingAndSavesTheMaterials) {
  DemoService service;
  ASSERT_TRUE(service.Start());
  test_support::ClientHarness harness;
  ASSERT_TRUE(harness.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  test_support::TempDir folder;
  // The bridge's query function is asked for as well, because the upload that the click starts
  // goes through it.
  harness.Then(
      "the classroom page",
      [&] {
        return service.WaitForLogLine("page loaded: bridge", 0) &&
               harness.PageAnswers("typeof cefQuery", "\"function\"");
      },
      [] { Click("startUpload"); });
  // The service's own sample recording, in three steps.
  constexpr char kUploadStatus[] =
      "document.getElementById('uploadStatus').textContent";
  // The 1 is the number of the page's first upload, so this prefix holds only while the test
  // starts a single one.
  constexpr char kDone[] = "Upload 1 done: file id ";
  std::string fid;
  harness.Then(
      "the upload's push",
      [&] {
        // No answer is "?" (not JSON): the page is asked each time.
        harness.PageAnswers(kUploadStatus, "?");
        // The file id is not known beforehand, so the condition reads the answer itself and does
        // not compare it with a fixed text. As long as there is no usable answer the status is
        // empty, the prefix is missing and the step is asked again.
        CefRefPtr<CefValue> text =
            CefParseJSON(harness.LastAnswer(kUploadStatus), JSON_PARSER_RFC);
        const std::string status = text ? text->GetString().ToString() : "";
        if (status.rfind(kDone, 0) != 0)
          return false;
        // From "Upload 1 done: file id demo-3" this keeps "demo-3", which is looked up in the
        // service's log after the run.
        fid = status.substr(sizeof(kDone) - 1);
        return true;
      },
      [&] {
        // Set up before the click that opens the folder chooser. It answers with one path, the
        // folder whose content is checked at the end.
        CefAnswerNextFileDialogForTesting([&](const CefFileDialogForTesting&) {
          return std::vector<CefString>{folder.path()};
        });
        Click("startMaterials");
      });
  harness.Then(
      "the materials' push",
      [&] {
        return harness.PageAnswers(
            "document.getElementById('materialsStatus').textContent",
            JsString("All materials saved."));
      },
      [] { test_support::ClientHarness::CloseAllWindows(); });
  const std::string origin = service.Origin();
  EXPECT_EQ(harness.Run({harness.SettingsSwitch({{"serviceOrigins", origin},
                                                 {"uploadApiHost", origin}}),
                         "--url=" + origin + "/classroom/index.html"}),
            0);
  ASSERT_TRUE(harness.finished()) << harness.Progress();

  // What the page listed arrived whole in the chosen folder.
  httplib::Result list = service.Client()->Get("/materials/list");
  ASSERT_TRUE(list);
  CefRefPtr<CefValue> value = CefParseJSON(list->body, JSON_PARSER_RFC);
  ASSERT_TRUE(value && value->GetList());
  for (size_t i = 0; i < value->GetList()->GetSize(); ++i) {
    CefRefPtr<CefDictionaryValue> item = value->GetList()->GetDictionary(i);
    // Builds the place where the file must be: directly in the chosen folder when the item names
    // no folder of its own, otherwise one level deeper.
    std::string path = folder.path();
    if (!item->GetString("folder").empty())
      path += "/" + item->GetString("folder").ToString();
    path += "/" + item->GetString("fileName").ToString();
    std::error_code ec;
    // With an error code, file_size does not throw for a missing file but returns the largest
    // unsigned value. Cast to int64_t that is -1, which equals no real size, so the check fails
    // and names the path.
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(path, ec)),
              item->GetInt("fileSize"))
        << path;
  }
  // The service took the whole recording before the page heard of it.
  service.WaitForLogLine("", 0);
  // The call above has no time to wait and its result is dropped; what counts is that it reads the
  // service's waiting output into log() for this search.
  bool completed = false;
  // The size is left open, but the comma after the id belongs to the comparison: without it
  // "demo-1" would also match a line about "demo-10".
  for (const std::string& line : service.log())
    completed |= line.rfind("upload complete: " + fid + ", ", 0) == 0;
  EXPECT_TRUE(completed) << fid;
}

// The classroom page's device and sharing panel in the client: a camera
// check without a camera, then the sharing frame shown, its area on the
// page, and the frame closed again.
TEST(DemoClassroomInTheClientTest, TheDevicePanelShowsChecksAndTheSharedArea) {
  // The first check expects the answer 'no device found', which a machine with a camera would not
  // give.
  if (access("/dev/video0", F_OK) == 0)
    GTEST_SKIP() << "this machine has a camera";
  DemoService service;
  ASSERT_TRUE(service.Start());
  test_support::ClientHarness harness;
  ASSERT_TRUE(harness.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  // Makes an action for a later step. The label is captured by value, because the parameter is
  // gone by the time Run() calls the action. The text must equal a button's whole label.
  auto click = [](const std::string& label) {
    return [label] {
      test_support::ClientHarness::MainBrowser()
          ->GetMainFrame()
          ->ExecuteJavaScript(
              "[...document.querySelectorAll('#devicesPanel button')]"
              ".find(b => b.textContent === " +
                  JsString(label) + ").click()",
              "about:blank", 0);
    };
  };
  // Makes a condition from an expression over |text|, the content of the element |id|. For "text
  // === 'not shown'" the page gets an arrow function with that body, called with the element's
  // text. |id| and |script| are copied, since the condition outlives this call.
  auto cell = [&harness](const std::string& id, const std::string& script) {
    return [&harness, id, script] {
      return harness.PageAnswers("(text => " + script +
                                     ")(document.getElementById('" + id +
                                     "').textContent)",
                                 "true");
    };
  };
  harness.Then(
      "the page's first answers",
      [&] { return service.WaitForLogLine("page loaded: bridge", 0); },
      click("Check cameras"));
  harness.Then("no camera on the page",
               cell("cameraResult", "text === 'no device found'"),
               click("Show sharing frame"));
  // Accepts a position and a size such as "40, 60 · 800 × 600 on screen 0". The numbers depend on
  // the desktop, so only the form and the screen are fixed; a negative number would not match.
  harness.Then(
      "the shared area on the page",
      cell("relayArea",
           "/^\\d+, \\d+ \\u00b7 \\d+ \\u00d7 \\d+ on screen 0$/.test(text)"),
      click("Close sharing frame"));
  // The starting text is not checked, but the step before saw an area here, so "not shown" now
  // means that the button closed the frame.
  harness.Then("the frame closed", cell("relayArea", "text === 'not shown'"),
               [] { test_support::ClientHarness::CloseAllWindows(); });
  const std::string origin = service.Origin();
  EXPECT_EQ(harness.Run({harness.SettingsSwitch({{"serviceOrigins", origin}}),
                         "--url=" + origin + "/classroom/index.html"}),
            0);
  EXPECT_TRUE(harness.finished()) << harness.Progress();
}

// The classroom page's update section in the running client, with the demo
// service offering a package: the start's check fetches the offer by
// itself, which then waits for the next start; the page's download fetches
// a package that has gone again, and its check names the offered version;
// unsigned, the package is refused at the exit.
TEST(DemoClassroomInTheClientTest, TheUpdateSectionChecksAndDownloads) {
  test_support::TempDir offer;
  const std::string package = offer.path() + "/solvenda-99.0.0.0.zip";
  ASSERT_TRUE(test_support::WriteFile(package, "PK demo package"));
  ASSERT_TRUE(test_support::WriteFile(offer.path() + "/version", "99.0.0.0"));
  // The checksum is that of the real package, so the download passes that comparison. There is no
  // signature element, which is what makes the install check refuse the package later.
  ASSERT_TRUE(test_support::WriteFile(offer.path() + "/update.xml",
                                      "<updatercfg><zipmd5>" +
                                          MD5_CTX_NEW::GetFileMd5(package) +
                                          "</zipmd5></updatercfg>"));
  DemoService service;
  ASSERT_TRUE(service.Start({"--port=0", "--update-folder=" + offer.path()}));
  test_support::ClientHarness harness;
  ASSERT_TRUE(harness.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  const std::string downloaded =
      FileLogger::GetProfilesFolder() + "/update_temp/solvenda-99.0.0.0.zip";
  // Clicks (each button once, by |key|) and reads the section's status.
  auto status_after = [&](const std::string& key, const std::string& button) {
    // The condition built from this is asked repeatedly, but a download or check must start only
    // once. A mark on the page's window object remembers the click; the keys "d" and "c" keep the
    // two buttons apart.
    return "(() => { if (!window['" + key + "']) { window['" + key +
           "'] = 1; " + button +
           ".click(); } return "
           "document.getElementById('updateStatus').textContent; })()";
  };
  harness.Then(
      "the start's check downloaded the offer",
      [&] {
        // Here the button is clicked on every try, on purpose of the wait: it reports success only
        // once the start's own check has fetched the package.
        return service.WaitForLogLine("page loaded: bridge", 0) &&
               harness.PageAnswers(
                   "(() => { installUpdate.click(); return "
                   "updateStatus.textContent; })()",
                   JsString("Start install success: the client asks at its "
                            "next start."));
      },
      [&] { std::remove(downloaded.c_str()); });
  // Has no action of its own, since the condition does the clicking. The step before deleted the
  // package, so a success here means that it was fetched again.
  harness.Then("the page downloads it again", [&] {
    return harness.PageAnswers(status_after("d", "downloadUpdate"),
                               JsString("Download success"));
  });
  harness.Then(
      "the page's check names the offered version",
      [&] {
        return harness.PageAnswers(
                   status_after("c", "checkUpdate"),
                   JsString("Asked the service; an offer is downloaded by "
                            "itself.")) &&
               harness.PageAnswers("offeredVersion.textContent",
                                   JsString("99.0.0.0"));
      },
      [] { test_support::ClientHarness::CloseAllWindows(); });
  const std::string origin = service.Origin();
  // The update addresses point to the demo service too; otherwise the check at the start would not
  // find the offer.
  harness.Run({harness.SettingsSwitch({{"serviceOrigins", origin},
                                       {"updateHost", origin},
                                       {"updateReportHost", origin},
                                       {"domainConfAddresses", ""}}),
               "--url=" + origin + "/classroom/index.html"});
  EXPECT_TRUE(harness.finished()) << harness.Progress();
  // This offer carries no signature: the install check at the exit
  // removed it.
  EXPECT_FALSE(std::filesystem::exists(downloaded));
  // The description stays in the folder, so the package's absence is not due to the whole folder
  // being cleared or never filled.
  EXPECT_TRUE(std::filesystem::exists(FileLogger::GetProfilesFolder() +
                                      "/update_temp/updatercfg.xml"));
}

// Clicks the button labelled |label| on the client's page.
void ClickLabelled(const std::string& label) {
  // Takes the first button whose whole text equals |label|. When there is none the script fails in
  // the page without a click, and the test sees it as a next step that never comes.
  test_support::ClientHarness::MainBrowser()->GetMainFrame()->ExecuteJavaScript(
      "[...document.querySelectorAll('button')].find(b => b.textContent === " +
          JsString(label) + ").click()",
      "", 0);
}

// The window's and the machine's buttons, clicked as a user would: each
// shows on the window, in the desktop's services or at the service.
TEST(DemoClassroomInTheClientTest, TheWindowAndMachineButtonsDoTheirWork) {
  DemoService service;
  ASSERT_TRUE(service.Start());
  test_support::ClientHarness harness;
  ASSERT_TRUE(harness.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  test_support::DesktopStandIns desktop(false);
  ASSERT_TRUE(desktop.valid());
  ChildProcess services;
  // A child process plays the desktop's session and file managers and prints a line for a call it
  // receives. Those lines are how the test sees what the client asked of the desktop.
  ASSERT_TRUE(test_support::DesktopStandIns::StartServices(
      services, {"session-manager", "file-manager"}));
  const std::string picture = test_support::TempHome::Get()->path() +
                              "/Desktop/Zelvo\u7b14\u8bb0\u622a\u56fe/demo.png";
  // Converts the name only, so the picture need not exist yet. The file manager is given a URI, in
  // which the characters outside ASCII are percent-encoded. The result is null on failure and
  // otherwise belongs to the caller, hence g_free.
  char* uri = g_filename_to_uri(picture.c_str(), nullptr, nullptr);
  const std::string picture_uri = uri ? uri : "";
  g_free(uri);
  // The desktop services' lines, read as they come.
  std::vector<std::string> heard;
  // Reads what is there without waiting, keeps it, and then searches everything heard so far. A
  // line that arrived during an earlier step is still found, and the kept lines serve the failure
  // message at the end.
  auto services_heard = [&](const std::string& line) {
    while (std::optional<std::string> next = services.ReadLine(0))
      heard.push_back(*next);
    return std::find(heard.begin(), heard.end(), line) != heard.end();
  };
  auto logged = [&](const std::string& line) {
    return harness.PageAnswers(
        "[...bridgeLog.children].some(li => li.textContent === " +
            JsString(line) + ")",
        "true");
  };
  const std::string ok = " \u2192 {\"code\":0,\"data\":\"\"}";
  using test_support::ClientHarness;
  constexpr int kCloseButton = 8;

  // From here on the steps form a chain: a condition proves the effect of the click made by the
  // step before, and the action makes the next click. Steps cannot be moved singly without
  // breaking the pair.
  harness.Then(
      "the classroom page",
      [&] { return service.WaitForLogLine("page loaded: bridge", 0); },
      [] { ClickLabelled("Full screen"); });
  harness.Then(
      "full screen", [] { return ClientHarness::MainWindow()->IsFullscreen(); },
      [] { ClickLabelled("Leave full screen"); });
  // A window that was never full screen would meet this condition as well; it means something only
  // because the step before has seen the full screen.
  harness.Then(
      "full screen left",
      [] { return !ClientHarness::MainWindow()->IsFullscreen(); },
      [] { ClickLabelled("Hide title bar"); });
  // The close button stands for the whole title bar: it is drawn only while the bar is shown.
  harness.Then(
      "the title bar hidden",
      [] { return !ClientHarness::TitleBarView(kCloseButton)->IsDrawn(); },
      [] { ClickLabelled("Show title bar"); });
  harness.Then(
      "the title bar shown",
      [] { return ClientHarness::TitleBarView(kCloseButton)->IsDrawn(); },
      [] { ClickLabelled("Blue title bar"); });
  // The colours are checked in the client's log, where they stand as decimal numbers: 2117824 is
  // 0x2050C0 and 16777215 is 0xFFFFFF.
  harness.Then(
      "the title bar's colours",
      [] {
        return ClientHarness::ReadLogs().find(
                   "bgColor:2117824, fontColor:16777215") != std::string::npos;
      },
      [] { ClickLabelled("Log in to the bridge"); });
  // The logs go up only for a user the bridge knows.
  harness.Then(
      "the bridge's user", [&] { return logged("SetLogInfo" + ok); },
      [] { ClickLabelled("Upload logs"); });
  harness.Then(
      "the logs at the service",
      [&] {
        return service.WaitForLogLine("POST /openapi/doc/uploadLogFile 200", 0);
      },
      [] { ClickLabelled("Eye care on"); });
  harness.Then(
      "eye care on", [&] { return logged("OpenEyeCareModel" + ok); },
      [] { ClickLabelled("Eye care off"); });
  harness.Then(
      "eye care off", [&] { return logged("CloseEyeCareModel" + ok); },
      [] { ClickLabelled("Keep awake"); });
  // The page's reply would only show that the bridge answered. The session manager's line shows
  // that the request reached the desktop, with the client's id and reason.
  harness.Then(
      "the session kept awake",
      [&] {
        return services_heard(
            std::string("SessionManager.Inhibit app=") +
            build_config::kApplicationId +
            " xid=0 flags=12 cookie=1 reason=" + tavri_util::kKeepAwakeReason);
      },
      [] { ClickLabelled("Allow sleep"); });
  // The cookie must be the one handed out for the inhibit request above; with another one the
  // session would stay awake.
  harness.Then(
      "sleep allowed again",
      [&] { return services_heard("SessionManager.Uninhibit cookie=1"); },
      [] { ClickLabelled("Save a picture there"); });
  // The picture has to be saved before the next click, which asks the file manager to show that
  // very file.
  harness.Then(
      "the picture saved", [&] { return logged("DecodeBase64AndSave" + ok); },
      [] { ClickLabelled("Show the picture in the file manager"); });
  harness.Then(
      "the picture shown in the file manager",
      [&] {
        // Both ends are needed: the file manager was asked for the right file, and the page got
        // its reply before the windows close.
        return services_heard("FileManager1.ShowItems startup= uris=" +
                              picture_uri) &&
               logged("PopupFileFolder" + ok);
      },
      [] { ClientHarness::CloseAllWindows(); });
  const std::string origin = service.Origin();
  EXPECT_EQ(harness.Run({harness.SettingsSwitch({{"serviceOrigins", origin},
                                                 {"logUploadHost", origin}}),
                         "--url=" + origin + "/classroom/index.html"}),
            0);
  // Gathers what the desktop services printed, so that a failed run shows which of their calls
  // came and which did not.
  std::string said;
  for (const std::string& line : heard)
    said += "\n  " + line;
  EXPECT_TRUE(harness.finished())
      << harness.Progress() << "; the services said:" << said;
}

}  // namespace
