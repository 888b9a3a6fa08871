// Files and folders. Paths are absolute UTF-8 paths.
//
// Threading: any thread; each call blocks on the file system.
#ifndef PLATFORM_INCLUDE_CEF_FILE_UTIL_H_
#define PLATFORM_INCLUDE_CEF_FILE_UTIL_H_

#include "include/cef_string.h"

// Creates the folder with missing parents; true when it exists afterwards.
bool CefCreateDirectory(const CefString& full_path);
// The system's temporary folder.
bool CefGetTempDirectory(CefString& temp_dir);
// A new, empty folder inside the temporary folder, named with |prefix|.
bool CefCreateNewTempDirectory(const CefString& prefix,
                               CefString& new_temp_path);
// Deletes a file or folder; a folder needs |recursive| unless it is empty.
// A missing path counts as deleted. Symbolic links are removed, never
// followed.
bool CefDeleteFile(const CefString& path, bool recursive);
bool CefDirectoryExists(const CefString& path);
// True for an existing path that is not a folder.
bool CefFileExists(const CefString& path);
// Writes a zip archive of the contents of |src_dir| (entry names relative to
// it) to |dest_file|. Hidden entries (names starting with ".") are left out
// unless |include_hidden_files|. A failed archive is not left behind.
bool CefZipDirectory(const CefString& src_dir,
                     const CefString& dest_file,
                     bool include_hidden_files);

#endif  // PLATFORM_INCLUDE_CEF_FILE_UTIL_H_
