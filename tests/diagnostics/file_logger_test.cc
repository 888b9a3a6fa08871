#include "diagnostics/file_logger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "log_upload/log_archive_uploader.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/held_endpoint.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/temp_home.h"
#include "tests/support/zip_reader.h"
#include "util/app_settings.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

class FileLoggerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own data folder and run folder.
    saved_data_home_ = getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", data_home_.path().c_str(), 1);
    FileLogger::ResetRunFolderForTesting();
  }
  void TearDown() override {
    FileLogger::ResetRunFolderForTesting();
    setenv("XDG_DATA_HOME", saved_data_home_.c_str(), 1);
    client::AppSettings::Get()->Reset();
  }

  static std::vector<std::string> LogFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(FileLogger::Instance()->LogPath(), ec)) {
      if (entry.path().extension() == ".log")
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  static std::string AllLogText() {
    std::string text;
    for (const auto& file : LogFiles())
      text += ReadFile(file);
    return text;
  }

  static size_t CountLines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  }

  test_support::TempDir data_home_;
  std::string saved_data_home_;
};

TEST_F(FileLoggerTest, WritesPrefixedLinesIntoTheRunFolder) {
  FileLogger logger;
  logger.MakeLogFolder();
  logger.SetModuleName("browser");
  logger.Log(4, "/src/app/main.cc", 17, "RunMain", "version:%s", "11.14.3");
  logger.Log(0, "bare.cc", 1, "F", "zero");
  logger.Log(7, "a/b.cc", 2, "G", nullptr);
  logger.Log(8, "a/b.cc", 3, "H", "dropped");
  ASSERT_TRUE(logger.Flush());

  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = fs::path(files[0]).filename().string();
  EXPECT_TRUE(std::regex_match(
      name,
      std::regex("browser-" + std::to_string(getpid()) + "_[0-9]+\\.log")))
      << name;

  // The run folder is named after the local start time, without zeros.
  const std::string run_folder = fs::path(logger.LogPath()).filename().string();
  EXPECT_TRUE(std::regex_match(
      run_folder,
      std::regex(
          "[0-9]{4}_[1-9][0-9]?_[1-9][0-9]?_[0-9]{1,2}_[0-9]{1,2}_[0-9]{1,2}")))
      << run_folder;
  EXPECT_EQ(fs::path(logger.LogPath()).parent_path(),
            fs::path(GetQarnLogFolder()));

  const std::string text = ReadFile(files[0]);
  ASSERT_EQ(text.front(), '\n');  // every line starts with its break
  EXPECT_NE(text.back(), '\n');
  std::vector<std::string> lines;
  std::stringstream stream(text.substr(1));
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  const std::string stamp =
      "\\[[0-9]{4}-[0-9]{2}-[0-9]{2}\\]\\[[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}"
      "\\]"
      "\\[[0-9]+\\]";
  EXPECT_TRUE(std::regex_match(
      lines[0],
      std::regex("\\[4\\]" + stamp +
                 "\\[main\\.cc:17\\]\\[RunMain\\]version:11\\.14\\.3")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(
      lines[1], std::regex("\\[0\\]" + stamp + "\\[bare\\.cc:1\\]\\[F\\]zero")))
      << lines[1];
  EXPECT_TRUE(std::regex_match(
      lines[2], std::regex("\\[7\\]" + stamp + "\\[b\\.cc:2\\]\\[G\\]")))
      << lines[2];
  EXPECT_EQ(text.find("dropped"), std::string::npos);
}

TEST_F(FileLoggerTest, CutsOverlongMessages) {
  FileLogger logger;
  logger.MakeLogFolder();
  const std::string huge(10000, 'x');
  logger.Log(4, "f.cc", 1, "F", "%s", huge.c_str());
  logger.LogLong(4, "%s", huge.c_str());
  ASSERT_TRUE(logger.Flush());
  const std::string text = AllLogText();
  const size_t second = text.find('\n', 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(second, 2047u);                // Log keeps 2047 bytes
  EXPECT_EQ(text.size() - second, 4095u);  // LogLong keeps 4095 bytes
  EXPECT_TRUE(std::regex_match(
      text.substr(second, 30),
      std::regex("\n\\[[0-9]{4}-[0-9]{2}-[0-9]{2}\\]\\[[0-9:]{12}\\]x+")))
      << text.substr(second, 30);
}

TEST_F(FileLoggerTest, UnsetModuleNameGivesFileNamesStartingWithDash) {
  FileLogger logger;
  logger.MakeLogFolder();
  logger.SetModuleName("");  // ignored
  logger.Log(4, "f.cc", 1, "F", "x");
  ASSERT_TRUE(logger.Flush());
  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::path(files[0]).filename().string().rfind('-', 0), 0u);
}

TEST_F(FileLoggerTest, RotatesBeforeAFileWouldPassTheLimit) {
  FileLogger logger;
  logger.MakeLogFolder();
  logger.SetModuleName("browser");
  // 2047-byte lines: the 4886th would pass 10000000 bytes.
  const std::string payload(2100, 'p');
  const size_t kLines = 6000;
  for (size_t i = 0; i < kLines; ++i) {
    logger.Log(4, "f.cc", 1, "F", "%s", payload.c_str());
    // 12 MB at once would overflow the queue: wait for the disk now and
    // then.
    if (i % 500 == 499) {
      ASSERT_TRUE(logger.Flush());
    }
  }
  ASSERT_TRUE(logger.Flush());

  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 2u);
  size_t lines = 0;
  for (const auto& file : files) {
    EXPECT_LE(fs::file_size(file),
              static_cast<uintmax_t>(FileLogger::kDefaultMaxFileSize));
    EXPECT_EQ(fs::path(file).filename().string().rfind(
                  "browser-" + std::to_string(getpid()) + "_", 0),
              0u);
    lines += CountLines(ReadFile(file));
  }
  EXPECT_EQ(lines, kLines);  // nothing lost, nothing truncated by the new file
  EXPECT_EQ(fs::file_size(files[0]), 4885u * 2047u);
}

