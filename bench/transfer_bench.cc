// Transfers over loopback against the fake service, each beside a yardstick
// on the same server:
// - a 1 GiB download and a 1 GiB upload by the transfer worker, against the
//   curl command line moving the same bytes (ratio = ours / curl; the goal
//   is at most 1.1), with the growth of this process's peak resident memory
//   while ours ran (it streams: the growth stays a few MiB, not a GiB);
// - a 25-item study-material batch (ten at a time), against the same items
//   fetched one after another, with the service answering each request
//   after 50 ms as a distant one would.
// Skips what needs the curl command line when it is missing.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_thread.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/thread_result.h"
#include "transfer/study_materials_downloader.h"
#include "transfer/tavri_curl.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using client::tavri::TavriCurl;
using test_support::FakeHttpServer;
using test_support::FakeResponse;

constexpr int64_t kMiB = 1024 * 1024;
constexpr int64_t kBigSize = 1024 * kMiB;
constexpr int kBatchItems = 25;
constexpr int64_t kItemSize = 2 * kMiB;
// Fetching the 25 items one after another spends at least 25 * 50 ms = 1.25 s on this delay alone;
// ten at a time need three rounds (10 + 10 + 5), so about 150 ms at best.
constexpr auto kServiceLatency = std::chrono::milliseconds(50);
constexpr char kCurl[] = "/usr/bin/curl";

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS").
int64_t StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The match must start at position 0 and includes the colon, so a field whose name merely
    // begins with |field| is not taken. stoll skips the blanks and stops before the unit: "VmHWM:
    // 20480 kB" gives 20480. Without a matching line the result is -1.
    if (line.rfind(field + ":", 0) == 0)
      return std::stoll(line.substr(field.size() + 1));
  }
  return -1;
}

