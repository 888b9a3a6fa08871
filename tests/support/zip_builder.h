// Writes zip archives of chosen entries in tests: names as given (also
// ones a safe extractor must refuse), Unix modes, symbolic links.
#ifndef TESTS_SUPPORT_ZIP_BUILDER_H_
#define TESTS_SUPPORT_ZIP_BUILDER_H_

#include <string>
#include <vector>

namespace test_support {

struct ZipEntryForTest {
  std::string name;
  // The file's bytes, or a link's target.
  std::string content;
  // The Unix mode with its type bits (S_IFREG | 0644, S_IFLNK | 0777, ...).
  unsigned mode;
};

// Regular files, a link and a folder, for tables of entries.
ZipEntryForTest FileEntry(const std::string& name,
                          const std::string& content,
                          unsigned permissions = 0644);
ZipEntryForTest LinkEntry(const std::string& name, const std::string& target);
ZipEntryForTest FolderEntry(const std::string& name);

// False when the archive cannot be written.
bool WriteZip(const std::string& path,
              const std::vector<ZipEntryForTest>& entries);

// The entries of every regular file, link and folder under |root| (modes
// as on disk), named relative to it, for an archive of a whole tree.
std::vector<ZipEntryForTest> TreeEntries(const std::string& root);

}  // namespace test_support

#endif  // TESTS_SUPPORT_ZIP_BUILDER_H_
