/*
 * Checks, on paths given purely as text, how DownloadFolder takes the folder from a full path and
 * joins a folder with a file name, and that the first undoes the second.
 */
#include "handler/download_folder.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(DownloadFolderTest, FolderOfIsTheFolderThatHoldsTheFile) {
  struct Case {
    const char* name;
    const char* full_path;
    const char* expected;
  };
  // The folder ends at the last separator, not where the name first occurs: "/tmp/a/x/a/x/a" gives
  // "/tmp/a/x/a/x". The root keeps its slash, and a text without a separator gives an empty
  // folder.
  const Case kCases[] = {
      {"plain file", "/home/u/Downloads/notes.txt", "/home/u/Downloads"},
      {"the file's name also names a folder above it", "/home/u/report/report",
       "/home/u/report"},
      {"the name occurs twice above the file", "/tmp/a/x/a/x/a",
       "/tmp/a/x/a/x"},
      {"the name is part of a folder's name", "/data/notes.txt.d/notes.txt",
       "/data/notes.txt.d"},
      {"a file in the root folder", "/notes.txt", "/"},
      {"a name without extension", "/var/tmp/download", "/var/tmp"},
      {"a name with spaces", "/home/u/My Files/a b.pdf", "/home/u/My Files"},
      {"no separator at all", "notes.txt", ""},
      {"no path", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DownloadFolder::FolderOf(c.full_path), c.expected);
  }
}

TEST(DownloadFolderTest, JoinPutsOneSeparatorBetweenFolderAndName) {
  struct Case {
    const char* folder;
    const char* file_name;
    const char* expected;
  };
  // "/" already ends in a separator and gets no second one; an empty name still leaves "/tmp/".
  const Case kCases[] = {
      {"/home/u/report", "report", "/home/u/report/report"},
      {"/", "notes.txt", "/notes.txt"},
      {"/tmp", "", "/tmp/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(DownloadFolder::Join(c.folder, c.file_name), c.expected);
  }
}

TEST(DownloadFolderTest, TheFolderOfAJoinedPathIsTheFolderAgain) {
  // For the root, the path is "/report" and its folder "/" again.
  for (const char* folder : {"/", "/home/u/report", "/tmp/a b"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(DownloadFolder::FolderOf(DownloadFolder::Join(folder, "report")),
              folder);
  }
}

}  // namespace
}  // namespace client
