/*
 * Unpacks a whole archive into a map with minizip. An archive held in memory is first written to a
 * temporary file, because the reader opens archives by path.
 */
#include "tests/support/zip_reader.h"

#include <unistd.h>
#include <unzip.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/temp_home.h"

namespace test_support {

std::map<std::string, std::string> ReadZipEntries(const std::string& path) {
  std::map<std::string, std::string> entries;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip)
    return entries;
  // The end of the list and a damaged directory both end the loop; the entries gathered so far are
  // returned.
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK;
       rc = unzGoToNextFile(zip)) {
    char name[1024];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0,
                                nullptr, 0) != UNZ_OK) {
      break;
    }
    std::string content;
    if (unzOpenCurrentFile(zip) == UNZ_OK) {
      std::vector<char> buffer(65536);
      int n = 0;
      // 0 marks the end of the entry and a negative value an error. Either way the bytes read
      // until then are kept.
      while ((n = unzReadCurrentFile(zip, buffer.data(),
                                     static_cast<unsigned>(buffer.size()))) >
             0) {
        content.append(buffer.data(), static_cast<size_t>(n));
      }
      unzCloseCurrentFile(zip);
    }
    // An entry that cannot be opened maps to empty contents, and a repeated name keeps the last
    // entry's.
    entries[name] = content;
  }
  unzClose(zip);
  return entries;
}

std::map<std::string, std::string> ReadZipEntriesFromData(
    const std::string& data) {
  TempDir dir;
  const std::string path = dir.path() + "/archive.zip";
  if (!WriteFile(path, data))
    return {};
  return ReadZipEntries(path);
}

}  // namespace test_support
