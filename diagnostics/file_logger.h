// The process-wide diagnostic log.
//
// A Log() call formats one line on the calling thread into a buffer of that
// thread, with the secrets of every address and credential parameter in it
// masked (see MaskUrlSecrets) so that no caller can write one in the clear,
// copies it into this logger's bounded queue under a short lock and
// returns: it never waits for the disk, and allocates only to mask a
// message that may hold a secret. One writer
// thread per logger takes every queued line at once and appends them to the
// current log file with one write and one flush per batch, so the file is
// complete up to the last batch if the process dies. A line that finds the
// queue full is dropped; the writer then writes how many were dropped.
//
// Every start of the process writes into a run folder of its own (named after
// the local start time) inside the log root (LogRunFolder); lines logged
// before the folder exists wait in the queue and go into it once it is made.
// A file is replaced by a new one before it would grow past the maximum
// size; run folders older than seven days are deleted at the next start.
//
// Threading: Log(), LogLong(), Flush() and the folder accessors may be
// called from any thread. Instance(), MakeLogFolder() and SetModuleName()
// run during start-up on the main thread. Flush() and Terminate() wait for
// the disk: for the end of the process and for tests, not for a UI thread
// that has windows open. UploadLogs() blocks on the network and runs on the
// caller's thread (the bridge's task thread).
#ifndef DIAGNOSTICS_FILE_LOGGER_H_
#define DIAGNOSTICS_FILE_LOGGER_H_

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "diagnostics/log_line_ring.h"
#include "diagnostics/log_uploader.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_stream.h"

class FileLogger {
 public:
  static constexpr int64_t kDefaultMaxFileSize = 10000000;
  static constexpr int64_t kOldRunFolderAgeSeconds = 604800;
  // Room for queued lines: about ten thousand lines of usual length.
  static constexpr size_t kDefaultQueueBytes = 2 * 1024 * 1024;

  // Loggers are made by Instance()/Instance2(); tests may make their own,
  // with a queue of |queue_bytes|.
  explicit FileLogger(size_t queue_bytes = kDefaultQueueBytes);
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

  // Writes the lines logged before the call, then stops the writer thread;
  // every later line is dropped.
  void Terminate();
  // Returns once every line logged before the call is in the file (and the
  // count of lines dropped until then). False when they cannot be written:
  // no run folder yet, no file, or the logger was terminated first.
  bool Flush();
  // Creates this run's folder inside the log root (once per process).
  void MakeLogFolder();
  // First part of the log file names; set before the log file is opened,
  // which happens with the first line once the run folder exists.
  void SetModuleName(const std::string& name);
  // The run folder (made now if it was not yet), or a sub-folder of it,
  // created, when |sub| is not empty.
  std::string GetLogPath(std::string sub);
  // The run folder; empty before it was made.
  std::string LogPath() const;

  void Log(int level,
           std::string_view file,
           unsigned int line,
           std::string_view function,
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

  bool LevelPasses(int level) const;
  // Starts the writer thread on the first kept line; never after Terminate.
  void EnsureWriterThread();
  void Enqueue(std::string_view line);
  // Wakes the writer for a round even when no line is new.
  void Kick();
  void LogThread();
  // Writes |batch| and the line that counts |dropped| lines into the run
  // folder |folder|; false when no file could be opened there.
  bool WriteBatch(const std::string& folder,
                  const LogLineRing::Batch& batch,
                  uint64_t dropped);
  bool AppendToFile(const std::string& folder, std::string_view line);
  // Writes and flushes the gathered lines; lines the file does not take
  // are counted as lost, and the first line it takes again is followed by
  // their count.
  void WritePending();
  bool WritePendingOnce();
  bool OpenNewLogFile(const std::string& folder);
  static void ReportWriteFailure(const std::string& path,
                                 int error,
                                 const char* consequence);
  std::string NextLogFilePath(const std::string& folder);

  // Writer thread start and stop.
  std::thread writer_thread_;
  std::mutex thread_mutex_;
  std::atomic<bool> thread_started_{false};

  // Set once no line is taken any more (Terminate, or no file); read
  // without the lock to skip the formatting of lines that would be dropped.
  std::atomic<bool> quit_{false};
  const int exact_level_ = -1;
  const int max_level_ = 7;

  // Guards what follows up to the writer's own state.
  std::mutex mutex_;
  std::condition_variable writer_wake_;
  std::condition_variable flushed_;
  LogLineRing queue_;
  std::string module_name_;
  // The writer has a round to do.
  bool kicked_ = false;
  bool terminating_ = false;
  bool writer_ended_ = false;
  // The writer's last round found no run folder to write into.
  bool waiting_for_folder_ = false;
  uint64_t rounds_ = 0;
  // Lines queued, lines the writer is done with (in the file, or lost to a
  // failed write), lines lost, lines turned away at a full queue and how
  // many of those the file has been told about.
  uint64_t queued_ = 0;
  uint64_t handled_lines_ = 0;
  uint64_t lost_total_ = 0;
  uint64_t dropped_ = 0;
  uint64_t dropped_reported_ = 0;

  // The writer thread's own.
  CefRefPtr<CefStreamWriter> file_writer_;
  const int64_t max_file_size_ = kDefaultMaxFileSize;
  std::string file_path_;
  // Bytes in the current file; lines gathered and not written yet, and
  // lines lost since the file last took one.
  int64_t written_ = 0;
  std::string pending_;
  uint64_t pending_lines_ = 0;
  uint64_t lost_lines_ = 0;
  // Lines of the batch being written that the file did not take.
  uint64_t batch_lost_ = 0;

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
