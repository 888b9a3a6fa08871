// Start-up of the client as a user meets it: the time from starting
// bin/solvenda to the first frame of its start page (the page reports it
// from requestAnimationFrame after load), and the resident memory of the
// client with its web-engine processes once that page is up. Each run is a
// fresh process; all runs share one profile, made by an untimed first start.
// Needs a display (run under scripts/with_display.sh); skips when the client
// has not been built.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kClientPath[] = SOLVENDA_CLIENT_PATH;
constexpr int kRuns = 5;
// Only guards against a client that never shows its page.
constexpr auto kPaintTimeout = std::chrono::seconds(60);
// Memory is read once the page has been up for a moment, not mid-load.
constexpr auto kSettleTime = std::chrono::seconds(1);
constexpr auto kExitTimeout = std::chrono::seconds(10);

constexpr char kStartPath[] = "/course/index.html";
constexpr char kStartPage[] = R"(<!doctype html>
<title>Start</title><body><h1>Start page</h1><script>
addEventListener('load', () => requestAnimationFrame(() =>
  fetch('/painted', {method: 'POST', cache: 'no-store'})));
</script>)";

struct RunResult {
  std::string error;  // empty on success
  double seconds = 0;
  double rss_mib = 0;
  int processes = 0;
};

// The start page and the arrival times of its paint reports.
class StartService {
 public:
  StartService() {
    server_.Route(kStartPath, test_support::FakeResponse{
                                  200, kStartPage, "text/html; charset=utf-8"});
    server_.Route("/painted", [this](const test_support::RecordedRequest&) {
      std::lock_guard<std::mutex> lock(mutex_);
      painted_.push_back(Clock::now());
      return test_support::FakeResponse{204};
    });
  }

  std::string StartUrl() const {
    return server_.url(kStartPath) + "?v=1#/studentLogin";
  }
  std::string Host() const { return server_.host(); }

  size_t PaintCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return painted_.size();
  }
  // The arrival of paint report number |index| (from 0), once it is there.
  std::optional<Clock::time_point> Painted(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= painted_.size())
      return std::nullopt;
    return painted_[index];
  }

 private:
  test_support::FakeHttpServer server_;
  mutable std::mutex mutex_;
  std::vector<Clock::time_point> painted_;
};

// Parent of every process, from /proc/<pid>/stat.
std::map<pid_t, pid_t> ParentsOfAllProcesses() {
  std::map<pid_t, pid_t> parents;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const std::string stat = test_support::ReadFile(entry.path() / "stat");
    // The command name may hold spaces and parentheses; fields follow the
    // last ')': state, then the parent's pid.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
      continue;
    std::istringstream fields(stat.substr(end + 1));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && state != "Z")
      parents[std::stoi(name)] = parent;
  }
  return parents;
}

// |root| and all its living descendants (the engine's web and network
// processes, and the sandbox's helpers between them).
std::set<pid_t> ProcessTree(pid_t root) {
  const std::map<pid_t, pid_t> parents = ParentsOfAllProcesses();
  std::set<pid_t> tree;
  if (!parents.count(root))
    return tree;
  tree.insert(root);
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parents) {
      if (tree.count(parent) && tree.insert(pid).second)
        grew = true;
    }
  }
  return tree;
}

// VmRSS of one process in KiB; 0 when it has ended.
long ResidentKib(pid_t pid) {
  std::istringstream status(
      test_support::ReadFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::atol(line.c_str() + 6);
  }
  return 0;
}

bool AnyAlive(const std::set<pid_t>& pids) {
  const std::map<pid_t, pid_t> parents = ParentsOfAllProcesses();
  for (pid_t pid : pids) {
    if (parents.count(pid))
      return true;
  }
  return false;
}

class ClientStarter {
 public:
  explicit ClientStarter(StartService& service) : service_(service) {
    settings_path_ = folder_.path() + "/settings.json";
    log_path_ = folder_.path() + "/client.log";
    const std::string host = service_.Host();
    test_support::WriteFile(
        settings_path_, "{\"classroomHost\": \"" + host +
                            "\", \"testClassroomHost\": \"" + host +
                            "\", \"probeHost\": \"" + host +
                            "\", \"serviceOrigins\": \"http://" + host + "\"}");
  }

  // Starts the client, waits for its page's first frame, reads its memory
  // and ends it again.
  RunResult RunOnce() {
    RunResult result;
    const size_t reports_before = service_.PaintCount();
    test_support::ChildProcess client;
    const Clock::time_point started = Clock::now();
    if (!client.Start({kClientPath, "--url=" + service_.StartUrl(),
                       "--settings-file=" + settings_path_},
                      log_path_)) {
      result.error = "cannot start " + std::string(kClientPath);
      return result;
    }
    std::optional<Clock::time_point> painted;
    while (!(painted = service_.Painted(reports_before))) {
      if (!client.Running() || Clock::now() - started > kPaintTimeout) {
        result.error = "no first frame; the client's output:\n" + LogTail();
        client.Terminate();
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.seconds = std::chrono::duration<double>(*painted - started).count();
    std::this_thread::sleep_for(kSettleTime);
    const std::set<pid_t> tree = ProcessTree(client.pid());
    long kib = 0;
    for (pid_t pid : tree)
      kib += ResidentKib(pid);
    result.rss_mib = kib / 1024.0;
    result.processes = static_cast<int>(tree.size());
    client.Terminate();
    WaitUntilGone(tree);
    return result;
  }

 private:
  // The next start must not meet engine processes of this one; they end
  // by themselves once the client is gone.
  static void WaitUntilGone(const std::set<pid_t>& pids) {
    const Clock::time_point deadline = Clock::now() + kExitTimeout;
    while (AnyAlive(pids)) {
      if (Clock::now() > deadline) {
        std::fprintf(stderr,
                     "startup_bench: engine processes outlived the "
                     "client\n");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string LogTail() const {
    const std::string log = test_support::ReadFile(log_path_);
    return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
  }

  StartService& service_;
  test_support::TempDir folder_;
  std::string settings_path_;
  std::string log_path_;
};

ClientStarter* g_starter = nullptr;

void BM_StartToFirstFrame(benchmark::State& state) {
  for ([[maybe_unused]] auto _ : state) {
    const RunResult result = g_starter->RunOnce();
    if (!result.error.empty()) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    state.SetIterationTime(result.seconds);
    state.counters["rss_MiB"] = result.rss_mib;
    state.counters["processes"] = result.processes;
  }
}
BENCHMARK(BM_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

// The same on a desktop without a session bus (and so without portals):
// the bus address leads nowhere.
void BM_StartToFirstFrameWithoutSessionBus(benchmark::State& state) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> saved =
      bus ? std::optional<std::string>(bus) : std::nullopt;
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/solvenda-bus", 1);
  BM_StartToFirstFrame(state);
  if (saved)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
BENCHMARK(BM_StartToFirstFrameWithoutSessionBus)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (!std::filesystem::exists(kClientPath)) {
    std::printf("startup_bench: skipped, %s is not built\n", kClientPath);
    return 0;
  }
  if (!std::getenv("DISPLAY")) {
    std::printf(
        "startup_bench: skipped, no display (run it under "
        "scripts/with_display.sh)\n");
    return 0;
  }
  test_support::TempHome home;
  StartService service;
  ClientStarter starter(service);
  const RunResult first = starter.RunOnce();
  if (!first.error.empty()) {
    std::fprintf(stderr, "startup_bench: first start failed: %s\n",
                 first.error.c_str());
    return 1;
  }
  std::printf("first start (new profile): %.0f ms to the first frame\n",
              first.seconds * 1000);
  g_starter = &starter;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
