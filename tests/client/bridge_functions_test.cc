// The JS bridge in the running client, as the classroom page uses it: each
// function of the page's window and class state answers with its exact
// reply and does its work in the window; a frame of another origin inside
// the page is refused; the logs leave when the page asks, ten seconds after
// the user leaves a class, and when the page shuts the client down; the
// machine's description comes as an object and as JSON text, and the usage
// reports reach the statistics host, the login report once per process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/cef_native_window.h"
#include "include/cef_parser.h"
#include "include/cef_testing.h"
#include "include/views/cef_display.h"
#include "sysinfo/cpu_id.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/client_harness.h"
#include "tests/support/machine_facts.h"
#include "tests/support/page_queries.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/usage_report_keys.h"
#include "tests/support/zip_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
using test_support::AccountName;
using test_support::ClientHarness;
using test_support::HostName;
using test_support::JsString;
using test_support::RecordedRequest;

constexpr int kCloseButton = 8;
constexpr int kCenterLabel = 9;
constexpr char kUploadPath[] = "/openapi/doc/uploadLogFile";
constexpr char kOk[] = "{\"code\":0,\"data\":\"\"}";

// The page asks through ask() (page_queries.h); a frame of another origin
// asks too and posts its reply up.
const std::string kPageHead =
    std::string("<!doctype html><meta charset='utf-8'>") +
    test_support::kPageQueriesScript +
    "<script>window.frameReplies = [];"
    "addEventListener('message', e => frameReplies.push(e.data));</script>";

constexpr char kFramePage[] =
    "<script>cefQuery({request: '{\"funcName\":\"SetLogInfo\",\"params\":"
    "{\"userNumber\":\"intruder\"}}',"
    "onSuccess: r => parent.postMessage(r, '*'),"
    "onFailure: (c, m) => parent.postMessage(m, '*')});</script>";

// A double as the JSON writer puts it: integral ones with ".0".
std::string JsonDouble(double value) {
  char text[32];
  if (value == static_cast<long long>(value))
    snprintf(text, sizeof(text), "%lld.0", static_cast<long long>(value));
  else
    snprintf(text, sizeof(text), "%.17g", value);
  return text;
}

// A step that goes at once, after the one before.
bool Now() {
  return true;
}

std::map<std::string, std::string> PartsOf(const RecordedRequest& request) {
  std::map<std::string, std::string> parts;
  for (const auto& part : request.parts)
    parts[part.name] = part.content;
  return parts;
}

int64_t UnixTimeMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Encode(const std::string& text) {
  return CefURIEncode(text, false).ToString();
}

// A window the page opens, whose own handler answers it; it tells the
// opener through a channel of the origin.
constexpr char kPopupPage[] =
    "<!doctype html><script>"
    "const channel = new BroadcastChannel('popup');"
    "cefQuery({request: '{\"funcName\":\"RunCNE\"}',"
    "  onSuccess: r => channel.postMessage(r),"
    "  onFailure: (c, m) => channel.postMessage(m)});"
    "</script>";

class BridgeFunctionsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    other_.Route("/frame.html", test_support::Html(kFramePage));
    server().Route(
        "/bridge.html",
        test_support::Html(kPageHead + "<p>bridge</p><iframe src='" +
                           other_.url("/frame.html") + "'></iframe>"));
    server().Route(kUploadPath, test_support::FakeResponse{200, "ok"});
  }

  std::vector<std::string> Switches() {
    return {harness_.SettingsSwitch(
                {{"classroomHost", server().host()},
                 {"logUploadHost", "http://" + server().host()},
                 {"statisticsHost", "http://" + statistics_.host()},
                 {"partnerId", "87654321"}}),
            "--url=" + server().url("/bridge.html")};
  }

  test_support::FakeHttpServer& server() { return harness_.server(); }

  std::vector<RecordedRequest> Uploads() {
    std::vector<RecordedRequest> uploads;
    for (const RecordedRequest& request : server().requests()) {
      if (request.path == kUploadPath)
        uploads.push_back(request);
    }
    return uploads;
  }

  // Waits for each new request until |count| uploads have come: the last one
  // may still be on its way when the run has ended, since closing waits
  // only so long for the task thread.
  bool WaitForUploads(size_t count) {
    for (size_t total = server().requests().size(); Uploads().size() < count;
         ++total) {
      if (!server().WaitForRequests(total + 1, 30000))
        return false;
    }
    return true;
  }

  int PageLoads() {
    int loads = 0;
    for (const RecordedRequest& request : server().requests())
      loads += request.path == "/bridge.html";
    return loads;
  }

  bool PageReady() {
    return ClientHarness::MainPageLoaded() &&
           harness_.PageAnswers("typeof ask === 'function'", "true");
  }

  void Expect(const std::string& request,
              const std::string& expected,
              std::function<bool()> done = {},
              bool persistent = false) {
    queries_.Expect(request, expected, std::move(done), persistent);
  }

  ClientHarness harness_;
  test_support::FakeHttpServer other_;
  // The usage reports' endpoint: it reads the form a GET carries.
  test_support::RawHttpServer statistics_;
  test_support::PageQueries queries_{harness_};
};

