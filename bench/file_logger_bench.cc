// Cost of FileLogger::Log for its callers, on one thread and on four that
// share the logger as the client's threads do, and the writer's throughput.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "diagnostics/file_logger.h"

namespace {

namespace fs = std::filesystem;

// Points the profile at a scratch folder for the whole run.
class ScratchHome {
 public:
  ScratchHome() {
    std::string tmpl =
        fs::temp_directory_path().string() + "/solvenda-bench-XXXXXX";
    path_ = mkdtemp(tmpl.data()) ? tmpl : "";
    setenv("XDG_DATA_HOME", path_.c_str(), 1);
  }
  ~ScratchHome() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }

 private:
  std::string path_;
};

// Lines that callers logged into the files of |folder| (each begins with
// its line break), without the writer's own counts of dropped lines.
int64_t LinesInFolder(const std::string& folder) {
  const std::string dropped = "log lines were dropped";
  int64_t lines = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)),
                           std::istreambuf_iterator<char>());
    lines += std::count(text.begin(), text.end(), '\n');
    for (size_t at = text.find(dropped); at != std::string::npos;
         at = text.find(dropped, at + 1)) {
      --lines;
    }
  }
  return lines;
}

// A logger in a run folder of its own, empty.
std::unique_ptr<FileLogger> NewLogger() {
  FileLogger::ResetRunFolderForTesting();
  auto logger = std::make_unique<FileLogger>();
  logger->MakeLogFolder();
  logger->SetModuleName("bench");
  // Runs within one second share the run folder's name: start it empty.
  std::error_code ec;
  fs::remove_all(logger->LogPath(), ec);
  fs::create_directories(logger->LogPath(), ec);
  return logger;
}

// Shared by the threads of one run; made and ended by its first thread
// (the benchmark's threads start and stop their loops together).
std::unique_ptr<FileLogger> g_logger;

// What a caller pays per line. "dropped" counts the calls whose line found
// the queue full.
void BM_LogCall(benchmark::State& state) {
  if (state.thread_index() == 0)
    g_logger = NewLogger();
  int i = 0;
  for ([[maybe_unused]] auto _ : state) {
    g_logger->Log(4, __FILE__, __LINE__, "BM_LogCall", "request %d: %s", ++i,
                  "{\"funcName\":\"GetSystemInfo\",\"params\":{}}");
  }
  if (state.thread_index() != 0)
    return;
  g_logger->Flush();
  const int64_t calls =
      static_cast<int64_t>(state.iterations()) * state.threads();
  const int64_t kept = LinesInFolder(g_logger->LogPath());
  state.counters["dropped"] =
      benchmark::Counter(static_cast<double>(calls - kept));
  g_logger->Terminate();
  g_logger.reset();
}
BENCHMARK(BM_LogCall)->Threads(1)->Threads(4)->UseRealTime();

// Lines per second from the first call until the writer has flushed them.
void BM_LinesWritten(benchmark::State& state) {
  const int64_t lines = state.range(0);
  int64_t written = 0;
  for ([[maybe_unused]] auto _ : state) {
    std::unique_ptr<FileLogger> logger = NewLogger();
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < lines; ++i) {
      logger->Log(4, __FILE__, __LINE__, "BM_LinesWritten", "line %012lld",
                  static_cast<long long>(i));
    }
    logger->Flush();
    const std::chrono::duration<double> elapsed =
        std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    written += LinesInFolder(logger->LogPath());
    logger->Terminate();
  }
  state.SetItemsProcessed(written);
  state.counters["dropped"] = benchmark::Counter(
      static_cast<double>(static_cast<int64_t>(state.iterations()) * lines -
                          written),
      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LinesWritten)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ScratchHome home;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
