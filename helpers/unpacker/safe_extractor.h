// Extracts a zip archive into an empty folder and refuses every entry that
// would reach outside it: absolute names, "." or ".." segments, empty
// segments, backslashes, special files, and symbolic links whose target is
// absolute or leads out of the folder. Symbolic links are made after every
// other entry, and files are opened without following links, so that no
// entry is ever written through a link. Files get mode 0755 when the
// archive marks them executable, else 0644; folders 0755 (whatever the
// process umask).
//
// Threading: one thread; blocks on the file system.
#ifndef HELPERS_UNPACKER_SAFE_EXTRACTOR_H_
#define HELPERS_UNPACKER_SAFE_EXTRACTOR_H_

#include <string>
#include <vector>

namespace unpacker {

// The segments of an entry name that stays inside the folder ("a/b/" gives
// {"a", "b"}); empty when the name is refused.
std::vector<std::string> SafeEntrySegments(const std::string& name);

// Whether a link at |link_segments| (its own name last) with |target|
// resolves inside the folder.
bool LinkStaysInside(const std::vector<std::string>& link_segments,
                     const std::string& target);

class SafeExtractor {
 public:
  // Extracts |archive| into the existing, empty folder |folder|. False,
  // with the reason in error(), at the first refused entry or failed
  // write; what was extracted so far stays for the caller to remove.
  bool Extract(const std::string& archive, const std::string& folder);
  const std::string& error() const { return error_; }
  // Regular files written.
  int file_count() const { return file_count_; }

 private:
  struct Link {
    std::vector<std::string> segments;
    std::string target;
  };

  bool ExtractEntries(void* zip, int root_fd);
  bool ExtractCurrent(void* zip, int root_fd);
  // The folder of |segments| (all but the last when |parent_only|), made
  // as needed; -1 on failure.
  int OpenFolder(int root_fd,
                 const std::vector<std::string>& segments,
                 bool parent_only);
  bool WriteFile(void* zip,
                 int root_fd,
                 const std::vector<std::string>& segments,
                 bool executable);
  bool ReadLinkTarget(void* zip, std::string* target);
  bool MakeLinks(int root_fd);
  // A chain of links may lead out where each alone stays inside: every
  // link made must resolve, for real, inside the folder.
  bool LinksResolveInside();
  bool Fail(const std::string& error);

  std::string folder_;
  std::vector<Link> links_;
  std::string error_;
  int file_count_ = 0;
};

}  // namespace unpacker

#endif  // HELPERS_UNPACKER_SAFE_EXTRACTOR_H_
