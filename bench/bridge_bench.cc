// Latency and memory of the query bridge in a real web view, next to the
// engine's own primitives, so the cost of our layer reads as a ratio:
//  - bridge round trip: page cefQuery → native handler → onSuccess in the
//    page, which sends the next query (time between queries at the handler);
//  - raw round trip: a script message with reply (the engine's own channel);
//  - push: ExecuteJavaScript("onCefCallback(...)") until the page's answer,
//    next to a raw evaluate_javascript round trip;
//  - 100000 pushes while the web process's resident memory is sampled.
// Needs a display (run under scripts/with_display.sh).
#include <benchmark/benchmark.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_testing.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kPage[] = R"(<!doctype html><script>
window.pushMode = 'ack';
window.onCefCallback = function (event) {
  if (window.pushMode === 'ack') cefQuery({request: 'ack'});
};
window.bridgeLoop = function (n, payload) {
  let i = 0;
  (function next() {
    if (i++ >= n) return;
    cefQuery({request: payload, onSuccess: next});
  })();
};
window.rawLoop = function (n) {
  let i = 0;
  (function next() {
    if (i++ >= n) return;
    window.webkit.messageHandlers.bench.postMessage('x').then(next);
  })();
};
</script>)";

// Arrival times of queries at the native side.
class EchoHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      int64_t query_id,
      const CefString& request,
      bool persistent,
      CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) override {
    arrivals.push_back(Clock::now());
    callback->Success("ok");
    return true;
  }
  std::vector<Clock::time_point> arrivals;
};

class BenchClient : public CefClient, public CefRequestHandler {
 public:
  explicit BenchClient(CefRefPtr<CefMessageRouterBrowserSide> router)
      : router_(router) {}
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    return router_->OnProcessMessageReceived(browser, frame, source_process,
                                             message);
  }

 private:
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  IMPLEMENT_REFCOUNTING(BenchClient);
};

struct Fixture {
  test_support::FakeHttpServer server;
  CefRefPtr<CefMessageRouterBrowserSide> router;
  EchoHandler handler;
  CefRefPtr<BenchClient> client;
  CefRefPtr<CefBrowser> browser;
  std::vector<Clock::time_point> raw_arrivals;

  bool Start() {
    if (!test_support::EnsureBrowserLayer())
      return false;
    server.Route("/bench.html", test_support::Html(kPage));
    router = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
    router->AddHandler(&handler, false);
    client = new BenchClient(router);
    CefWindowInfo info;
    info.hidden = true;
    browser = CefBrowserHost::CreateBrowserSync(
        info, client, server.url("/bench.html"), CefBrowserSettings(), nullptr,
        nullptr);
    if (!browser)
      return false;
    InstallRawChannel();
    return test_support::WaitForScript(browser,
                                       "typeof bridgeLoop === 'function'");
  }

  WebKitWebView* view() {
    return WEBKIT_WEB_VIEW(browser->GetHost()->GetWindowHandle());
  }

  // The engine's own request/reply channel, for comparison.
  void InstallRawChannel() {
    WebKitUserContentManager* manager =
        webkit_web_view_get_user_content_manager(view());
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager, "bench", nullptr);
    g_signal_connect(
        manager, "script-message-with-reply-received::bench",
        G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value,
                       WebKitScriptMessageReply* reply, gpointer data) {
          static_cast<Fixture*>(data)->raw_arrivals.push_back(Clock::now());
          g_autoptr(JSCValue) answer =
              jsc_value_new_number(jsc_value_get_context(value), 1);
          webkit_script_message_reply_return_value(reply, answer);
          return TRUE;
        }),
        this);
  }
};

Fixture* g_fixture = nullptr;

// Microseconds between consecutive arrivals.
std::vector<double> Intervals(const std::vector<Clock::time_point>& times) {
  std::vector<double> out;
  for (size_t i = 1; i < times.size(); ++i) {
    out.push_back(
        std::chrono::duration<double, std::micro>(times[i] - times[i - 1])
            .count());
  }
  return out;
}

