/*
 * Moves log lines from the calling threads to a file through one writer thread per logger. Log()
 * and LogLong() format into a per-thread buffer, and Enqueue() copies the line into the ring under
 * mutex_. LogThread() takes the waiting lines as a batch, and WriteBatch() gathers them in
 * pending_ and writes them without holding mutex_. Kick(), Flush() and Terminate() steer that
 * thread through kicked_, terminating_ and the line counters, which mutex_ guards. The file state
 * (file_writer_, pending_, written_) belongs to the writer thread, and Terminate() touches it only
 * after the join.
 */
#include "diagnostics/file_logger.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "diagnostics/log_line_format.h"
#include "diagnostics/log_run_folder.h"
#include "include/base/cef_logging.h"
#include "include/cef_file_enumerator.h"
#include "include/cef_file_util.h"
#include "include/cef_path_util.h"
#include "include/cef_time.h"
#include "util/tavri_util.h"

namespace {

const char kSep[] = "/";
const char kLogRootName[] = "tv_logs";

// Registered once at start-up, read by each upload.
std::mutex g_uploader_mutex;
std::shared_ptr<LogUploader> g_uploader;

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's file name up to its first space.
std::string ExecutableFolderName() {
  CefString exe;
  if (!CefGetPath(PK_FILE_EXE, exe))
    return {};
  std::string name = BaseName(exe.ToString());
  // "Client Helper" and "Client" both give "Client", so executables whose names differ only after
  // the first space share one Profiles folder.
  const size_t space = name.find(' ');
  return space == std::string::npos ? name : name.substr(0, space);
}

// Local calendar time read as if it were UTC: the start second of the file
// names.
int64_t LocalSecondsAsUtc() {
  // At 14:00 local time in a zone two hours ahead of UTC the result is 7200 greater than
  // std::time(), so it is a label for file names and must not be compared with real time stamps.
  cef_time_t now = {};
  cef_time_now_local(&now);
  int64_t seconds = 0;
  cef_time_to_timet(&now, &seconds);
  return seconds;
}

// Folders (or files) directly inside |folder| last modified more than
// |max_age_seconds| ago.
std::vector<CefString> EnumerateOldDirsOrFiles(const std::string& folder,
                                               CefFileEnumerator::FileType type,
                                               int64_t max_age_seconds) {
  std::vector<CefString> result;
  auto enumerator = CefFileEnumerator::Create(folder, false, type, "");
  if (!enumerator)
    return result;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  for (CefString path = enumerator->Next(); !path.empty();
       path = enumerator->Next()) {
    if (now - enumerator->GetInfo().last_modified > max_age_seconds)
      result.push_back(path);
  }
  return result;
}

// A line of the writer thread itself.
__attribute__((format(printf, 3, 4))) size_t
FormatWriterLine(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const size_t length = FormatLogLine(buffer, size, 4, __FILE__, __LINE__,
                                      "LogThread", format, args);
  va_end(args);
  return length;
}

// Allocated once and never deleted, so a writer thread that still runs while static objects are
// destroyed at exit finds it intact. Use it only under WriteFailureMutex().
std::function<void(const std::string&, int)>& WriteFailureCallback() {
  static auto* callback = new std::function<void(const std::string&, int)>();
  return *callback;
}

std::mutex& WriteFailureMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

}  // namespace

std::string GetQarnLogFolder() {
  return FileLogger::GetProfilesFolder() + kSep + kLogRootName;
}

std::string MakeQarnLogFolder() {
  std::string folder = GetQarnLogFolder();
  CefCreateDirectory(folder);
  return folder;
}

FileLogger::FileLogger(size_t queue_bytes) : queue_(queue_bytes) {}

FileLogger::~FileLogger() {
  Terminate();
}

FileLogger* FileLogger::Instance() {
  // Never deleted: lines logged during process exit must find a logger.
  static FileLogger* instance = new FileLogger();
  return instance;
}

FileLogger* FileLogger::Instance2() {
  static FileLogger* instance = new FileLogger();
  return instance;
}

void FileLogger::Destroy(FileLogger* logger) {
  if (!logger)
    return;
  // The writer must have ended before the queue is cleared, since it reads a taken batch from the
  // ring without the lock.
  logger->Terminate();
  std::lock_guard<std::mutex> lock(logger->mutex_);
  logger->queue_.Clear();
}

std::string FileLogger::GetProfilesFolder() {
  std::string folder = tavri_util::GetAppSupportDir() + kSep +
                       ExecutableFolderName() + kSep + "Profiles";
  if (!CefDirectoryExists(folder))
    CefCreateDirectory(folder);
  return folder;
}

void FileLogger::DeleteOldLogFiles() {
  for (const CefString& path : EnumerateOldDirsOrFiles(
           GetQarnLogFolder(), CefFileEnumerator::DIRECTORIES,
           kOldRunFolderAgeSeconds)) {
    CefDeleteFile(path, true);
  }
}

