// Telling the user of a problem the client works around or gives up on,
// where the user sees it: on standard error and, where there is a display,
// in a native alert that waits for the user's answer. Storage problems go
// into the log as well, as far as it can be written.
//
// Threading: main thread (the alert runs a nested loop there), except
// NoticeLogWriteFailure, which the logger calls on its writer thread.
#ifndef APP_PROBLEM_NOTICE_H_
#define APP_PROBLEM_NOTICE_H_

#include <string>

namespace client {

// |header| and |message| in the user's languages (Chinese, then English).
void ShowProblem(const std::string& header, const std::string& message);

// The profile folder |folder| cannot be written (|error| is the errno).
// Shown once per run with NoticeLogWriteFailure: one alert says it.
void NoticeProfileProblem(const std::string& folder, int error);
// The log file |path| cannot be written; posted to the main thread.
void NoticeLogWriteFailure(const std::string& path, int error);

// A later start could not hand its command line to the running client.
void NoticeHandOverFailure();

}  // namespace client

#endif  // APP_PROBLEM_NOTICE_H_
