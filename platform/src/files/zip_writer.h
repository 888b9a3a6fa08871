// Writes the contents of a folder into a zip archive with minizip.
//
// Entry names are relative to the folder and use "/"; folders are entries
// ending in "/". Symbolic links, FIFOs and other special files are left out
// rather than followed or read. Modification times are stored as DOS times
// and, for exact UTC seconds, in the extended-timestamp extra field. The
// archive is written to a temporary file beside the destination and renamed
// over it only once complete, so a failure leaves no partial archive. The
// archive is created with mode 0600: it usually carries logs or user data.
//
// Threading: any thread; blocks on the file system.
#ifndef PLATFORM_SRC_FILES_ZIP_WRITER_H_
#define PLATFORM_SRC_FILES_ZIP_WRITER_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

class ZipWriter {
 public:
  static bool ZipDirectory(const std::string& src_dir,
                           const std::string& dest_file,
                           bool include_hidden_files);

 private:
  // |zip| is a minizip zipFile; |skip_st| identifies the archive being
  // written so that it is never added to itself.
  ZipWriter(void* zip, const struct stat& skip_st, bool include_hidden_files);
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Adds every entry of the open folder |dir_fd| (taken over) under
  // |prefix|, which is empty or ends in "/".
  bool AddFolderContents(int dir_fd, const std::string& prefix);
  bool AddEntry(int dir_fd, const std::string& name, const std::string& prefix);
  bool AddFolder(int dir_fd, const std::string& name, const std::string& entry);
  bool AddFile(int dir_fd, const std::string& name, const std::string& entry);
  bool OpenEntry(const std::string& entry, const struct stat& st);
  bool CopyContents(int fd);

  void* zip_;
  dev_t skip_dev_;
  ino_t skip_ino_;
  bool include_hidden_files_;
};

#endif  // PLATFORM_SRC_FILES_ZIP_WRITER_H_
