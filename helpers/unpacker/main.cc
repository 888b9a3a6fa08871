// The unpacking tool of updates. The client starts it with its own path in
// the place of the program name:
//   argv = {<client path>, <package>, <installed tree>, <log folder>}
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "helpers/unpacker/unpack_log.h"
#include "helpers/unpacker/unpacker.h"

int main(int argc, char* argv[]) {
  // Nothing of the client's is needed here: its files and sockets (its bus
  // connection among them) must not outlive it.
  close_range(3, ~0U, 0);
  // Modes are set explicitly; this only keeps what the tool creates on the
  // way from being more private than the installed tree.
  umask(022);
  // The install goes on whatever becomes of the client's terminal or
  // session.
  setsid();
  unpacker::UnpackLog log(argc > 3 ? argv[3] : "");
  if (argc != 4) {
    log.Line("usage: <client path> <package> <installed tree> <log folder>");
    return 2;
  }
  unpacker::Unpacker tool({argv[0], argv[1], argv[2], argv[3]}, log);
  return tool.Run();
}