void ReportLatency(benchmark::State& state, std::vector<double> us) {
  if (us.empty()) {
    state.SkipWithError("no samples");
    return;
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["samples"] = static_cast<double>(us.size());
}

void RunBridgeLoop(int n, const std::string& payload_expr) {
  g_fixture->handler.arrivals.clear();
  test_support::EvaluateInMainFrame(
      g_fixture->browser,
      "bridgeLoop(" + std::to_string(n) + ", " + payload_expr + "); 0");
  test_support::RunUntil(
      [n] {
        return g_fixture->handler.arrivals.size() >= static_cast<size_t>(n);
      },
      120000);
}

void BM_BridgeRoundTrip(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state)
    RunBridgeLoop(2001, "'{\"funcName\":\"GetSystemInfo\"}'");
  ReportLatency(state, Intervals(g_fixture->handler.arrivals));
}
BENCHMARK(BM_BridgeRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RawScriptMessageRoundTrip(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state) {
    g_fixture->raw_arrivals.clear();
    test_support::EvaluateInMainFrame(g_fixture->browser, "rawLoop(2001); 0");
    test_support::RunUntil(
        [] { return g_fixture->raw_arrivals.size() >= 2001; }, 120000);
  }
  ReportLatency(state, Intervals(g_fixture->raw_arrivals));
}
BENCHMARK(BM_RawScriptMessageRoundTrip)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_BridgeOneMegabyteRequest(benchmark::State& state) {
  const int n = 50;
  double seconds = 0;
  for ([[maybe_unused]] auto _ : state) {
    const auto start = Clock::now();
    RunBridgeLoop(n, "'x'.repeat(1 << 20)");
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["MB_per_s"] = n / seconds;
  ReportLatency(state, Intervals(g_fixture->handler.arrivals));
}
BENCHMARK(BM_BridgeOneMegabyteRequest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PushUntilPageAnswers(benchmark::State& state) {
  std::vector<double> us;
  CefRefPtr<CefFrame> frame = g_fixture->browser->GetMainFrame();
  for ([[maybe_unused]] auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const size_t before = g_fixture->handler.arrivals.size();
      const auto start = Clock::now();
      frame->ExecuteJavaScript(
          "onCefCallback({\"funcName\":\"bench\",\"params\":{}})", "", 0);
      test_support::RunUntil(
          [before] { return g_fixture->handler.arrivals.size() > before; });
      us.push_back(std::chrono::duration<double, std::micro>(
                       g_fixture->handler.arrivals.back() - start)
                       .count());
    }
  }
  ReportLatency(state, us);
}
BENCHMARK(BM_PushUntilPageAnswers)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_RawEvaluateRoundTrip(benchmark::State& state) {
  std::vector<double> us;
  for ([[maybe_unused]] auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      bool done = false;
      const auto start = Clock::now();
      webkit_web_view_evaluate_javascript(
          g_fixture->view(), "1", -1, nullptr, nullptr, nullptr,
          +[](GObject* view, GAsyncResult* result, gpointer data) {
            g_autoptr(JSCValue) value =
                webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(view), result, nullptr);
            *static_cast<bool*>(data) = true;
          },
          &done);
      test_support::RunUntil([&done] { return done; });
      us.push_back(
          std::chrono::duration<double, std::micro>(Clock::now() - start)
              .count());
    }
  }
  ReportLatency(state, us);
}
BENCHMARK(BM_RawEvaluateRoundTrip)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

double ResidentMegabytes(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Resident memory of the web process across 100000 pushes; flat means the
// engine keeps nothing per evaluated script.
void BM_HundredThousandPushesMemory(benchmark::State& state) {
  const std::vector<int> pids = CefGetWebProcessIdsForTesting();
  if (pids.empty()) {
    state.SkipWithError("web process not found");
    return;
  }
  const int pid = pids.front();
  test_support::EvaluateInMainFrame(g_fixture->browser,
                                    "pushMode = 'count'; 0");
  CefRefPtr<CefFrame> frame = g_fixture->browser->GetMainFrame();
  double first = 0, tenth = 0, peak = 0, last = 0;
  for ([[maybe_unused]] auto _ : state) {
    for (int batch = 0; batch < 100; ++batch) {
      for (int i = 0; i < 1000; ++i) {
        frame->ExecuteJavaScript(
            "onCefCallback({\"funcName\":\"bench\",\"params\":{\"n\":1}})", "",
            0);
      }
      // Let the batch run before sampling.
      test_support::EvaluateInMainFrame(g_fixture->browser, "0");
      const double rss = ResidentMegabytes(pid);
      if (batch == 0)
        first = rss;
      if (batch == 9)
        tenth = rss;
      peak = std::max(peak, rss);
      last = rss;
    }
  }
  state.counters["rss_after_1k_MB"] = first;
  state.counters["rss_after_10k_MB"] = tenth;
  state.counters["rss_peak_MB"] = peak;
  state.counters["rss_after_100k_MB"] = last;
  test_support::EvaluateInMainFrame(g_fixture->browser, "pushMode = 'ack'; 0");
}
BENCHMARK(BM_HundredThousandPushesMemory)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  test_support::TempHome home;
  Fixture fixture;
  if (!fixture.Start())
    return 1;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixture.browser->GetHost()->CloseBrowser(true);
  test_support::RunUntil([&fixture] { return !fixture.browser->IsValid(); },
                         5000);
  return 0;
}
