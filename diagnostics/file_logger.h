// The process-wide diagnostic log.
//
// A Log() call formats one line on the calling thread into a heap buffer,
// with the secrets of every address and credential parameter in it masked
// (see MaskUrlSecrets), so that no caller can write one in the clear,
// appends it to a queue under a short lock and returns; one writer thread per
// logger appends queued lines to the current log file and flushes each one.
// Every start of the process writes into a run folder of its own (named after
// the local start time) inside the log root; a file is replaced by a new one
// before it would grow past the maximum size; run folders older than seven
// days are deleted at the next start.
//
// Threading: Log() and LogLong() may be called from any thread. Instance(),
// MakeLogFolder(), SetModuleName() and GetLogPath() run during start-up on
// the main thread before other threads exist. UploadLogs() blocks on the
// network and runs on the caller's thread (the bridge's task thread).
#ifndef DIAGNOSTICS_FILE_LOGGER_H_
#define DIAGNOSTICS_FILE_LOGGER_H_

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "diagnostics/log_uploader.h"
#include "include/base/cef_lock.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_stream.h"
#include "include/cef_waitable_event.h"

class FileLogger {
 public:
  static constexpr int64_t kDefaultMaxFileSize = 10000000;
  static constexpr int64_t kOldRunFolderAgeSeconds = 604800;

  // Loggers are made by Instance()/Instance2(); tests may make their own.
  FileLogger();
  ~FileLogger();
  FileLogger(const FileLogger&) = delete;
  FileLogger& operator=(const FileLogger&) = delete;

  // The process-wide logger, made by the first call (on the main thread at
  // start-up, before other threads log).
  static FileLogger* Instance();
  // A second, independent logger writing into the same run folder.
  static FileLogger* Instance2();
  // Terminates |logger| and frees its thread, file and queued lines. The
  // object itself stays valid, so later calls through Instance() are
  // dropped instead of touching freed memory.
  static void Destroy(FileLogger* logger);

  // Deletes run folders more than seven days old from the log root.
  static void DeleteOldLogFiles();
  // <user data>/<executable name up to its first space>/Profiles, created.
  static std::string GetProfilesFolder();

  // Stops the writer thread; lines still queued are dropped and every later
  // line is dropped too.
  void Terminate();
  // Creates this run's folder inside the log root (once per process).
  void MakeLogFolder();
  // First part of the log file names; must be set before the first line.
  void SetModuleName(const std::string& name);
  // The run folder (the log root when no run folder was made), or a
  // sub-folder of it, created, when |sub| is not empty.
  std::string GetLogPath(std::string sub);
  std::string LogPath() const;

  void Log(int level,
           std::string file,
           unsigned int line,
           std::string function,
           const char* format,
           ...) __attribute__((format(printf, 6, 7)));
  // A line of up to 4095 bytes with only the date and time as prefix, for
  // long texts such as full page addresses.
  void LogLong(int level, const char* format, ...)
      __attribute__((format(printf, 3, 4)));

  // Zips this run's folder (or the whole log root with |upload_all|) and
  // posts the archive to the log-upload endpoint, through the registered
  // uploader (nothing is sent without one). Blocks until done; a call while
  // an upload runs returns at once.
  void UploadLogs(const std::string& user_number,
                  const std::string& product,
                  const std::string& partner_id,
                  const std::string& room_number,
                  bool upload_dmp,
                  bool upload_all);

  // The component that packs and sends the logs for UploadLogs; the process
  // registers it at start-up, before any upload; null unregisters.
  static void SetUploader(std::shared_ptr<LogUploader> uploader);

  // Called on a writer thread when a log file cannot be created or written
  // (a read-only or full disk), with the file's path and the error number:
  // once when creating fails (that logger stops), once per stretch of lost
  // lines when writing fails (later lines are tried again, so the log goes
  // on once space is freed). The failure goes to standard error as well.
  static void SetWriteFailureCallback(
      std::function<void(const std::string& path, int error)> callback);

  // The run folder is fixed for the life of a process; tests that need a new
  // one call this first.
  static void ResetRunFolderForTesting();

 private:
  static constexpr size_t kLineSize = 2048;
  static constexpr size_t kLongLineSize = 4096;

  struct FreeDeleter {
    void operator()(char* p) const;
  };
  using Line = std::unique_ptr<char, FreeDeleter>;

  bool LevelPasses(int level) const;
  // Starts the writer thread on the first kept line; never after Terminate.
  void EnsureWriterThread();
  void Enqueue(Line line);
  void LogThread();
  bool OpenNewLogFile();
  // Writes and flushes one line; a line the file does not take is dropped.
  void WriteLine(const char* line, size_t n);
  static void ReportWriteFailure(const std::string& path,
                                 int error,
                                 const char* consequence);
  std::string NextLogFilePath() const;

  std::thread writer_thread_;
  std::mutex thread_mutex_;
  std::atomic<bool> thread_started_{false};
  CefRefPtr<CefStreamWriter> file_writer_;
  int exact_level_ = -1;
  int max_level_ = 7;
  int64_t max_file_size_ = kDefaultMaxFileSize;
  int64_t written_ = 0;
  // The open file, and the lines it did not take since it last took one.
  std::string file_path_;
  int64_t lost_lines_ = 0;
  CefRefPtr<CefWaitableEvent> queue_event_;
  base::Lock queue_lock_;
  std::deque<Line> queue_;
  std::atomic<bool> quit_{false};
  std::string module_name_;
  std::atomic<bool> uploading_{false};
};

// The log root: profile folder + "/tv_logs" (not created).
std::string GetQarnLogFolder();
// The log root, created.
std::string MakeQarnLogFolder();

// Logs a line at the system's level 4 with the caller's file, line and
// function.
#define TAVRI_LOG(...) \
  FileLogger::Instance()->Log(4, __FILE__, __LINE__, __func__, __VA_ARGS__)
// Logs the calling function's name with no message.
#define TAVRI_LOG_ENTRY() \
  FileLogger::Instance()->Log(4, __FILE__, __LINE__, __func__, nullptr)

#endif  // DIAGNOSTICS_FILE_LOGGER_H_