TEST_F(BridgeFunctionsTest, EachFunctionRepliesExactlyAndDoesItsWork) {
  std::vector<std::pair<std::string, std::string>> pushes;
  CefObserveExecuteJavaScriptForTesting([&](CefRefPtr<CefFrame> frame,
                                            const CefString& code) {
    if (code.ToString().starts_with("onCefCallback("))
      pushes.emplace_back(frame->GetIdentifier().ToString(), code.ToString());
  });
  client::MainContext* context = nullptr;
  harness_.Then("the page, and the reply its foreign frame got", [&] {
    if (!PageReady() || !harness_.PageAnswers("frameReplies.length", "1"))
      return false;
    context = client::MainContext::Get();
    return true;
  });
  harness_.Then("the foreign frame refused", [&] {
    return harness_.PageAnswers(
        "frameReplies[0]",
        JsString("{\"code\":-1,\"data\":\"Untrusted origin\"}"));
  });

  Expect("{\"funcName\":\"RegisterBrowserJSCallback\"}", kOk, {}, true);
  Expect("{\"funcName\":\"RunCNE\"}", kOk);
  Expect(
      "{\"funcName\":\"SetLogInfo\",\"params\":{\"classId\":\"c-7\","
      "\"userNumber\":\"u-42\",\"userName\":\"李雷\",\"userRole\":2}}",
      kOk, [&] {
        // The frame's "intruder" never reached the main context.
        EXPECT_EQ(context->GetUserNumber(), "u-42");
        EXPECT_EQ(context->GetUserRole(), 2);
        return true;
      });
  Expect("{\"funcName\":\"LockCef\"}",
         "{\"code\":-1,\"data\":\"Mac not support\"}");
  Expect("{\"funcName\":\"UnLockCef\"}",
         "{\"code\":-1,\"data\":\"Mac not support\"}");
  Expect("{\"funcName\":\"GetLockStatus\"}",
         "{\"code\":0,\"data\":{\"locked\":false}}");

  // The window's X11 id, with the bar's height and scale.
  std::string handle_reply;
  harness_.Then("the expected window handle", Now, [&] {
    int bar_height = 0;
    std::string tablet;
    float scale = 0;
    const std::string handle =
        context->GetNativeWindowHandle(bar_height, tablet, scale);
    EXPECT_EQ(handle, std::to_string(CefGetNativeWindowId(
                          ClientHarness::MainWindow()->GetWindowHandle())));
    EXPECT_NE(handle, "0");
    EXPECT_GT(bar_height, 0);
    handle_reply =
        "{\"code\":0,\"data\":{\"barHeight\":" + std::to_string(bar_height) +
        ",\"displayScaleFactor\":" + JsonDouble(scale) +
        ",\"nativeWindowHandle\":\"" + handle +
        "\",\"tabletServerName\":\"\"}}";
  });
  harness_.Then("send GetNativeWindowHandle", Now, [&] {
    queries_.Send("handle", "{\"funcName\":\"GetNativeWindowHandle\"}");
  });
  harness_.Then("the window handle", [&] {
    if (!queries_.Has("handle"))
      return false;
    EXPECT_EQ(queries_.Reply("handle"), handle_reply);
    return true;
  });

  // The displays: a reply, then a push into the frame that asked.
  harness_.Then("no push yet", Now, [&] { pushes.clear(); });
  Expect("{\"funcName\":\"GetDisplayList\"}", kOk, [&] {
    if (pushes.empty() ||
        !harness_.PageAnswers(
            "pushes.length && pushes[pushes.length - 1].funcName",
            "\"onCallbackGetDisplayList\"")) {
      return false;
    }
    std::vector<CefRefPtr<CefDisplay>> displays;
    CefDisplay::GetAllDisplays(displays);
    std::string list;
    for (size_t i = 0; i < displays.size(); ++i) {
      const CefRect b = displays[i]->GetBounds();
      std::string name = displays[i]->GetLabel().ToString();
      if (name.empty())
        name = "主显示器:" + std::to_string(i + 1);
      list +=
          std::string(i ? "," : "") + "{\"deviceScaleFactor\":" +
          JsonDouble(displays[i]->GetDeviceScaleFactor()) +
          ",\"height\":" + std::to_string(b.height) +
          ",\"id\":" + std::to_string(static_cast<int>(displays[i]->GetID())) +
          ",\"name\":" + JsString(name) +
          ",\"width\":" + std::to_string(b.width) +
          ",\"x\":" + std::to_string(b.x) + ",\"y\":" + std::to_string(b.y) +
          "}";
    }
    EXPECT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes.back().first, ClientHarness::MainBrowser()
                                       ->GetMainFrame()
                                       ->GetIdentifier()
                                       .ToString());
    EXPECT_EQ(pushes.back().second,
              "onCefCallback({\"funcName\":\"onCallbackGetDisplayList\","
              "\"params\":{\"displayList\":[" +
                  list + "]}})");
    return true;
  });

  Expect("{\"funcName\":\"ShowCefTitleBar\",\"params\":{\"visible\":false}}",
         kOk,
         [] { return !ClientHarness::TitleBarView(kCloseButton)->IsDrawn(); });
  Expect("{\"funcName\":\"ShowCefTitleBar\",\"params\":{\"visible\":true}}",
         kOk,
         [] { return ClientHarness::TitleBarView(kCloseButton)->IsDrawn(); });
  Expect(
      "{\"funcName\":\"ChangeTitleBarColor\",\"params\":{\"bgColor\":"
      "3368601,\"fontColor\":16777215}}",
      kOk, [] {
        return ClientHarness::ReadLogs().find(
                   "bgColor:3368601, fontColor:16777215") != std::string::npos;
      });
  Expect("{\"funcName\":\"ToggleFullScreen\",\"params\":{\"fullscreen\":true}}",
         kOk, [] { return ClientHarness::MainWindow()->IsFullscreen(); });
  Expect(
      "{\"funcName\":\"ToggleFullScreen\",\"params\":{\"fullscreen\":false}}",
      kOk, [] { return !ClientHarness::MainWindow()->IsFullscreen(); });
  Expect("{\"funcName\":\"ShowDevTools\"}", kOk, [] {
    return CefIsDevToolsWindowShownForTesting(ClientHarness::MainBrowser());
  });

  // A class: its name in the title bar while it lasts.
  Expect(
      "{\"funcName\":\"SetEnterClass\",\"params\":{\"isEnter\":true,"
      "\"className\":\"数学\"}}",
      kOk, [&] {
        CefString frame_id;
        if (!context->IsInClassRoom(frame_id))
          return false;
        EXPECT_EQ(
            frame_id,
            ClientHarness::MainBrowser()->GetMainFrame()->GetIdentifier());
        return ClientHarness::TitleBarView(kCenterLabel)
                   ->GetText()
                   .ToString() == "数学";
      });
  // All the logs, at once.
  Expect("{\"funcName\":\"DoUpLoad\",\"params\":{\"uploadAll\":true}}", kOk,
         [&] { return Uploads().size() == 1; });
  // Leaving: "enterStatus" wins over "isEnter".
  Clock::time_point left;
  Expect(
      "{\"funcName\":\"NotifyEnterClass\",\"params\":{\"isEnter\":true,"
      "\"enterStatus\":false}}",
      kOk, [&] {
        left = Clock::now();
        CefString frame_id;
        EXPECT_FALSE(context->IsInClassRoom(frame_id));
        return true;
      });
  Clock::time_point uploaded;
  harness_.Then("the logs of the class, ten seconds later", [&] {
    if (Uploads().size() < 2)
      return false;
    uploaded = Clock::now();
    return true;
  });

  // History and reload.
  harness_.Then("a second history entry", [&] {
    return harness_.PageAnswers("location.hash = '#two'", "\"#two\"");
  });
  Expect("{\"funcName\":\"GoBack\"}", kOk,
         [&] { return harness_.PageAnswers("location.hash", "\"\""); });
  // The reply reached the page before the reload, which keeps it.
  Expect("{\"funcName\":\"ReloadIgnoreCache\"}", kOk,
         [&] { return PageLoads() == 2 && PageReady(); });
  // The window closes the ordinary way: no class is in progress.
  harness_.Then("send NotifyWindowClose", Now, [&] {
    queries_.Send("close", "{\"funcName\":\"NotifyWindowClose\"}");
  });

  EXPECT_EQ(harness_.Run(Switches()), 0);
  CefObserveExecuteJavaScriptForTesting(nullptr);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_GE(uploaded - left, std::chrono::milliseconds(9500));

  // Asked for, after the class, and at close.
  ASSERT_TRUE(WaitForUploads(3));
  const std::vector<RecordedRequest> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 3u);
  const std::string run_folder = FileLogger::Instance()->LogPath();
  const std::string run_name = run_folder.substr(run_folder.rfind('/') + 1);
  const struct {
    std::string archive;
  } expected[] = {{"tv_logs.zip"}, {run_name + ".zip"}, {run_name + ".zip"}};
  for (size_t i = 0; i < uploads.size(); ++i) {
    SCOPED_TRACE(i);
    std::map<std::string, std::string> parts = PartsOf(uploads[i]);
    EXPECT_EQ(uploads[i].method, "POST");
    EXPECT_EQ(parts["partner_id"], "87654321");
    EXPECT_EQ(parts["user_number"], "u-42");
    EXPECT_EQ(parts["room_number"], "c-7");
    ASSERT_EQ(uploads[i].parts.back().name, "Filedata");
    EXPECT_EQ(uploads[i].parts.back().filename, expected[i].archive);
    const auto entries =
        test_support::ReadZipEntriesFromData(parts["Filedata"]);
    bool has_log = false;
    for (const auto& [name, content] : entries)
      has_log |= content.find("[SetLogInfo]") != std::string::npos;
    EXPECT_TRUE(has_log) << "no log file with the session in the archive";
  }
}