TEST_F(FileLoggerTest, KeepsEveryLineFromManyThreadsIntact) {
  FileLogger logger;
  logger.MakeLogFolder();
  const int kThreads = 8;
  const int kPerThread = 500;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&logger, t] {
      for (int i = 0; i < kPerThread; ++i)
        logger.Log(4, "f.cc", 1, "F", "thread %d line %d end", t, i);
    });
  }
  for (auto& thread : threads)
    thread.join();
  ASSERT_TRUE(logger.Flush());
  const std::string text = AllLogText();
  std::regex line_re(
      "\\[4\\].*\\[f\\.cc:1\\]\\[F\\]thread ([0-9]) line ([0-9]+) end");
  std::vector<int> next(kThreads, 0);
  std::stringstream stream(text.substr(1));
  for (std::string line; std::getline(stream, line);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, line_re)) << line;
    const int t = std::stoi(m[1]);
    EXPECT_EQ(std::stoi(m[2]), next[t]) << "thread " << t << " out of order";
    next[t] = std::stoi(m[2]) + 1;
  }
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(next[t], kPerThread);
}

TEST_F(FileLoggerTest, TerminatedLoggerDropsLinesAndNeverRestarts) {
  {
    FileLogger logger;
    logger.MakeLogFolder();
    logger.Log(4, "f.cc", 1, "F", "before");
    logger.Terminate();
    logger.Log(4, "f.cc", 1, "F", "after");
    logger.LogLong(4, "after long");
  }
  {
    // Terminated before any line: the first line must not start a writer.
    FileLogger logger;
    logger.Terminate();
    logger.Log(4, "f.cc", 1, "F", "never");
    FileLogger::Destroy(&logger);
    logger.Log(4, "f.cc", 1, "F", "never either");
  }
  const std::string text = AllLogText();
  EXPECT_NE(text.find("before"), std::string::npos);
  EXPECT_EQ(text.find("after"), std::string::npos);
  EXPECT_EQ(text.find("never"), std::string::npos);
  EXPECT_EQ(LogFiles().size(), 1u);
}

