// Latency and memory of the query bridge in a real web view, next to the
// engine's own primitives, so the cost of our layer reads as a ratio:
//  - bridge round trip: page cefQuery → native handler → onSuccess in the
//    page, which sends the next query (time between queries at the handler),
//    through the router alone (an echo handler) and through the client's
//    query handler (TavriBrowserHandler: trust check, task thread, JSON
//    envelope, reply envelope);
//  - raw round trip: a script message with reply (the engine's own channel),
//    whose text the native side reads, as the bridge's handler does;
//  - the same with a 1 MB request;
//  - push: ExecuteJavaScript("onCefCallback(...)") until the page's answer,
//    next to a raw evaluate_javascript round trip;
//  - the client's handler and the raw channel in turns, for ratios that a
//    change of the machine's load does not skew;
//  - 100000 pushes while the web process's resident memory is sampled;
//  - a burst of 10000 queries sent at once to the client's handler, with
//    the UI thread's longest stall (the longest gap of a 1 ms ticker).
// The last lines give the handler's medians as ratios to the raw channel's.
// Needs a display (run under scripts/with_display.sh).
#include <benchmark/benchmark.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bridge/message_handlers.h"
#include "diagnostics/file_logger.h"
#include "handler/browser_task_thread.h"
#include "include/base/cef_bind.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_task.h"
#include "include/cef_testing.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_home.h"
#include "util/app_settings.h"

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
window.bridgeBurst = function (n, payload) {
  for (let i = 0; i < n; ++i) cefQuery({request: payload});
};
window.rawLoop = function (n, payload) {
  let i = 0;
  (function next() {
    if (i++ >= n) return;
    window.webkit.messageHandlers.bench.postMessage(payload).then(next);
  })();
};
</script>)";

// The medians the summary compares, by benchmark.
std::map<std::string, double> g_medians;

// The loops run the UI loop as the client does, blocking until the next
// event, and stop it from the recorder that sees the last arrival: polling
// the loop would add its own wake-up delay to every hop.
size_t g_arrivals_wanted = 0;

void Arrived(std::vector<Clock::time_point>& arrivals) {
  arrivals.push_back(Clock::now());
  if (arrivals.size() == g_arrivals_wanted)
    CefQuitMessageLoop();
}

// Runs the UI loop until |arrivals| holds |n| times (or a minute passed).
void RunLoopUntilArrivals(std::vector<Clock::time_point>& arrivals,
                          size_t n,
                          const std::string& start_script);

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
    Arrived(arrivals);
    callback->Success("ok");
    return true;
  }
  std::vector<Clock::time_point> arrivals;
};

// Where a handler query's time goes, for the breakdown benchmark: when the
// task thread starts its task, when the function answers (task thread) and
// when the UI thread runs what was posted right behind the answer.
struct Breakdown {
  std::mutex mutex;
  std::vector<Clock::time_point> task_starts;
  std::vector<Clock::time_point> answers;
  std::vector<Clock::time_point> ui_after_answers;
  std::atomic<bool> on{false};
  void Note(std::vector<Clock::time_point>& times) {
    const auto now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex);
    if (on)
      times.push_back(now);
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    task_starts.clear();
    answers.clear();
    ui_after_answers.clear();
  }
};
Breakdown g_breakdown;

// The task thread's runner, noting when each task starts.
class TimingRunner : public CefTaskRunner {
 public:
  explicit TimingRunner(CefRefPtr<CefTaskRunner> inner) : inner_(inner) {}
  bool IsSame(CefRefPtr<CefTaskRunner> that) override {
    return that.get() == this || inner_->IsSame(that);
  }
  bool BelongsToCurrentThread() override {
    return inner_->BelongsToCurrentThread();
  }
  bool BelongsToThread(CefThreadId thread_id) override {
    return inner_->BelongsToThread(thread_id);
  }
  bool PostTask(CefRefPtr<CefTask> task) override {
    return inner_->PostTask(Wrap(task));
  }
  bool PostDelayedTask(CefRefPtr<CefTask> task, int64_t delay_ms) override {
    return inner_->PostDelayedTask(Wrap(task), delay_ms);
  }

 private:
  // Unchanged outside the breakdown, so that the other figures pay nothing.
  static CefRefPtr<CefTask> Wrap(CefRefPtr<CefTask> task) {
    if (!g_breakdown.on)
      return task;
    return CefCreateClosureTask(base::BindOnce(
        [](CefRefPtr<CefTask> inner) {
          g_breakdown.Note(g_breakdown.task_starts);
          inner->Execute();
        },
        task));
  }
  CefRefPtr<CefTaskRunner> inner_;
  IMPLEMENT_REFCOUNTING(TimingRunner);
};

