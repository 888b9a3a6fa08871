// Installs an update package over the installed tree and starts the client
// again, with the arguments the client gives: the client's path, the
// package, the installed tree and the log folder.
//
// In order: wait for the client that started it to end; extract the package
// into a staging folder beside the tree (never outside it); carry over
// what belongs to this installation and not to the package (the desktop
// entry); check that the result is a whole client tree; exchange it with the
// installed tree in one step; keep the previous tree beside it; start the
// new client and wait until it has started, which it shows by removing the
// previous tree. A new client that fails before that is rolled back to the
// previous tree. Any failure before the exchange leaves the installed tree
// as it was. On failure the package is removed, so that the client does not
// offer the same broken install at every start, and the client is started
// again.
//
// Threading: the tool's one thread.
#ifndef HELPERS_UNPACKER_UNPACKER_H_
#define HELPERS_UNPACKER_UNPACKER_H_

#include <sys/types.h>

#include <string>

#include "helpers/unpacker/unpack_log.h"

namespace unpacker {

struct Arguments {
  // As the client passed it ("<tree>/bin/./<name>"); the restart uses it.
  std::string client_path;
  std::string package;
  std::string tree;
  std::string log_folder;
};

class Unpacker {
 public:
  Unpacker(Arguments arguments, UnpackLog& log);
  Unpacker(const Unpacker&) = delete;
  Unpacker& operator=(const Unpacker&) = delete;

  // The process's exit status: 0 when the new tree is installed.
  int Run();

 private:
  void WaitForClientToEnd();
  bool Install();
  bool CarryOverInstallationFiles();
  // Starts the client in the tree; its pid, or -1.
  pid_t StartClient();
  // Waits until the started client has removed the previous tree, or has
  // ended. True when it has started (or ended well without starting).
  bool WaitForStart(pid_t pid);
  void RollBack();
  // Logs |why|, removes the staging folder and the package, starts the
  // client as it is; false.
  bool Fail(const std::string& why);

  Arguments arguments_;
  UnpackLog& log_;
  std::string tree_;
  std::string client_name_;
  std::string staging_;
  std::string previous_;
};

}  // namespace unpacker

#endif  // HELPERS_UNPACKER_UNPACKER_H_