TEST_F(FileLoggerTest, TerminateWritesEveryLineLoggedBeforeIt) {
  // The last lines of a run are the ones a user sends us after a failure.
  const int kLines = 3000;
  {
    FileLogger logger;
    logger.MakeLogFolder();
    for (int i = 0; i < kLines; ++i)
      logger.Log(4, "f.cc", 1, "F", "line %d", i);
    logger.Log(4, "f.cc", 2, "F", "the last line");
    logger.Terminate();
  }
  const std::string text = AllLogText();
  EXPECT_EQ(CountLines(text), static_cast<size_t>(kLines) + 1);
  const size_t last = text.rfind('\n');
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(text.find("[f.cc:2][F]the last line", last), std::string::npos)
      << text.substr(last);
  EXPECT_NE(text.find("[F]line 2999\n"), std::string::npos);
}

TEST_F(FileLoggerTest, LinesLoggedBeforeTheRunFolderGoIntoItOnceMade) {
  FileLogger logger;
  logger.SetModuleName("browser");
  logger.Log(4, "f.cc", 1, "F", "early %d", 1);
  logger.LogLong(4, "early long");
  // Nowhere to write yet; nothing lands in the profile or the log root.
  EXPECT_FALSE(logger.Flush());
  EXPECT_TRUE(logger.LogPath().empty());
  EXPECT_FALSE(fs::exists(GetQarnLogFolder()));

  logger.MakeLogFolder();
  logger.Log(4, "f.cc", 2, "F", "late");
  ASSERT_TRUE(logger.Flush());
  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::path(files[0]).parent_path(), fs::path(logger.LogPath()));
  const std::string text = ReadFile(files[0]);
  const size_t early = text.find("]early 1");
  const size_t early_long = text.find("]early long");
  const size_t late = text.find("]late");
  ASSERT_NE(early, std::string::npos) << text;
  ASSERT_NE(early_long, std::string::npos) << text;
  ASSERT_NE(late, std::string::npos) << text;
  EXPECT_LT(early, early_long);
  EXPECT_LT(early_long, late);
}

TEST_F(FileLoggerTest, AskingForTheLogPathFirstMakesTheRunFolder) {
  FileLogger logger;
  const std::string path = logger.GetLogPath("");
  // A run folder inside the log root, never the log root itself.
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(GetQarnLogFolder()));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(logger.LogPath(), path);
  logger.MakeLogFolder();  // the folder stays
  EXPECT_EQ(logger.LogPath(), path);
  EXPECT_EQ(logger.GetLogPath("sub"), path + "/sub");
  EXPECT_TRUE(fs::is_directory(path + "/sub"));
}

TEST_F(FileLoggerTest, FullQueueDropsLinesAndTheFileSaysHowMany) {
  // While no run folder exists the writer keeps the lines: the queue
  // fills deterministically.
  const size_t kQueueBytes = 16 * 1024;
  FileLogger logger(kQueueBytes);
  const std::string payload(200, 'q');
  const int kLines = 400;  // far more than the queue holds
  for (int i = 0; i < kLines; ++i)
    logger.Log(4, "f.cc", 1, "F", "%03d %s", i, payload.c_str());
  logger.MakeLogFolder();
  ASSERT_TRUE(logger.Flush());

  const std::string text = AllLogText();
  std::vector<std::string> lines;
  std::stringstream stream(text.substr(1));
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  ASSERT_GE(lines.size(), 2u);
  // The first lines are kept whole and in order; the last line counts the
  // rest.
  const size_t kept = lines.size() - 1;
  // As many as fit: each takes its bytes and a length of four.
  const size_t line_room = lines[0].size() + 1 + 4;
  EXPECT_LE(kept * line_room, kQueueBytes);
  EXPECT_GT((kept + 2) * line_room, kQueueBytes);
  for (size_t i = 0; i < kept; ++i) {
    char expected[16];
    snprintf(expected, sizeof(expected), "[F]%03d q", static_cast<int>(i));
    EXPECT_NE(lines[i].find(expected), std::string::npos) << lines[i];
  }
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      lines.back(), m,
      std::regex("\\[4\\].*\\[file_logger\\.cc:[0-9]+\\]\\[LogThread\\]"
                 "([0-9]+) log lines were dropped: the log queue was full")))
      << lines.back();
  EXPECT_EQ(std::stoul(m[1]), kLines - kept);

  // Room again: the next lines are written, with no new count.
  logger.Log(4, "f.cc", 1, "F", "after");
  ASSERT_TRUE(logger.Flush());
  const std::string after = AllLogText();
  EXPECT_NE(after.rfind("[F]after"), std::string::npos);
  EXPECT_EQ(after.find("dropped", after.find("[F]after")), std::string::npos);
}

