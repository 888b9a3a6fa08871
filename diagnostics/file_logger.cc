#include "diagnostics/file_logger.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "include/base/cef_logging.h"
#include "include/cef_file_enumerator.h"
#include "include/cef_file_util.h"
#include "include/cef_path_util.h"
#include "include/cef_time.h"
#include "util/secret_mask.h"
#include "util/tavri_util.h"

namespace {

const char kSep[] = "/";
const char kLogRootName[] = "tv_logs";

// Shared by every logger of the process: one run folder per start.
std::string g_log_dir;
std::string g_folder_name;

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
  const size_t space = name.find(' ');
  return space == std::string::npos ? name : name.substr(0, space);
}

// Local calendar time read as if it were UTC: the start second of the file
// names.
int64_t LocalSecondsAsUtc() {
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

// The whole message of |format| with its secrets masked. Masking comes
// before the cut to the line's size, so that a cut can never leave the
// start of a secret readable (an address cut before its "@").
std::string FormatMasked(const char* format, va_list args) {
  if (!format)
    return std::string();
  va_list measure;
  va_copy(measure, args);
  const int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0)
    return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return tavri_util::MaskUrlSecrets(text);
}

// Appends |message| after the |used| bytes of prefix; text beyond
// |size| - 1 bytes is cut and the last byte stays zero.
void AppendMessage(char* buffer,
                   size_t size,
                   int used,
                   const std::string& message) {
  size_t at = used < 0 ? 0 : std::min(static_cast<size_t>(used), size - 1);
  const size_t room = size - 1 - at;
  const size_t n = std::min(room, message.size());
  memcpy(buffer + at, message.data(), n);
  buffer[at + n] = '\0';
  buffer[size - 1] = '\0';
}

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

void FileLogger::FreeDeleter::operator()(char* p) const {
  free(p);
}

FileLogger::FileLogger()
    : queue_event_(CefWaitableEvent::CreateWaitableEvent(true, false)) {}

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
  logger->Terminate();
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
  g_log_dir.clear();
  g_folder_name.clear();
}

void FileLogger::MakeLogFolder() {
  if (!g_log_dir.empty())
    return;
  g_log_dir = MakeQarnLogFolder();
  cef_time_t now = {};
  cef_time_now_local(&now);
  char name[64];
  snprintf(name, sizeof(name), "%d_%d_%d_%d_%d_%d", now.year, now.month,
           now.day_of_month, now.hour, now.minute, now.second);
  g_folder_name = name;
  g_log_dir += kSep + g_folder_name;
  CefCreateDirectory(g_log_dir);
}

void FileLogger::SetModuleName(const std::string& name) {
  if (!name.empty())
    module_name_ = name;
}

std::string FileLogger::GetLogPath(std::string sub) {
  if (g_log_dir.empty())
    g_log_dir = MakeQarnLogFolder();
  if (sub.empty())
    return g_log_dir;
  std::string path = g_log_dir + kSep + sub;
  CefCreateDirectory(path);
  return path;
}

std::string FileLogger::LogPath() const {
  return g_log_dir;
}

bool FileLogger::LevelPasses(int level) const {
  if (exact_level_ != -1)
    return level == exact_level_;
  return max_level_ >= 0 && level <= max_level_;
}

void FileLogger::EnsureWriterThread() {
  if (thread_started_.load(std::memory_order_acquire))
    return;
  std::lock_guard<std::mutex> lock(thread_mutex_);
  if (thread_started_.load(std::memory_order_relaxed))
    return;
  quit_ = false;
  writer_thread_ = std::thread(&FileLogger::LogThread, this);
  thread_started_.store(true, std::memory_order_release);
}

void FileLogger::Enqueue(Line line) {
  bool was_empty = false;
  {
    base::AutoLock lock(queue_lock_);
    was_empty = queue_.empty();
    queue_.push_back(std::move(line));
  }
  // The writer takes the whole queue at once, so only the line that finds it
  // empty needs to wake it; the event stays set until the writer waits.
  if (was_empty)
    queue_event_->Signal();
}

void FileLogger::Log(int level,
                     std::string file,
                     unsigned int line,
                     std::string function,
                     const char* format,
                     ...) {
  if (!LevelPasses(level))
    return;
  EnsureWriterThread();
  if (quit_)
    return;
  Line buffer(static_cast<char*>(malloc(kLineSize)));
  if (!buffer)
    return;
  cef_time_t now = {};
  cef_time_now_local(&now);
  // Up to 2047 bytes of text; the last byte of the buffer stays zero.
  const size_t limit = kLineSize;
  int used = snprintf(
      buffer.get(), limit,
      "\n[%d][%4d-%02d-%02d][%02u:%02u:%02u:%03u][%llu][%s:%u][%s]", level,
      now.year, now.month, now.day_of_month, static_cast<unsigned>(now.hour),
      static_cast<unsigned>(now.minute), static_cast<unsigned>(now.second),
      static_cast<unsigned>(now.millisecond),
      static_cast<unsigned long long>(tavri_util::GetCurrentTid()),
      BaseName(file).c_str(), line, function.c_str());
  va_list args;
  va_start(args, format);
  AppendMessage(buffer.get(), limit, used, FormatMasked(format, args));
  va_end(args);
  Enqueue(std::move(buffer));
}

