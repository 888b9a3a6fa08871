// Keeps the log files a test wrote after its temporary folder is gone: the
// suite's last test scans all of them for secrets (tests/log_scan).
//
// Threading: any thread; one call at a time per process.
#ifndef TESTS_SUPPORT_LOG_ARCHIVE_H_
#define TESTS_SUPPORT_LOG_ARCHIVE_H_

#include <string>

namespace test_support {

// Copies every "*.log" file under |root| into a folder of its own in the
// build's log archive. Does nothing in a build without an archive.
void ArchiveLogs(const std::string& root);

}  // namespace test_support

#endif  // TESTS_SUPPORT_LOG_ARCHIVE_H_
