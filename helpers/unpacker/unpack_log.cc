/*
 * Opens an append-only log file once and writes each line to it with local time and process id, or
 * to standard error without a file.
 */
#include "helpers/unpacker/unpack_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

namespace unpacker {

UnpackLog::UnpackLog(const std::string& folder) {
  if (folder.empty())
    return;
  const std::string path = folder + "/" + kFileName;
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
           0600);
  if (fd < 0)
    return;
  file_ = fdopen(fd, "a");
  // fdopen takes over the descriptor only when it succeeds; after a failure it must still be
  // closed here.
  if (!file_)
    close(fd);
}

UnpackLog::~UnpackLog() {
  if (file_)
    fclose(file_);
}

void UnpackLog::Line(const std::string& text) {
  char stamp[32] = {};
  const time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
  FILE* out = file_ ? file_ : stderr;
  fprintf(out, "[%s %d] %s\n", stamp, static_cast<int>(getpid()), text.c_str());
  fflush(out);
}

}  // namespace unpacker