void FileLogger::ResetRunFolderForTesting() {
  LogRunFolder::ResetForTesting();
}

void FileLogger::MakeLogFolder() {
  if (!LogRunFolder::Path().empty())
    return;
  LogRunFolder::MakeOnce(GetQarnLogFolder());
  // Lines logged before the folder existed can go now.
  Kick();
}

void FileLogger::SetModuleName(const std::string& name) {
  if (name.empty())
    return;
  std::lock_guard<std::mutex> lock(mutex_);
  module_name_ = name;
}

std::string FileLogger::GetLogPath(std::string sub) {
  std::string folder = LogRunFolder::Path();
  if (folder.empty()) {
    // Never the log root itself: every later line would land there.
    folder = LogRunFolder::MakeOnce(GetQarnLogFolder());
    Kick();
  }
  if (sub.empty())
    return folder;
  std::string path = folder + kSep + sub;
  CefCreateDirectory(path);
  return path;
}

std::string FileLogger::LogPath() const {
  return LogRunFolder::Path();
}

bool FileLogger::LevelPasses(int level) const {
  if (exact_level_ != -1)
    return level == exact_level_;
  return max_level_ >= 0 && level <= max_level_;
}

// The acquire load keeps the usual call free of the lock, and the second look under thread_mutex_
// stops two first callers from starting two writers. Terminate() sets the same flag under the same
// mutex, so a later call returns here without starting a thread.
void FileLogger::EnsureWriterThread() {
  if (thread_started_.load(std::memory_order_acquire))
    return;
  std::lock_guard<std::mutex> lock(thread_mutex_);
  if (thread_started_.load(std::memory_order_relaxed))
    return;
  writer_thread_ = std::thread(&FileLogger::LogThread, this);
  thread_started_.store(true, std::memory_order_release);
}

void FileLogger::Enqueue(std::string_view line) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (terminating_ || quit_.load(std::memory_order_relaxed))
      return;
    // Only the line that finds nothing waiting wakes the writer: it takes
    // all lines at once and looks again before it sleeps.
    wake = queue_.untaken_lines() == 0 && !kicked_;
    if (!queue_.Push(line)) {
      // A drop wakes nobody by itself: a writer busy with a batch compares dropped_ with
      // dropped_reported_ afterwards and does another round to report it.
      ++dropped_;
      return;
    }
    ++queued_;
    kicked_ = kicked_ || wake;
  }
  if (wake)
    writer_wake_.notify_one();
}

// Needed when the run folder appears: lines that waited for it are still untaken, so Enqueue()
// finds a non-empty queue and wakes nobody. Without this call the writer would sleep on until
// Flush() or Terminate().
void FileLogger::Kick() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    kicked_ = true;
  }
  writer_wake_.notify_one();
}

namespace {

// One buffer per thread for the line being formatted.
char* ThreadLineBuffer() {
  // Has to hold the longest line, kLongLineSize, and must grow with it. The text lasts only until
  // the thread's next log call, which is enough because Enqueue() copies it before Log() returns.
  thread_local char buffer[4096];
  return buffer;
}

}  // namespace

void FileLogger::Log(int level,
                     std::string_view file,
                     unsigned int line,
                     std::string_view function,
                     const char* format,
                     ...) {
  if (!LevelPasses(level))
    return;
  EnsureWriterThread();
  if (quit_.load(std::memory_order_relaxed))
    return;
  char* buffer = ThreadLineBuffer();
  va_list args;
  va_start(args, format);
  // Up to 2047 bytes of text.
  const size_t length = FormatLogLine(buffer, kLineSize, level, file, line,
                                      function, format, args);
  va_end(args);
  Enqueue(std::string_view(buffer, length));
}

void FileLogger::LogLong(int level, const char* format, ...) {
  if (!LevelPasses(level))
    return;
  EnsureWriterThread();
  if (quit_.load(std::memory_order_relaxed))
    return;
  char* buffer = ThreadLineBuffer();
  va_list args;
  va_start(args, format);
  const size_t length = FormatLongLogLine(buffer, kLongLineSize, format, args);
  va_end(args);
  Enqueue(std::string_view(buffer, length));
}

bool FileLogger::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!thread_started_.load(std::memory_order_acquire))
    return queued_ == 0;  // a line would have started the writer
  // The counters are noted once, so lines that other threads add during the wait do not prolong
  // it: with 10 queued and 7 handled, 3 more handled lines are enough, however many follow.
  const uint64_t queued = queued_;
  const uint64_t dropped = dropped_;
  const uint64_t round = rounds_;
  const uint64_t lost = lost_total_;
  auto done = [&] {
    return handled_lines_ >= queued && dropped_reported_ >= dropped;
  };
  if (done())
    return true;
  kicked_ = true;
  writer_wake_.notify_one();
  // Besides success, two things end the wait: the writer has ended, or a round counted after the
  // call found no run folder. Comparing rounds_ keeps the result of an older round from ending it
  // too early.
  flushed_.wait(lock, [&] {
    return done() || writer_ended_ || (waiting_for_folder_ && rounds_ > round);
  });
  // Lines of a failed write count as handled too, so that the wait ends; a rise of lost_total_ in
  // the meantime is what turns the result to false.
  return done() && lost_total_ == lost;
}

