// This run's log folder, shared by every logger of the process: the log
// root + "/" + a name made of the local time at which it was made
// (year_month_day_hour_minute_second, without leading zeros). It is made
// once per process and then stays.
//
// Threading: every function may be called from any thread; the folder's
// path and name are read and set under one lock.
#ifndef DIAGNOSTICS_LOG_RUN_FOLDER_H_
#define DIAGNOSTICS_LOG_RUN_FOLDER_H_

#include <string>

class LogRunFolder {
 public:
  struct Snapshot {
    // Empty until the folder was made.
    std::string path;
    std::string name;
  };

  LogRunFolder() = delete;

  static Snapshot Current();
  // The folder's path; empty until it was made.
  static std::string Path();
  // Makes the folder inside |log_root| (created too) unless it was made
  // already, and returns its path.
  static std::string MakeOnce(const std::string& log_root);
  // Forgets the folder, so that the next MakeOnce makes a new one.
  static void ResetForTesting();
};

#endif  // DIAGNOSTICS_LOG_RUN_FOLDER_H_