TEST_F(BridgeFunctionsTest, ShutdownDuringAClassClosesAtOnceWithTheLogs) {
  harness_.Then("the page", [&] { return PageReady(); });
  Expect(
      "{\"funcName\":\"SetLogInfo\",\"params\":{\"classId\":\"c-8\","
      "\"userNumber\":\"u-43\"}}",
      kOk);
  Expect("{\"funcName\":\"SetEnterClass\",\"params\":{\"isEnter\":true}}", kOk);
  // During a class the close button waits for the page; "Shutdown" does
  // not.
  harness_.Then("send Shutdown", Now, [&] {
    queries_.Send("shutdown", "{\"funcName\":\"Shutdown\"}");
  });

  EXPECT_EQ(harness_.Run(Switches()), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  ASSERT_TRUE(WaitForUploads(1));
  const std::vector<RecordedRequest> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  std::map<std::string, std::string> parts = PartsOf(uploads[0]);
  EXPECT_EQ(parts["user_number"], "u-43");
  EXPECT_EQ(parts["room_number"], "c-8");
  EXPECT_NE(ClientHarness::ReadLogs().find("[Shutdown]Execute"),
            std::string::npos);
}

TEST_F(BridgeFunctionsTest, SystemInfoRepliesAndUsageReportsOncePerProcess) {
  server().Route("/popup.html", test_support::Html(kPopupPage));
  server().Route("/left", test_support::FakeResponse{200, "ok"});
  client::MainContext* context = nullptr;
  std::string login_token;
  std::string login_url;
  harness_.Then("the page", [&] {
    if (!PageReady())
      return false;
    context = client::MainContext::Get();
    login_token = context->GetLoginToken();
    login_url = context->GetLoginUrl();
    return true;
  });
  // Before any "SetLogInfo", the login report alone.
  harness_.Then("the login report",
                [&] { return !statistics_.requests().empty(); });
  // The board's and Wi-Fi facts were looked up before that report left,
  // so both replies describe the same machine.
  harness_.Then("send both system-information queries", Now, [&] {
    queries_.Send("object", "{\"funcName\":\"GetSystemInfo\"}");
    queries_.Send("text", "{\"funcName\":\"GetUserSystemInfo\"}");
  });
  harness_.Then("both replies",
                [&] { return queries_.Has("object") && queries_.Has("text"); });

  // Each "SetLogInfo" reports the user; the values go encoded into the
  // query and as they are into the form.
  Expect(
      "{\"funcName\":\"SetLogInfo\",\"params\":{\"classId\":\"c-9\","
      "\"userNumber\":\"u 42/李&x=1\",\"userRole\":2}}",
      kOk, [&] { return statistics_.requests().size() >= 2; });
  Expect("{\"funcName\":\"SetEnterClass\",\"params\":{\"isEnter\":true}}", kOk);
  // A second browser, whose handler answers only after its start-up work:
  // that sends no second login report. Its window takes the focus, so the
  // page leaves the class by itself once the popup has its reply, and the
  // class's logs leave ten seconds later, well after a login report of the
  // popup's handler would have gone.
  harness_.Then("open a popup", Now, [&] {
    CefEvaluateInMainFrameForTesting(
        ClientHarness::MainBrowser(),
        "window.popupChannel = new BroadcastChannel('popup');"
        "popupChannel.onmessage = e => cefQuery({"
        "  request: '{\"funcName\":\"SetEnterClass\",\"params\":"
        "{\"isEnter\":false}}',"
        "  onSuccess: r => fetch('/left', {method: 'POST',"
        "    body: e.data + ' ' + r})});"
        "window.open('/popup.html?usesCefAsPopup=1'); 0",
        base::BindOnce([](bool, const CefString&) {}));
  });
  harness_.Then("the class left after the popup's reply", [&] {
    for (const RecordedRequest& request : server().requests()) {
      if (request.path == "/left")
        return true;
    }
    return false;
  });
  harness_.Then("the logs of the class", [&] { return !Uploads().empty(); });
  harness_.Then("close the windows", Now, &ClientHarness::CloseAllWindows);

  const int64_t started_ms = UnixTimeMs();
  EXPECT_EQ(harness_.Run(Switches()), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();

  // The popup's handler served it; the page then left the class.
  for (const RecordedRequest& request : server().requests()) {
    if (request.path == "/left") {
      EXPECT_EQ(request.body, std::string(kOk) + " " + kOk);
    }
  }

  // The object: every member with its type, compact and in key order.
  const std::string object_reply = queries_.Reply("object");
  const std::string prefix = "{\"code\":0,\"data\":";
  ASSERT_TRUE(object_reply.starts_with(prefix + "{")) << object_reply;
  ASSERT_TRUE(object_reply.ends_with("}}")) << object_reply;
  const std::string data = object_reply.substr(
      prefix.size(), object_reply.size() - prefix.size() - 1);
  CefRefPtr<CefValue> parsed = CefParseJSON(data, JSON_PARSER_RFC);
  ASSERT_TRUE(parsed && parsed->GetType() == VTYPE_DICTIONARY) << data;
  EXPECT_EQ(CefWriteJSON(parsed, JSON_WRITER_DEFAULT).ToString(), data);
  CefRefPtr<CefDictionaryValue> info = parsed->GetDictionary();
  const std::vector<std::pair<std::string, cef_value_type_t>> members = {
      {"accountName", VTYPE_STRING},
      {"baseBoardInfo", VTYPE_STRING},
      {"cpuId", VTYPE_STRING},
      {"cpuInfo", VTYPE_STRING},
      {"cpuType", VTYPE_STRING},
      {"displayType", VTYPE_LIST},
      {"freeDiskSpace", VTYPE_INT},
      {"freePhysicalMemory", VTYPE_INT},
      {"freeVideoMemory", VTYPE_INT},
      {"host", VTYPE_STRING},
      {"mac", VTYPE_STRING},
      {"osVersion", VTYPE_STRING},
      {"ssid", VTYPE_STRING},
      {"totalDiskSpace", VTYPE_INT},
      {"totalPhysicalMemory", VTYPE_INT},
      {"totalVideoMemory", VTYPE_INT},
  };
  CefDictionaryValue::KeyList keys;
  info->GetKeys(keys);
  ASSERT_EQ(keys.size(), members.size()) << data;
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(keys[i].ToString(), members[i].first);
    EXPECT_EQ(info->GetType(members[i].first), members[i].second)
        << members[i].first;
  }
  EXPECT_EQ(info->GetString("host").ToString(), HostName());
  EXPECT_EQ(info->GetString("accountName").ToString(), AccountName());
  EXPECT_EQ(info->GetString("cpuId").ToString(),
            client::browser::tavri::GetCpuId());
  EXPECT_EQ(info->GetInt("totalPhysicalMemory"),
            static_cast<int>(static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) *
                             sysconf(_SC_PAGESIZE) / (1 << 20)));
  EXPECT_LE(info->GetInt("freePhysicalMemory"),
            info->GetInt("totalPhysicalMemory"));
  // The text: the same members, as one JSON string.
  EXPECT_EQ(queries_.Reply("text"), prefix + JsString(data) + "}");

  // The reports: the login report, then the one of "SetLogInfo"; none
  // from the popup's handler.
  const std::vector<RecordedRequest> reports = statistics_.requests();
  ASSERT_EQ(reports.size(), 2u);
  const std::vector<std::string>& login_keys = test_support::kLoginReportKeys;
  const std::vector<std::string>& enter_room_keys =
      test_support::kEnterRoomReportKeys;
  const std::string cpu = info->GetString("cpuInfo").ToString();
  const struct {
    const std::vector<std::string>& keys;
    std::map<std::string, std::string> values;
  } expected[] = {
      {login_keys, {{"user_number", "0"}, {"update_result", "-1"}}},
      {enter_room_keys,
       {{"user_number", "u%2042%2F%E6%9D%8E%26x%3D1"},
        {"user_role", "2"},
        {"url", Encode(login_url)}}},
  };
  for (size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(reports[i].target);
    EXPECT_EQ(reports[i].method, "GET");
    EXPECT_EQ(reports[i].path, "/video/info");
    std::vector<std::string> sent_keys;
    std::map<std::string, std::string> values;
    for (const auto& [key, value] :
         test_support::QueryPairs(reports[i].query)) {
      sent_keys.push_back(key);
      values[key] = value;
    }
    EXPECT_EQ(sent_keys, expected[i].keys);
    for (const auto& [key, value] : expected[i].values)
      EXPECT_EQ(values[key], value) << key;
    EXPECT_EQ(values["partner_id"], "87654321");
    EXPECT_EQ(values["client_type"], "1");
    EXPECT_EQ(values["hostname"], Encode(HostName()));
    EXPECT_EQ(values["play_index"], values["time"]);
    EXPECT_EQ(values["login_token"], Encode(login_token));
    EXPECT_EQ(values["product"], "zelvo");
    EXPECT_EQ(values["arch"], "");
    EXPECT_EQ(values["cpu"], cpu.empty() ? "unknown" : Encode(cpu));
    EXPECT_EQ(values["os_version"],
              Encode(info->GetString("osVersion").ToString()));
    EXPECT_EQ(values["nb_processors"],
              std::to_string(sysconf(_SC_NPROCESSORS_ONLN)));
  }
  // The login report waited its three seconds after the start.
  const auto login_values = test_support::QueryPairs(reports[0].query);
  EXPECT_GE(std::stoll(login_values[3].second), started_ms + 3000);
  // The enter-room report's form: the three pairs in order, unencoded
  // but for the address.
  const std::vector<test_support::RecordedPart>& parts = reports[1].parts;
  ASSERT_GE(parts.size(), 3u) << reports[1].body;
  const std::pair<std::string, std::string> fields[] = {
      {"url", Encode(login_url)},
      {"user_number", "u 42/李&x=1"},
      {"user_role", "2"}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(parts[k].name, fields[k].first);
    EXPECT_EQ(parts[k].content, fields[k].second);
  }

  // Only the enter-room report is logged: its address with '-' for '%'.
  std::vector<std::string> lines;
  std::istringstream logs(ClientHarness::ReadLogs());
  for (std::string line; std::getline(logs, line);) {
    if (line.find("/video/info?") != std::string::npos)
      lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find('%'), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("http://" + statistics_.host() +
                          "/video/info?partner_id=87654321&"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(
      lines[0].find("&user_number=u-2042-2F-E6-9D-8E-26x-3D1&user_role=2&"),
      std::string::npos)
      << lines[0];
}

}  // namespace