// A query's callback, noting when it is answered.
class TimingCallback : public CefMessageRouterBrowserSide::Callback {
 public:
  explicit TimingCallback(
      CefRefPtr<CefMessageRouterBrowserSide::Callback> inner)
      : inner_(inner) {}
  void Success(const CefString& response) override {
    g_breakdown.Note(g_breakdown.answers);
    inner_->Success(response);
    CefPostTask(TID_UI, base::BindOnce([] {
                  g_breakdown.Note(g_breakdown.ui_after_answers);
                }));
  }
  void Failure(int error_code, const CefString& error_message) override {
    inner_->Failure(error_code, error_message);
  }

 private:
  CefRefPtr<CefMessageRouterBrowserSide::Callback> inner_;
  IMPLEMENT_REFCOUNTING(TimingCallback);
};

// Notes when each query arrives, then hands it to the client's query
// handler.
class TimedHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  explicit TimedHandler(CefMessageRouterBrowserSide::Handler* inner)
      : inner_(inner) {}
  bool OnQuery(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      int64_t query_id,
      const CefString& request,
      bool persistent,
      CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) override {
    Arrived(arrivals);
    if (g_breakdown.on)
      callback = new TimingCallback(callback);
    return inner_->OnQuery(browser, frame, query_id, request, persistent,
                           callback);
  }
  std::vector<Clock::time_point> arrivals;

 private:
  CefMessageRouterBrowserSide::Handler* const inner_;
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
  std::unique_ptr<test_support::ScopedSettings> settings;
  CefRefPtr<CefMessageRouterBrowserSide> router;
  EchoHandler handler;
  // The client's query handler, on a task thread of its own.
  std::unique_ptr<client::BrowserTaskThread> task_thread;
  std::set<CefMessageRouterBrowserSide::Handler*> client_handlers;
  std::unique_ptr<TimedHandler> timed_handler;
  CefRefPtr<BenchClient> client;
  CefRefPtr<CefBrowser> browser;
  std::vector<Clock::time_point> raw_arrivals;
  size_t raw_bytes = 0;

  bool Start() {
    if (!test_support::EnsureBrowserLayer())
      return false;
    FileLogger::Instance()->MakeLogFolder();
    // The page's origin is one the client's handler serves; the handler's
    // login report stays on this machine too.
    settings = std::make_unique<test_support::ScopedSettings>(
        std::map<std::string, std::string>{
            {client::AppSettings::kServiceOrigins, "http://" + server.host()},
            {client::AppSettings::kStatisticsHost, "http://" + server.host()}});
    if (!settings->loaded())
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
    task_thread = std::make_unique<client::BrowserTaskThread>();
    client::browser::tavri::CreateMessageHandlers(
        client_handlers, browser, new TimingRunner(task_thread->runner()));
    InstallRawChannel();
    return test_support::WaitForScript(browser,
                                       "typeof bridgeLoop === 'function'");
  }

  // Queries go to the client's handler, or to the echo handler.
  void UseClientHandler() {
    if (!timed_handler)
      timed_handler = std::make_unique<TimedHandler>(*client_handlers.begin());
    router->RemoveHandler(&handler);
    router->AddHandler(timed_handler.get(), false);
  }
  void UseEchoHandler() {
    if (timed_handler)
      router->RemoveHandler(timed_handler.get());
    router->AddHandler(&handler, false);
  }

  void Stop() {
    if (timed_handler)
      router->RemoveHandler(timed_handler.get());
    // As the client handler does: released behind their tasks.
    task_thread->StopAndRelease(base::BindOnce(
        [](std::set<CefMessageRouterBrowserSide::Handler*> handlers) {
          for (CefMessageRouterBrowserSide::Handler* client_handler : handlers)
            client::browser::tavri::ReleaseHandler(client_handler);
        },
        std::exchange(client_handlers, {})));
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
          auto* fixture = static_cast<Fixture*>(data);
          Arrived(fixture->raw_arrivals);
          // Read as text, as the bridge hands its handler the request.
          g_autofree char* text = jsc_value_to_string(value);
          fixture->raw_bytes += text ? strlen(text) : 0;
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

void ReportLatency(benchmark::State& state,
                   std::vector<double> us,
                   const std::string& name) {
  if (us.empty()) {
    state.SkipWithError("no samples");
    return;
  }
  std::sort(us.begin(), us.end());
  g_medians[name] = us[us.size() / 2];
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["samples"] = static_cast<double>(us.size());
}

// Runs the UI loop until something quits it (or a minute passed).
void RunLoop() {
  auto guard = std::make_shared<bool>(true);
  CefPostDelayedTask(TID_UI,
                     base::BindOnce(
                         [](std::shared_ptr<bool> armed) {
                           if (*armed)
                             CefQuitMessageLoop();
                         },
                         guard),
                     60000);
  CefRunMessageLoop();
  *guard = false;
}

void RunLoopUntilArrivals(std::vector<Clock::time_point>& arrivals,
                          size_t n,
                          const std::string& start_script) {
  arrivals.clear();
  g_arrivals_wanted = n;
  CefEvaluateInMainFrameForTesting(
      g_fixture->browser, start_script,
      base::BindOnce([](bool, const CefString&) {}));
  RunLoop();
  g_arrivals_wanted = 0;
}

void RunBridgeLoop(int n,
                   const std::string& payload_expr,
                   std::vector<Clock::time_point>& arrivals) {
  RunLoopUntilArrivals(
      arrivals, n,
      "bridgeLoop(" + std::to_string(n) + ", " + payload_expr + "); 0");
}

void RunBridgeLoop(int n, const std::string& payload_expr) {
  RunBridgeLoop(n, payload_expr, g_fixture->handler.arrivals);
}

void RunRawLoop(int n, const std::string& payload_expr) {
  RunLoopUntilArrivals(
      g_fixture->raw_arrivals, n,
      "rawLoop(" + std::to_string(n) + ", " + payload_expr + "); 0");
}

constexpr char kMegabyte[] = "'x'.repeat(1 << 20)";
// The same megabyte as the parameter of a function that only replies.
constexpr char kMegabyteRequest[] =
    "'{\"funcName\":\"RunCNE\",\"params\":{\"payload\":\"' + "
    "'x'.repeat(1 << 20) + '\"}}'";

void BM_BridgeRoundTrip(benchmark::State& state) {
  g_fixture->UseEchoHandler();
  for ([[maybe_unused]] auto _ : state)
    RunBridgeLoop(2001, "'{\"funcName\":\"GetSystemInfo\"}'");
  ReportLatency(state, Intervals(g_fixture->handler.arrivals), __func__);
}
BENCHMARK(BM_BridgeRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RawScriptMessageRoundTrip(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state)
    RunRawLoop(2001, "'x'");
  ReportLatency(state, Intervals(g_fixture->raw_arrivals), __func__);
}
BENCHMARK(BM_RawScriptMessageRoundTrip)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_BridgeOneMegabyteRequest(benchmark::State& state) {
  g_fixture->UseEchoHandler();
  const int n = 50;
  double seconds = 0;
  for ([[maybe_unused]] auto _ : state) {
    const auto start = Clock::now();
    RunBridgeLoop(n, kMegabyte);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["MB_per_s"] = n / seconds;
  ReportLatency(state, Intervals(g_fixture->handler.arrivals), __func__);
}
BENCHMARK(BM_BridgeOneMegabyteRequest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_RawScriptMessageOneMegabyte(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state)
    RunRawLoop(51, kMegabyte);
  ReportLatency(state, Intervals(g_fixture->raw_arrivals), __func__);
}
BENCHMARK(BM_RawScriptMessageOneMegabyte)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_HandlerRoundTrip(benchmark::State& state) {
  g_fixture->UseClientHandler();
  for ([[maybe_unused]] auto _ : state) {
    RunBridgeLoop(2001, "'{\"funcName\":\"RunCNE\"}'",
                  g_fixture->timed_handler->arrivals);
  }
  ReportLatency(state, Intervals(g_fixture->timed_handler->arrivals), __func__);
}
BENCHMARK(BM_HandlerRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

// Notes the time of each run of a UI task that posts itself again 1 ms
// later, until stopped: a long gap is a UI thread that ran nothing else.
struct UiTicker {
  struct State {
    bool on = true;
    std::vector<Clock::time_point> ticks;
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  static void Tick(std::shared_ptr<State> state) {
    if (!state->on)
      return;
    state->ticks.push_back(Clock::now());
    CefPostDelayedTask(TID_UI, base::BindOnce(&UiTicker::Tick, state), 1);
  }
  void Start() { Tick(state); }
  // The longest gap between two ticks, in milliseconds.
  double StopAndLongestGapMs() {
    state->on = false;
    double longest = 0;
    for (size_t i = 1; i < state->ticks.size(); ++i) {
      longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                      state->ticks[i] - state->ticks[i - 1])
                                      .count());
    }
    return longest;
  }
};

void BM_HandlerBurstUiStall(benchmark::State& state) {
  g_fixture->UseClientHandler();
  constexpr int kQueries = 10000;
  double longest_ms = 0;
  double burst_ms = 0;
  for ([[maybe_unused]] auto _ : state) {
    UiTicker ticker;
    ticker.Start();
    const auto start = Clock::now();
    RunLoopUntilArrivals(g_fixture->timed_handler->arrivals, kQueries,
                         "bridgeBurst(" + std::to_string(kQueries) +
                             ", '{\"funcName\":\"RunCNE\"}'); 0");
    burst_ms =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    longest_ms = ticker.StopAndLongestGapMs();
  }
  const size_t arrived = g_fixture->timed_handler->arrivals.size();
  if (arrived != kQueries) {
    state.SkipWithError("not every query of the burst arrived");
    return;
  }
  state.counters["longest_ui_stall_ms"] = longest_ms;
  state.counters["burst_ms"] = burst_ms;
  state.counters["queries"] = static_cast<double>(arrived);
}
BENCHMARK(BM_HandlerBurstUiStall)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HandlerOneMegabyteRequest(benchmark::State& state) {
  g_fixture->UseClientHandler();
  for ([[maybe_unused]] auto _ : state)
    RunBridgeLoop(51, kMegabyteRequest, g_fixture->timed_handler->arrivals);
  ReportLatency(state, Intervals(g_fixture->timed_handler->arrivals), __func__);
}
BENCHMARK(BM_HandlerOneMegabyteRequest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The client's handler and the raw channel in turns, five rounds each, so
// that a change in the machine's load meets both alike; the ratio of their
// medians is what the summary reports.
void RunInTurns(benchmark::State& state,
                int n,
                const std::string& handler_request,
                const std::string& raw_payload,
                const std::string& name) {
  g_fixture->UseClientHandler();
  std::vector<double> handler_us;
  std::vector<double> raw_us;
  for ([[maybe_unused]] auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      RunBridgeLoop(n, handler_request, g_fixture->timed_handler->arrivals);
      for (double us : Intervals(g_fixture->timed_handler->arrivals))
        handler_us.push_back(us);
      RunRawLoop(n, raw_payload);
      for (double us : Intervals(g_fixture->raw_arrivals))
        raw_us.push_back(us);
    }
  }
  ReportLatency(state, raw_us, name + ".raw");
  const double raw_median = g_medians[name + ".raw"];
  ReportLatency(state, handler_us, name + ".handler");
  state.counters["raw_median_us"] = raw_median;
  state.counters["ratio"] = g_medians[name + ".handler"] / raw_median;
}

void BM_HandlerAndRawRoundTripInTurns(benchmark::State& state) {
  RunInTurns(state, 401, "'{\"funcName\":\"RunCNE\"}'", "'x'", __func__);
}
BENCHMARK(BM_HandlerAndRawRoundTripInTurns)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_HandlerAndRawOneMegabyteInTurns(benchmark::State& state) {
  RunInTurns(state, 21, kMegabyteRequest, kMegabyte, __func__);
}
BENCHMARK(BM_HandlerAndRawOneMegabyteInTurns)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Where the handler's round trip goes: arrival → task start (trust check
// and the hop to the task thread), → answer (parse, function, reply
// envelope), → UI (the hop back and the reply's delivery), → next arrival
// (the page and the transport).
void RunBreakdown(benchmark::State& state, int n, const std::string& request) {
  g_fixture->UseClientHandler();
  std::vector<double> to_task, to_answer, to_ui, to_next;
  auto us = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
  };
  for ([[maybe_unused]] auto _ : state) {
    g_breakdown.Clear();
    g_breakdown.on = true;
    std::vector<Clock::time_point>& arrivals =
        g_fixture->timed_handler->arrivals;
    RunBridgeLoop(n, request, arrivals);
    // The last query's answer and what follows it.
    test_support::EvaluateInMainFrame(g_fixture->browser, "0");
    g_breakdown.on = false;
    // The last arrival's answer may still be on its way.
    std::lock_guard<std::mutex> lock(g_breakdown.mutex);
    const size_t count = std::min(
        {arrivals.size() - 1, g_breakdown.task_starts.size(),
         g_breakdown.answers.size(), g_breakdown.ui_after_answers.size()});
    for (size_t i = 0; i < count; ++i) {
      to_task.push_back(us(arrivals[i], g_breakdown.task_starts[i]));
      to_answer.push_back(
          us(g_breakdown.task_starts[i], g_breakdown.answers[i]));
      to_ui.push_back(
          us(g_breakdown.answers[i], g_breakdown.ui_after_answers[i]));
      to_next.push_back(us(g_breakdown.ui_after_answers[i], arrivals[i + 1]));
    }
  }
  auto median = [](std::vector<double> v) {
    if (v.empty())
      return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["to_task_us"] = median(to_task);
  state.counters["to_answer_us"] = median(to_answer);
  state.counters["to_ui_us"] = median(to_ui);
  state.counters["to_next_us"] = median(to_next);
}

void BM_HandlerRoundTripBreakdown(benchmark::State& state) {
  RunBreakdown(state, 2001, "'{\"funcName\":\"RunCNE\"}'");
}
BENCHMARK(BM_HandlerRoundTripBreakdown)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_HandlerOneMegabyteBreakdown(benchmark::State& state) {
  RunBreakdown(state, 51, kMegabyteRequest);
}
BENCHMARK(BM_HandlerOneMegabyteBreakdown)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PushUntilPageAnswers(benchmark::State& state) {
  g_fixture->UseEchoHandler();
  std::vector<double> us;
  CefRefPtr<CefFrame> frame = g_fixture->browser->GetMainFrame();
  for ([[maybe_unused]] auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      g_fixture->handler.arrivals.clear();
      g_arrivals_wanted = 1;
      const auto start = Clock::now();
      frame->ExecuteJavaScript(
          "onCefCallback({\"funcName\":\"bench\",\"params\":{}})", "", 0);
      RunLoop();
      us.push_back(std::chrono::duration<double, std::micro>(
                       g_fixture->handler.arrivals.back() - start)
                       .count());
    }
    g_arrivals_wanted = 0;
  }
  ReportLatency(state, us, __func__);
}
BENCHMARK(BM_PushUntilPageAnswers)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_RawEvaluateRoundTrip(benchmark::State& state) {
  std::vector<double> us;
  for ([[maybe_unused]] auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const auto start = Clock::now();
      webkit_web_view_evaluate_javascript(
          g_fixture->view(), "1", -1, nullptr, nullptr, nullptr,
          +[](GObject* view, GAsyncResult* result, gpointer) {
            g_autoptr(JSCValue) value =
                webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(view), result, nullptr);
            CefQuitMessageLoop();
          },
          nullptr);
      RunLoop();
      us.push_back(
          std::chrono::duration<double, std::micro>(Clock::now() - start)
              .count());
    }
  }
  ReportLatency(state, us, __func__);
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
  g_fixture->UseEchoHandler();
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
  // The handler's medians against the engine's own channel, in this run.
  const struct {
    const char* name;
    const char* handler;
    const char* raw;
  } ratios[] = {
      {"handler round trip, in turns",
       "BM_HandlerAndRawRoundTripInTurns.handler",
       "BM_HandlerAndRawRoundTripInTurns.raw"},
      {"handler 1 MB request, in turns",
       "BM_HandlerAndRawOneMegabyteInTurns.handler",
       "BM_HandlerAndRawOneMegabyteInTurns.raw"},
      {"handler round trip", "BM_HandlerRoundTrip",
       "BM_RawScriptMessageRoundTrip"},
      {"handler 1 MB request", "BM_HandlerOneMegabyteRequest",
       "BM_RawScriptMessageOneMegabyte"},
      {"router round trip", "BM_BridgeRoundTrip",
       "BM_RawScriptMessageRoundTrip"},
      {"router 1 MB request", "BM_BridgeOneMegabyteRequest",
       "BM_RawScriptMessageOneMegabyte"},
  };
  for (const auto& ratio : ratios) {
    if (!g_medians.count(ratio.handler) || !g_medians.count(ratio.raw))
      continue;
    std::printf("%s: %.0f us against raw %.0f us, ratio %.2f\n", ratio.name,
                g_medians[ratio.handler], g_medians[ratio.raw],
                g_medians[ratio.handler] / g_medians[ratio.raw]);
  }
  fixture.Stop();
  fixture.browser->GetHost()->CloseBrowser(true);
  test_support::RunUntil([&fixture] { return !fixture.browser->IsValid(); },
                         5000);
  return 0;
}
