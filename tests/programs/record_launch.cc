// A stand-in for a desktop application, for tests of what the client hands
// to the desktop: writes its arguments, separated by "|", as one line to
// the FIFO or file named by $SOLVENDA_RECORD_LAUNCH, and ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* target = getenv("SOLVENDA_RECORD_LAUNCH");
  if (!target)
    return 2;
  std::string line;
  for (int i = 1; i < argc; ++i)
    line += (i > 1 ? "|" : "") + std::string(argv[i]);
  line += '\n';
  const int fd = open(target, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0)
    return 1;
  const bool written =
      write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  return written ? 0 : 1;
}