void FileLogger::LogLong(int level, const char* format, ...) {
  if (!LevelPasses(level))
    return;
  EnsureWriterThread();
  if (quit_)
    return;
  Line buffer(static_cast<char*>(malloc(kLongLineSize)));
  if (!buffer)
    return;
  cef_time_t now = {};
  cef_time_now_local(&now);
  const size_t limit = kLongLineSize;
  int used = snprintf(
      buffer.get(), limit, "\n[%4d-%02d-%02d][%02u:%02u:%02u:%03u]", now.year,
      now.month, now.day_of_month, static_cast<unsigned>(now.hour),
      static_cast<unsigned>(now.minute), static_cast<unsigned>(now.second),
      static_cast<unsigned>(now.millisecond));
  va_list args;
  va_start(args, format);
  AppendMessage(buffer.get(), limit, used, FormatMasked(format, args));
  va_end(args);
  Enqueue(std::move(buffer));
}

void FileLogger::Terminate() {
  std::lock_guard<std::mutex> lock(thread_mutex_);
  // A terminated logger never starts a writer again, even if no line was
  // ever logged before.
  thread_started_.store(true, std::memory_order_release);
  quit_ = true;
  queue_event_->Signal();
  if (writer_thread_.joinable())
    writer_thread_.join();
  {
    base::AutoLock queue_lock(queue_lock_);
    queue_.clear();
  }
  file_writer_ = nullptr;
}

void FileLogger::LogThread() {
  std::deque<Line> taken;
  while (!quit_) {
    queue_event_->Wait();
    if (quit_)
      return;
    if (!file_writer_ && !OpenNewLogFile()) {
      quit_ = true;
      return;
    }
    {
      base::AutoLock lock(queue_lock_);
      taken.swap(queue_);
    }
    for (Line& line : taken) {
      const int64_t n = static_cast<int64_t>(strlen(line.get()));
      if (max_file_size_ != 0 && written_ + n > max_file_size_) {
        file_writer_ = nullptr;
        if (!OpenNewLogFile()) {
          quit_ = true;
          return;
        }
      }
      WriteLine(line.get(), static_cast<size_t>(n));
      line.reset();
    }
    taken.clear();
  }
}

std::string FileLogger::NextLogFilePath() const {
  const std::string stem = g_log_dir + kSep + module_name_ + "-" +
                           std::to_string(getpid()) + "_" +
                           std::to_string(LocalSecondsAsUtc());
  std::string path = stem + ".log";
  // A rotation within the same second must not truncate the file it just
  // filled.
  for (int n = 2; CefFileExists(path); ++n)
    path = stem + "_" + std::to_string(n) + ".log";
  return path;
}

bool FileLogger::OpenNewLogFile() {
  file_writer_ = nullptr;
  // Without a run folder the name would land in the file system's root.
  if (g_log_dir.empty())
    return false;
  file_path_ = NextLogFilePath();
  file_writer_ = CefStreamWriter::CreateForFile(file_path_);
  written_ = 0;
  if (!file_writer_) {
    ReportWriteFailure(file_path_, errno, "logging stops");
    return false;
  }
  return true;
}

void FileLogger::WriteLine(const char* line, size_t n) {
  const bool written =
      file_writer_->Write(line, 1, n) == n && file_writer_->Flush() == 0;
  if (!written) {
    const int error = errno;
    if (lost_lines_++ == 0)
      ReportWriteFailure(file_path_, error, "lines are lost until it can");
    return;
  }
  written_ += static_cast<int64_t>(n);
  if (lost_lines_ == 0)
    return;
  Log(4, __FILE__, __LINE__, __func__,
      "%lld log lines were lost: the file could not be written",
      static_cast<long long>(lost_lines_));
  lost_lines_ = 0;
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
  if (g_log_dir.empty() || user_number.empty()) {
    uploading_ = false;
    return;
  }
  std::shared_ptr<LogUploader> uploader;
  {
    std::lock_guard<std::mutex> lock(g_uploader_mutex);
    uploader = g_uploader;
  }
  if (uploader) {
    uploader->Upload({user_number, partner_id, room_number, g_log_dir,
                      g_folder_name, upload_dmp, upload_all});
  }
  uploading_ = false;
}
