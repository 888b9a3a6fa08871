// Cost of FileLogger::Log for its callers, and the writer's throughput.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

uintmax_t BytesInFolder(const std::string& folder) {
  uintmax_t total = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    total += entry.file_size(ec);
  return total;
}

// What a caller pays per line: formatting, one allocation, a short lock.
void BM_LogCall(benchmark::State& state) {
  FileLogger logger;
  logger.MakeLogFolder();
  logger.SetModuleName("bench");
  int i = 0;
  for ([[maybe_unused]] auto _ : state)
    logger.Log(4, __FILE__, __LINE__, "BM_LogCall", "request %d: %s", ++i,
               "{\"funcName\":\"GetSystemInfo\",\"params\":{}}");
  logger.Terminate();
}
BENCHMARK(BM_LogCall)->Threads(1)->Threads(4);

// Lines per second from the first call until the writer has flushed them.
void BM_LinesWritten(benchmark::State& state) {
  const int64_t lines = state.range(0);
  for ([[maybe_unused]] auto _ : state) {
    FileLogger::ResetRunFolderForTesting();
    FileLogger logger;
    logger.MakeLogFolder();
    logger.SetModuleName("bench");
    // Iterations within one second share the run folder: start it empty.
    std::error_code ec;
    fs::remove_all(logger.LogPath(), ec);
    fs::create_directories(logger.LogPath(), ec);
    // Every line has the same length; a first line, once on disk, gives it.
    auto log_line = [&logger](long long i) {
      logger.Log(4, __FILE__, __LINE__, "BM_LinesWritten", "line %012lld", i);
    };
    log_line(0);
    uintmax_t line_bytes = 0;
    while ((line_bytes = BytesInFolder(logger.LogPath())) == 0)
      std::this_thread::yield();
    const uintmax_t expected = line_bytes * static_cast<uintmax_t>(lines + 1);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 1; i <= lines; ++i)
      log_line(i);
    while (BytesInFolder(logger.LogPath()) < expected)
      std::this_thread::yield();
    const std::chrono::duration<double> elapsed =
        std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    logger.Terminate();
  }
  state.SetItemsProcessed(state.iterations() * lines);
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