TEST_F(FileLoggerTest, UncreatableLogFileDropsLinesWithoutHarm) {
  // A plain file where the log root should be: no folder, no log file.
  const std::string profiles = FileLogger::GetProfilesFolder();
  ASSERT_TRUE(test_support::WriteFile(profiles + "/tv_logs", "not a folder"));
  FileLogger logger;
  logger.MakeLogFolder();
  for (int i = 0; i < 100; ++i)
    logger.Log(4, "f.cc", 1, "F", "line %d", i);
  logger.Terminate();
  EXPECT_EQ(ReadFile(profiles + "/tv_logs"), "not a folder");
}

// Records the write failures the logger reports, for a test to wait on.
class FailureRecorder {
 public:
  FailureRecorder() {
    FileLogger::SetWriteFailureCallback(
        [state = state_](const std::string& path, int error) {
          std::lock_guard<std::mutex> lock(state->mutex);
          state->failures.emplace_back(path, error);
          state->reported.notify_all();
        });
  }
  ~FailureRecorder() { FileLogger::SetWriteFailureCallback(nullptr); }
  FailureRecorder(const FailureRecorder&) = delete;
  FailureRecorder& operator=(const FailureRecorder&) = delete;

  // The failures reported so far, once there is at least one (or after a
  // minute without).
  std::vector<std::pair<std::string, int>> WaitForFailure() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->reported.wait_for(lock, std::chrono::minutes(1),
                              [&] { return !state_->failures.empty(); });
    return state_->failures;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable reported;
    std::vector<std::pair<std::string, int>> failures;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST_F(FileLoggerTest, AnUncreatableLogFileIsReported) {
  const std::string profiles = FileLogger::GetProfilesFolder();
  ASSERT_TRUE(test_support::WriteFile(profiles + "/tv_logs", "not a folder"));
  FailureRecorder recorder;
  testing::internal::CaptureStderr();
  FileLogger logger;
  logger.MakeLogFolder();
  logger.Log(4, "f.cc", 1, "F", "line");
  const auto failures = recorder.WaitForFailure();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].first.rfind(profiles + "/tv_logs/", 0), 0u)
      << failures[0].first;
  EXPECT_EQ(failures[0].second, ENOTDIR);
  EXPECT_NE(said.find("The log file " + failures[0].first +
                      " cannot be written: " + strerror(ENOTDIR)),
            std::string::npos)
      << said;
}