void FileLogger::Terminate() {
  std::lock_guard<std::mutex> thread_lock(thread_mutex_);
  // A terminated logger never starts a writer again, even if no line was
  // ever logged before.
  thread_started_.store(true, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    terminating_ = true;
  }
  quit_ = true;
  writer_wake_.notify_one();
  // The writer writes what was queued before, then ends.
  if (writer_thread_.joinable())
    writer_thread_.join();
  file_writer_ = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    writer_ended_ = true;
  }
  flushed_.notify_all();
}

void FileLogger::LogThread() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    writer_wake_.wait(lock, [this] { return kicked_ || terminating_; });
    // Cleared before the folder is looked up: a Kick() that arrives after the lookup sets it
    // again, so the next wait returns at once instead of missing the new folder.
    kicked_ = false;
    // Noted before the batch is taken. If Terminate() comes later in the round, this stays false
    // while the wait condition is already true, so one more round follows and takes the lines
    // queued in between.
    const bool last_round = terminating_;
    lock.unlock();
    const std::string folder = LogRunFolder::Path();
    lock.lock();
    ++rounds_;
    waiting_for_folder_ = folder.empty();
    if (waiting_for_folder_) {
      flushed_.notify_all();
      // Without a folder the lines have nowhere to go; they wait for it,
      // or go with the logger at its end.
      if (last_round)
        break;
      continue;
    }
    const LogLineRing::Batch batch = queue_.Take();
    const uint64_t dropped = dropped_ - dropped_reported_;
    lock.unlock();
    const bool written = WriteBatch(folder, batch, dropped);
    lock.lock();
    queue_.Release(batch);
    if (!written) {
      // No file can be opened: every later line is dropped.
      quit_ = true;
      break;
    }
    handled_lines_ += batch.lines;
    lost_total_ += batch_lost_;
    dropped_reported_ += dropped;
    flushed_.notify_all();
    const bool more =
        queue_.untaken_lines() > 0 || dropped_ > dropped_reported_;
    if (last_round && !more)
      break;
    // Lines that came while this batch was written woke nobody.
    kicked_ = kicked_ || more;
  }
  writer_ended_ = true;
  flushed_.notify_all();
}

bool FileLogger::WriteBatch(const std::string& folder,
                            const LogLineRing::Batch& batch,
                            uint64_t dropped) {
  batch_lost_ = 0;
  if (batch.lines == 0 && dropped == 0)
    return true;
  if (!file_writer_ && !OpenNewLogFile(folder))
    return false;
  bool ok = true;
  // The taken lines stay as they are until released: no lock needed.
  queue_.ForEachLine(batch, [&](std::string_view line) {
    ok = ok && AppendToFile(folder, line);
  });
  if (ok && dropped > 0) {
    char line[kLineSize];
    const size_t length =
        FormatWriterLine(line, sizeof(line),
                         "%llu log lines were dropped: the log queue was full",
                         static_cast<unsigned long long>(dropped));
    ok = AppendToFile(folder, std::string_view(line, length));
    // The writer's own line is no caller's.
    --pending_lines_;
  }
  // One write and one flush cover the batch unless a rotation splits it. A write that fails here
  // does not change the result: its lines count as lost and the writer goes on, whereas a file
  // that cannot be opened ends it.
  WritePending();
  return ok;
}

// Gathers |line| into the pending write; a line that would make the file
// pass its limit goes into a new file, after the pending bytes.
bool FileLogger::AppendToFile(const std::string& folder,
                              std::string_view line) {
  const auto n = static_cast<int64_t>(line.size());
  const auto pending = static_cast<int64_t>(pending_.size());
  // With 9,999,000 bytes written and 900 pending, a line of 100 bytes still fits the limit of
  // 10,000,000 exactly, and one of 101 bytes goes into a new file. The pending bytes must be
  // written first, because OpenNewLogFile() clears them.
  if (max_file_size_ != 0 && written_ + pending + n > max_file_size_) {
    WritePending();
    if (!OpenNewLogFile(folder))
      return false;
  }
  pending_.append(line);
  ++pending_lines_;
  return true;
}

