// Owns a stdio FILE* so that every exit path closes it.
#ifndef PLATFORM_SRC_FILES_STDIO_FILE_CLOSER_H_
#define PLATFORM_SRC_FILES_STDIO_FILE_CLOSER_H_

#include <cstdio>
#include <memory>

struct StdioFileCloser {
  void operator()(FILE* file) const {
    if (file)
      fclose(file);
  }
};

using ScopedStdioFile = std::unique_ptr<FILE, StdioFileCloser>;

#endif  // PLATFORM_SRC_FILES_STDIO_FILE_CLOSER_H_
