// Reads zip archives back in tests, to check what the client wrote.
#ifndef TESTS_SUPPORT_ZIP_READER_H_
#define TESTS_SUPPORT_ZIP_READER_H_

#include <map>
#include <string>

namespace test_support {

// Entry name → contents of every entry of the archive at |path| (folders
// map to empty contents). Empty when the archive cannot be read.
std::map<std::string, std::string> ReadZipEntries(const std::string& path);
// The same for an archive held in memory.
std::map<std::string, std::string> ReadZipEntriesFromData(
    const std::string& data);

}  // namespace test_support

#endif  // TESTS_SUPPORT_ZIP_READER_H_