TEST_F(FileLoggerTest, AFullDiskLosesLinesSaysSoAndTheLogGoesOn) {
  test_support::ScopedTmpfs disk;
  if (!disk.Mount(data_home_.path(), "size=64k"))
    GTEST_SKIP() << disk.error();
  FailureRecorder recorder;
  FileLogger logger;
  logger.MakeLogFolder();
  logger.Log(4, "f.cc", 1, "F", "before");
  ASSERT_TRUE(logger.Flush());
  const std::string filler = test_support::FillFileSystem(data_home_.path());
  ASSERT_FALSE(filler.empty());

  testing::internal::CaptureStderr();
  // More than the log file's last page still holds.
  const std::string payload(100, 'p');
  for (int i = 0; i < 200; ++i)
    logger.Log(4, "f.cc", 1, "F", "full %d %s", i, payload.c_str());
  const auto failures = recorder.WaitForFailure();
  // The report comes with the first line lost; every line logged here is
  // written or lost before the disk has room again.
  logger.Flush();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(failures.size(), 1u) << "one report per stretch of lost lines";
  EXPECT_EQ(failures[0].second, ENOSPC);
  EXPECT_NE(said.find("cannot be written: " + std::string(strerror(ENOSPC))),
            std::string::npos)
      << said;

  ASSERT_EQ(unlink(filler.c_str()), 0);
  logger.Log(4, "f.cc", 1, "F", "after");
  logger.Flush();
  const std::string text = AllLogText();
  EXPECT_NE(text.find("before"), std::string::npos);
  // The first line the disk takes again is followed by the count of those
  // it did not.
  EXPECT_TRUE(std::regex_search(
      text, std::regex("\\]after\\n[^\\n]*\\][1-9][0-9]* log lines were "
                       "lost: the file could not be written$")))
      << text.substr(text.size() > 400 ? text.size() - 400 : 0);
  logger.Terminate();
}