// Losses add up over failed writes: batches of 5 and 3 lost lines leave lost_lines_ at 8, and the
// next batch that is written is followed by a line saying 8. That line is not counted in
// pending_lines_, since no caller logged it.
void FileLogger::WritePending() {
  if (!WritePendingOnce() || lost_lines_ == 0)
    return;
  char line[kLineSize];
  const size_t length = FormatWriterLine(
      line, sizeof(line),
      "%lld log lines were lost: the file could not be written",
      static_cast<long long>(lost_lines_));
  lost_lines_ = 0;
  pending_.append(line, length);
  WritePendingOnce();
}

bool FileLogger::WritePendingOnce() {
  if (pending_.empty() || !file_writer_)
    return false;
  const size_t size = pending_.size();
  const bool written = file_writer_->Write(pending_.data(), 1, size) == size &&
                       file_writer_->Flush() == 0;
  if (written) {
    written_ += static_cast<int64_t>(size);
  } else {
    const int error = errno;
    if (lost_lines_ == 0)
      ReportWriteFailure(file_path_, error, "lines are lost until it can");
    lost_lines_ += pending_lines_;
    batch_lost_ += pending_lines_;
  }
  // Cleared after a failure as well: those lines are given up, not tried again, so pending_ does
  // not pile up while the disk is full.
  pending_.clear();
  pending_lines_ = 0;
  return written;
}

std::string FileLogger::NextLogFilePath(const std::string& folder) {
  std::string module_name;
  {
    // The writer thread has released mutex_ while it is in WriteBatch(); reaching this lock with
    // mutex_ already held would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    module_name = module_name_;
  }
  const std::string stem = folder + kSep + module_name + "-" +
                           std::to_string(getpid()) + "_" +
                           std::to_string(LocalSecondsAsUtc());
  // For module "main", process 123 and start second 5000 the files are main-123_5000.log, then
  // main-123_5000_2.log, then main-123_5000_3.log.
  std::string path = stem + ".log";
  // A rotation within the same second must not truncate the file it just
  // filled.
  for (int n = 2; CefFileExists(path); ++n)
    path = stem + "_" + std::to_string(n) + ".log";
  return path;
}

bool FileLogger::OpenNewLogFile(const std::string& folder) {
  file_writer_ = nullptr;
  pending_.clear();
  pending_lines_ = 0;
  file_path_ = NextLogFilePath(folder);
  file_writer_ = CefStreamWriter::CreateForFile(file_path_);
  written_ = 0;
  if (!file_writer_) {
    ReportWriteFailure(file_path_, errno, "logging stops");
    return false;
  }
  return true;
}

// static
void FileLogger::ReportWriteFailure(const std::string& path,
                                    int error,
                                    const char* consequence) {
  LOG(ERROR) << "The log file " << path
             << " cannot be written: " << strerror(error) << "; " << consequence
             << ".";
  std::function<void(const std::string&, int)> callback;
  {
    std::lock_guard<std::mutex> lock(WriteFailureMutex());
    // Copied so that the callback runs without the lock and may itself set a new callback. It runs
    // on the writer thread and must not call Flush() or Terminate() on that logger, as both wait
    // for this thread.
    callback = WriteFailureCallback();
  }
  if (callback)
    callback(path, error);
}

// static
void FileLogger::SetWriteFailureCallback(
    std::function<void(const std::string& path, int error)> callback) {
  std::lock_guard<std::mutex> lock(WriteFailureMutex());
  WriteFailureCallback() = std::move(callback);
}

void FileLogger::SetUploader(std::shared_ptr<LogUploader> uploader) {
  std::lock_guard<std::mutex> lock(g_uploader_mutex);
  g_uploader = std::move(uploader);
}

void FileLogger::UploadLogs(const std::string& user_number,
                            const std::string& product,
                            const std::string& partner_id,
                            const std::string& room_number,
                            bool upload_dmp,
                            bool upload_all) {
  // One exchange, so that of two calls at once only one goes on.
  if (uploading_.exchange(true))
    return;
  FileLogger::Instance()->Log(4, __FILE__, __LINE__, "UploadLogs",
                              "user number:%s, upload_dmp:%d",
                              user_number.c_str(), upload_dmp ? 1 : 0);
  const LogRunFolder::Snapshot run_folder = LogRunFolder::Current();
  if (run_folder.path.empty() || user_number.empty()) {
    // A return after the exchange has to clear the flag, or later uploads on this logger would be
    // turned away.
    uploading_ = false;
    return;
  }
  std::shared_ptr<LogUploader> uploader;
  {
    std::lock_guard<std::mutex> lock(g_uploader_mutex);
    // The copy keeps the uploader alive through a long Upload() even if SetUploader() replaces it
    // meanwhile, and the lock is not held during the upload.
    uploader = g_uploader;
  }
  if (uploader) {
    uploader->Upload({user_number, partner_id, room_number, run_folder.path,
                      run_folder.name, upload_dmp, upload_all});
  }
  uploading_ = false;
}