// Starts a new peak for VmHWM.
void ResetPeakRss() {
  // Writing 5 makes the kernel lower VmHWM to the current resident size. The stream is a
  // temporary, so it is flushed and closed at the end of this statement, before the caller starts
  // its transfer.
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs the curl command line; its wall time, or a negative one on failure.
double RunCurl(const std::vector<std::string>& args) {
  // --fail turns HTTP errors into a non-zero exit status, which would otherwise pass as a
  // successful run; --noproxy "*" keeps proxy settings in the environment from diverting the
  // loopback traffic.
  std::vector<std::string> argv = {kCurl,    "--silent",  "--show-error",
                                   "--fail", "--noproxy", "*"};
  argv.insert(argv.end(), args.begin(), args.end());
  test_support::ChildProcess curl;
  // Taken before the process is started, so curl's own start-up counts in its time.
  const auto start = Clock::now();
  if (!curl.Start(argv, "/dev/null"))
    return -1;
  const int status = curl.Wait(600000);
  const double elapsed = Seconds(Clock::now() - start);
  // A curl ended by a signal has no exit status, hence WIFEXITED first; both that and a non-zero
  // status give -1.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

struct Measured {
  // Stays negative unless the transfer succeeded; Totals::Add relies on this to reject the run.
  double seconds = -1;
  // Peak resident memory of this process while the transfer ran, and how
  // far above the memory before it.
  double peak_mib = 0;
  double peak_growth_mib = 0;
};

using Done = test_support::ThreadResults<bool>;

// Runs one download to its end: the completion callback puts the outcome into |done|, and this
// thread blocks on it. The time runs from StartDownload to the return of that wait.
Measured OurDownload(const std::string& url, const std::string& folder) {
  Done done;
  CefRefPtr<TavriCurl> curl(new TavriCurl(
      base::BindOnce(
          [](Done* done, cef_urlrequest_status_t status, const CefString&,
             const CefString&) { done->Add(status == UR_SUCCESS); },
          &done),
      url, "ours.bin", folder));
  // Read after the transfer object is built and just before the peak is reset, so memory already
  // in use is not counted as growth. With 51200 KiB before and a peak of 54272 KiB, the peak is 53
  // MiB and the growth 3 MiB.
  const int64_t before = StatusKiB("VmRSS");
  ResetPeakRss();
  const auto start = Clock::now();
  curl->StartDownload();
  const auto ok = done.Wait(600000);
  Measured measured;
  if (ok && *ok)
    measured.seconds = Seconds(Clock::now() - start);
  const int64_t peak = StatusKiB("VmHWM");
  measured.peak_mib = peak / 1024.0;
  measured.peak_growth_mib = (peak - before) / 1024.0;
  return measured;
}

// The upload counterpart of OurDownload, with the same order of steps: memory before, peak reset,
// clock, transfer, wait. It passes its request as a dictionary and gets a result code back instead
// of a status.
Measured OurUpload(const std::string& url, const std::string& path) {
  test_support::ThreadResults<int> codes;
  CefRefPtr<TavriCurl> curl(new TavriCurl());
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetString("url", url);
  params->SetString("filePath", path);
  params->SetInt("id", 1);
  CefRefPtr<CefListValue> header = CefListValue::Create();
  // The curl run in BM_Upload1GiB sends the same header, so that both uploads make a like request.
  header->SetString(0, "Content-Type: text/plain");
  params->SetList("header", header);
  const int64_t before = StatusKiB("VmRSS");
  ResetPeakRss();
  const auto start = Clock::now();
  curl->AsyncUploadFile(
      params, base::BindOnce(
                  [](test_support::ThreadResults<int>* codes, const CefString&,
                     const CefRefPtr<CefDictionaryValue>& result) {
                    codes->Add(result->GetInt("code"));
                  },
                  &codes));
  const auto code = codes.Wait(600000);
  Measured measured;
  // Only code 200, which the benchmark's /store route answers, counts as success; any other code,
  // or none in time, leaves the seconds at -1.
  if (code && *code == 200)
    measured.seconds = Seconds(Clock::now() - start);
  const int64_t peak = StatusKiB("VmHWM");
  measured.peak_mib = peak / 1024.0;
  measured.peak_growth_mib = (peak - before) / 1024.0;
  return measured;
}

// The iterations' figures, reported as medians (the peaks as the largest):
// other work on the machine makes single runs vary.
struct Totals {
  std::vector<double> ours_s;
  std::vector<double> curl_s;
  std::vector<double> ratio;
  double peak_mib = 0;
  double peak_growth_mib = 0;

  // Records a pair of runs or nothing: if either side failed, no vector grows, so the three stay
  // equal in length and each ratio belongs to two runs of the same iteration.
  bool Add(const Measured& ours, double curl_seconds) {
    if (ours.seconds < 0 || curl_seconds < 0)
      return false;
    ours_s.push_back(ours.seconds);
    curl_s.push_back(curl_seconds);
    ratio.push_back(ours.seconds / curl_seconds);
    peak_mib = std::max(peak_mib, ours.peak_mib);
    peak_growth_mib = std::max(peak_growth_mib, ours.peak_growth_mib);
    return true;
  }
  // Takes its argument by value, so sorting leaves the stored figures in their order. The list
  // must not be empty. Five values give the third smallest; an even count gives the upper of the
  // middle two.
  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }
  void Report(benchmark::State& state) const {
    // Median would read past the end of an empty vector.
    if (ratio.empty())
      return;
    state.counters["ours_s"] = Median(ours_s);
    state.counters["curl_s"] = Median(curl_s);
    // The median of the per-iteration ratios, not the ratio of the two medians. For ours 1.0, 1.2,
    // 2.0 and curl 1.0, 1.0, 2.0 the ratios are 1.0, 1.2, 1.0 and the result is 1.0, while the
    // medians would give 1.2.
    state.counters["ratio"] = Median(ratio);
    // The integer division is exact, 1024 MiB; a median of 0.5 s gives 2048 MiB/s.
    state.counters["ours_MiB_per_s"] = (kBigSize / kMiB) / Median(ours_s);
    state.counters["peak_rss_MiB"] = peak_mib;
    state.counters["peak_rss_growth_MiB"] = peak_growth_mib;
  }
};

void BM_Download1GiB(benchmark::State& state) {
  if (access(kCurl, X_OK) != 0) {
    state.SkipWithError("no curl command line");
    return;
  }
  FakeHttpServer server;
  server.Route("/big.bin", FakeResponse{.generated_size = kBigSize});
  test_support::TempDir dir;
  Totals totals;
  for (auto _ : state) {
    const Measured ours = OurDownload(server.url("/big.bin"), dir.path());
    // Each file goes before the next transfer starts, so that at most one 1 GiB copy is on disk.
    // Removing a file that a failed transfer never made is not an error.
    fs::remove(dir.path() + "/ours.bin");
    const double curl =
        RunCurl({"-o", dir.path() + "/curl.bin", server.url("/big.bin")});
    fs::remove(dir.path() + "/curl.bin");
    // A failed run carries -1 seconds; the clamp reports it as 0 before the check below ends the
    // benchmark without counters.
    state.SetIterationTime(std::max(ours.seconds, 0.0));
    if (!totals.Add(ours, curl)) {
      state.SkipWithError("a transfer failed");
      return;
    }
  }
  totals.Report(state);
}
// With manual time only our transfer is the iteration's time; the curl run and the removals stay
// out of it.
BENCHMARK(BM_Download1GiB)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void BM_Upload1GiB(benchmark::State& state) {
  if (access(kCurl, X_OK) != 0) {
    state.SkipWithError("no curl command line");
    return;
  }
  FakeHttpServer server;
  // The server object lives in this process, so uploaded bytes that it kept would count in the
  // peak memory measured for the upload.
  server.SetRecordedBodyLimit(0);
  server.Route("/store", FakeResponse{200, ""});
  test_support::TempDir dir;
  const std::string path = dir.path() + "/recording.mp4";
  {
    // Written in 1024 blocks of 1 MiB, so this process never holds the whole file. The enclosing
    // braces close the stream, and so flush it, before the first upload reads the file.
    std::ofstream file(path, std::ios::binary);
    const std::string block = test_support::GeneratedBody(kMiB);
    for (int64_t i = 0; i < kBigSize / kMiB; ++i)
      file.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  Totals totals;
  for (auto _ : state) {
    const Measured ours = OurUpload(server.url("/store"), path);
    // -T streams the file as the raw body but would send a PUT on its own, hence the explicit
    // POST.
    const double curl =
        RunCurl({"-o", "/dev/null", "-X", "POST", "-H",
                 "Content-Type: text/plain", "-T", path, server.url("/store")});
    state.SetIterationTime(std::max(ours.seconds, 0.0));
    if (!totals.Add(ours, curl)) {
      state.SkipWithError("a transfer failed");
      return;
    }
  }
  totals.Report(state);
}
BENCHMARK(BM_Upload1GiB)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The batch's items on a service that answers each after a delay.
std::vector<std::string> RouteBatch(FakeHttpServer& server) {
  std::vector<std::string> urls;
  for (int i = 0; i < kBatchItems; ++i) {
    const std::string path = "/materials/item" + std::to_string(i) + ".pdf";
    server.Route(path, [](const test_support::RecordedRequest&) {
      std::this_thread::sleep_for(kServiceLatency);
      return FakeResponse{.generated_size = kItemSize};
    });
    urls.push_back(server.url(path));
  }
  return urls;
}

// Waits for each download before starting the next, and gives up with -1 at the first failure. The
// "seq" names keep its files apart from the batch's in the same folder.
double OneAfterAnother(const std::vector<std::string>& urls,
                       const std::string& folder) {
  const auto start = Clock::now();
  for (size_t i = 0; i < urls.size(); ++i) {
    // A fresh result holder for each item, so that the wait below can only see this download's
    // outcome.
    Done done;
    CefRefPtr<TavriCurl> curl(new TavriCurl(
        base::BindOnce(
            [](Done* done, cef_urlrequest_status_t status, const CefString&,
               const CefString&) { done->Add(status == UR_SUCCESS); },
            &done),
        urls[i], "seq" + std::to_string(i), folder));
    curl->StartDownload();
    const auto ok = done.Wait(600000);
    if (!ok || !*ok)
      return -1;
  }
  return Seconds(Clock::now() - start);
}

// Hands all items to the downloader in one list and returns the seconds until the batch ended, or
// -1 if it did not end in time or a file has the wrong size.
double AsABatch(const std::vector<std::string>& urls,
                const std::string& folder) {
  using client::browser::tavri::StudyMaterialsDownloader;
  CefRefPtr<CefThread> task_thread =
      CefThread::CreateThread("BrowserTaskThread");
  // The downloading flag tells when the batch is over (there is no page
  // for the push); the files tell whether it went well.
  test_support::ThreadResults<bool> flags;
  CefRefPtr<StudyMaterialsDownloader> downloader = new StudyMaterialsDownloader(
      nullptr, task_thread->GetTaskRunner(),
      base::BindRepeating([](CefRefPtr<CefFrame>, const std::string&,
                             CefRefPtr<CefDictionaryValue>) {}),
      base::BindRepeating([](test_support::ThreadResults<bool>* flags,
                             bool downloading) { flags->Add(downloading); },
                          &flags));
  CefRefPtr<CefListValue> list = CefListValue::Create();
  for (size_t i = 0; i < urls.size(); ++i) {
    CefRefPtr<CefDictionaryValue> item = CefDictionaryValue::Create();
    item->SetString("fileUrl", urls[i]);
    item->SetString("folder", "");
    item->SetString("fileName", "batch" + std::to_string(i));
    item->SetInt("fileSize", static_cast<int>(kItemSize));
    list->SetDictionary(i, item);
  }
  // The thread, the downloader and the list exist by now, so their setup is not timed; the hop to
  // the task thread is.
  const auto start = Clock::now();
  task_thread->GetTaskRunner()->PostTask(CefCreateClosureTask(
      base::BindOnce(&StudyMaterialsDownloader::StartDownloading, downloader,
                     list, CefString(folder), CefRefPtr<CefFrame>())));
  // Counts two reports of the flag and does not look at their values.
  if (!flags.WaitForCount(2, 600000))
    return -1;
  // Taken before the thread is stopped and the files are checked, so neither adds to the batch's
  // time.
  const double elapsed = Seconds(Clock::now() - start);
  task_thread->Stop();
  for (size_t i = 0; i < urls.size(); ++i) {
    std::error_code ec;
    // With an error code, file_size does not throw for a missing file but returns the largest
    // uintmax_t, which differs from 2 MiB and so counts as a failure.
    if (fs::file_size(folder + "/batch" + std::to_string(i), ec) !=
        static_cast<uintmax_t>(kItemSize)) {
      return -1;
    }
  }
  return elapsed;
}

void BM_StudyMaterialsBatch(benchmark::State& state) {
  FakeHttpServer server;
  const std::vector<std::string> urls = RouteBatch(server);
  test_support::TempDir dir;
  double batch_total = 0;
  double sequential_total = 0;
  int runs = 0;
  for (auto _ : state) {
    const double batch = AsABatch(urls, dir.path());
    const double sequential = OneAfterAnother(urls, dir.path());
    // Emptied after each iteration: files left from an earlier one would have the right size and
    // could hide a failed download from the check in AsABatch.
    for (const auto& entry : fs::directory_iterator(dir.path()))
      fs::remove(entry.path());
    if (batch < 0 || sequential < 0) {
      state.SkipWithError("a download failed");
      return;
    }
    state.SetIterationTime(batch);
    batch_total += batch;
    sequential_total += sequential;
    ++runs;
  }
  if (runs == 0)
    return;
  state.counters["batch_s"] = batch_total / runs;
  state.counters["one_after_another_s"] = sequential_total / runs;
  // The number of runs cancels out, so this equals the ratio of the two averages: 6.0 s against
  // 1.5 s in total gives 4.
  state.counters["speed_up"] = sequential_total / batch_total;
}
BENCHMARK(BM_StudyMaterialsBatch)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