TEST_F(FileLoggerTest, MasksCredentialsInEveryLine) {
  FileLogger logger;
  logger.MakeLogFolder();
  logger.Log(4, "f.cc", 1, "F", "url:%s",
             "http://alice:s3cr3tPW@127.0.0.1:8080/p?pwd=hunter22&x=1");
  logger.LogLong(4, "%s", "https://bob:0therS3cret@h/?password=opensesame");
  // A message whose cut at the line's end falls inside a password: the
  // address is masked before the cut, so no part of it is left.
  logger.Log(4, "f.cc", 1, "F", "%s", "");
  ASSERT_TRUE(logger.Flush());
  const std::string text = AllLogText();
  const size_t prefix = text.size() - text.rfind('\n');
  const std::string address = "http://alice:s3cr3tPW@h/";
  const std::string pad(2047 - prefix - std::string("http://alice:s3cr").size(),
                        'x');
  logger.Log(4, "f.cc", 1, "F", "%s%s", pad.c_str(), address.c_str());
  ASSERT_TRUE(logger.Flush());

  const std::string all = AllLogText();
  for (const char* secret :
       {"s3cr", "hunter22", "0therS3cret", "opensesame", "alice:"}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(all.find("url:http://al***(len=14)@127.0.0.1:8080/p?pwd=hu***("
                     "len=8)&x=1"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("https://bo***(len=15)@h/?password=op***(len=10)"),
            std::string::npos)
      << all;
  EXPECT_EQ(all.size() - all.rfind('\n'), 2047u) << "the last line is cut";
}

TEST_F(FileLoggerTest, DeletesRunFoldersOlderThanSevenDays) {
  const std::string root = MakeQarnLogFolder();
  const auto now = std::time(nullptr);
  struct Entry {
    std::string name;
    int age_days;
    bool folder;
    bool kept;
  } entries[] = {
      {"2024_1_1_9_0_0", 8, true, false},
      {"2024_1_3_9_0_0", 6, true, true},
      {"old.zip", 30, false, true},  // files in the root are left alone
  };
  for (const auto& e : entries) {
    const std::string path = root + "/" + e.name;
    if (e.folder) {
      fs::create_directories(path + "/inner");
      test_support::WriteFile(path + "/inner/a.log", "x");
    } else {
      test_support::WriteFile(path, "zip");
    }
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = now - e.age_days * 86400;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  FileLogger::DeleteOldLogFiles();
  for (const auto& e : entries)
    EXPECT_EQ(fs::exists(root + "/" + e.name), e.kept) << e.name;
}

class FileLoggerUploadTest : public FileLoggerTest {
 protected:
  void SetUp() override {
    FileLoggerTest::SetUp();
    FileLogger::SetUploader(std::make_shared<client::LogArchiveUploader>());
    server_.Route("/openapi/doc/uploadLogFile",
                  test_support::FakeResponse{200, "ok"});
    // The fake endpoint speaks plain HTTP, which the setting must name.
    SetLogUploadHost("http://" + server_.host());
    FileLogger::Instance()->MakeLogFolder();
    // An earlier run's folder that only a full upload includes.
    earlier_ = GetQarnLogFolder() + "/2020_1_1_0_0_0";
    fs::create_directories(earlier_);
    test_support::WriteFile(earlier_ + "/browser-1_1.log", "earlier run");
    test_support::WriteFile(
        FileLogger::Instance()->LogPath() + "/browser-2_2.log", "this run");
  }

  void TearDown() override {
    FileLogger::SetUploader(nullptr);
    FileLoggerTest::TearDown();
  }

  void SetLogUploadHost(const std::string& value) {
    const std::string settings = data_home_.path() + "/settings.json";
    test_support::WriteFile(settings, "{\"logUploadHost\":\"" + value + "\"}");
    ASSERT_TRUE(client::AppSettings::Get()->LoadFile(settings));
  }

  // The upload blocks on the network, so it runs where the bridge runs it:
  // on a thread of its own, never on the UI thread.
  template <typename... Args>
  static void UploadFromAWorker(FileLogger& logger, const Args&... args) {
    std::thread worker([&] { logger.UploadLogs(args...); });
    worker.join();
  }

  static std::map<std::string, std::string> PartsOf(
      const test_support::RecordedRequest& request) {
    std::map<std::string, std::string> parts;
    for (const auto& part : request.parts)
      parts[part.name] = part.content;
    return parts;
  }

  test_support::FakeHttpServer server_;
  std::string earlier_;
};

TEST_F(FileLoggerUploadTest, UploadsThisRunsFolder) {
  FileLogger logger;
  UploadFromAWorker(logger, "u1001", "zelvo", "12345678", "room9", false,
                    false);

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  auto parts = PartsOf(requests[0]);
  EXPECT_EQ(parts["partner_id"], "12345678");
  EXPECT_EQ(parts["user_number"], "u1001");
  EXPECT_EQ(parts["room_number"], "room9");
  ASSERT_EQ(requests[0].parts.back().name, "Filedata");
  const std::string run_name =
      fs::path(FileLogger::Instance()->LogPath()).filename().string();
  EXPECT_EQ(requests[0].parts.back().filename, run_name + ".zip");

  const auto entries = test_support::ReadZipEntriesFromData(parts["Filedata"]);
  ASSERT_EQ(entries.count("browser-2_2.log"), 1u);
  EXPECT_EQ(entries.at("browser-2_2.log"), "this run");
  for (const auto& [name, content] : entries)
    EXPECT_EQ(content.find("earlier run"), std::string::npos) << name;
  // The archive is gone once sent.
  EXPECT_FALSE(fs::exists(GetQarnLogFolder() + "/" + run_name + ".zip"));
}

TEST_F(FileLoggerUploadTest,
       UploadAllSendsTheWholeLogRootAndDeletesTheArchive) {
  server_.Route("/openapi/doc/uploadLogFile",
                test_support::FakeResponse{500, "no"});
  FileLogger logger;
  UploadFromAWorker(logger, "u1001", "zelvo", "12345678", "", false, true);

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_FALSE(requests[0].parts.empty());
  EXPECT_EQ(requests[0].parts.back().filename, "tv_logs.zip");
  const auto entries =
      test_support::ReadZipEntriesFromData(requests[0].parts.back().content);
  const std::string run_name =
      fs::path(FileLogger::Instance()->LogPath()).filename().string();
  EXPECT_EQ(entries.count("2020_1_1_0_0_0/browser-1_1.log"), 1u);
  EXPECT_EQ(entries.count(run_name + "/browser-2_2.log"), 1u);
  // A refused upload still removes the archive beside the log root.
  EXPECT_FALSE(fs::exists(GetQarnLogFolder() + ".zip"));
}

TEST_F(FileLoggerUploadTest, ABareHostIsReachedOverHttpsOnly) {
  // The same endpoint named without a scheme: the logs and the user's
  // numbers must not reach it in the clear.
  SetLogUploadHost(server_.host());
  FileLogger logger;
  UploadFromAWorker(logger, "u1001", "zelvo", "12345678", "room9", false,
                    false);
  EXPECT_TRUE(server_.requests().empty());
  // The archive goes all the same.
  const std::string run_name =
      fs::path(FileLogger::Instance()->LogPath()).filename().string();
  EXPECT_FALSE(fs::exists(GetQarnLogFolder() + "/" + run_name + ".zip"));
}

TEST_F(FileLoggerUploadTest, NothingIsSentWithoutAUserNumber) {
  FileLogger logger;
  UploadFromAWorker(logger, "", "zelvo", "12345678", "room9", false, false);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(FileLoggerUploadTest, CrashFilesTravelWithTheLogsWhenAsked) {
  const std::string crash = FileLogger::GetProfilesFolder() + "/crash/pending";
  fs::create_directories(crash);
  test_support::WriteFile(crash + "/report.dmp", "dump");
  FileLogger logger;
  UploadFromAWorker(logger, "u1001", "zelvo", "12345678", "room9", true, false);
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto entries =
      test_support::ReadZipEntriesFromData(requests[0].parts.back().content);
  ASSERT_EQ(entries.count("report.dmp"), 1u);
  EXPECT_EQ(entries.at("report.dmp"), "dump");
  EXPECT_FALSE(fs::exists(crash + "/report.dmp"));
}

TEST_F(FileLoggerUploadTest, ACallWhileAnUploadRunsSendsNothing) {
  auto endpoint = std::make_shared<test_support::HeldEndpoint>();
  server_.Route("/openapi/doc/uploadLogFile",
                [endpoint](const test_support::RecordedRequest&) {
                  return endpoint->Answer();
                });
  FileLogger logger;
  std::thread first([&logger] {
    logger.UploadLogs("u1001", "zelvo", "12345678", "room9", false, false);
  });
  const bool first_arrived = endpoint->WaitForArrival();
  // The first upload is on the wire: this call returns without a second.
  if (first_arrived)
    UploadFromAWorker(logger, "u1002", "zelvo", "12345678", "room9", false,
                      false);
  endpoint->Release();
  first.join();

  ASSERT_TRUE(first_arrived);
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(PartsOf(requests[0])["user_number"], "u1001");
  // Once it is done, the next call uploads again.
  UploadFromAWorker(logger, "u1003", "zelvo", "12345678", "room9", false,
                    false);
  EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(FileLoggerUploadTest, ACrashFileThatCannotBeCopiedStays) {
  const std::string crash = FileLogger::GetProfilesFolder() + "/crash/pending";
  fs::create_directories(crash);
  test_support::WriteFile(crash + "/kept.dmp", "first dump");
  test_support::WriteFile(crash + "/moved.dmp", "second dump");
  // A folder of that name in the run folder: the dump cannot be copied.
  fs::create_directories(FileLogger::Instance()->LogPath() + "/kept.dmp");

  FileLogger logger;
  UploadFromAWorker(logger, "u1001", "zelvo", "12345678", "room9", true, false);

  EXPECT_EQ(ReadFile(crash + "/kept.dmp"), "first dump");
  EXPECT_FALSE(fs::exists(crash + "/moved.dmp"));
  // The upload goes on with what could be copied.
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto entries =
      test_support::ReadZipEntriesFromData(requests[0].parts.back().content);
  ASSERT_EQ(entries.count("moved.dmp"), 1u);
  EXPECT_EQ(entries.at("moved.dmp"), "second dump");
}

}  // namespace
