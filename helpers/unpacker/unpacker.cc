/*
 * Replaces an installed program tree with the contents of a package and restarts the program,
 * going back to the old tree when the new one does not start. Run fixes the order: the parent must
 * end first, then the new tree is built in the staging folder, checked and exchanged, then the
 * client is started and watched. The names derived in the constructor tie the steps together:
 * after the exchange the staging name holds the old tree, which moves to the previous name, and
 * its disappearance is the sign of a good start.
 */
#include "helpers/unpacker/unpacker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "helpers/unpacker/safe_extractor.h"
#include "helpers/unpacker/tree_swap.h"
#include "util/installed_tree.h"

namespace unpacker {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0755;

int PidFd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Compares device and inode, following links, so that a /proc exe link and differently spelled
// paths match the same program; false when either cannot be read.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first = {};
  struct stat second = {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the name itself, so a dangling link still counts as there.
  return fs::exists(fs::symlink_status(path, ec));
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::string Describe(int status) {
  if (WIFEXITED(status))
    return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

Unpacker::Unpacker(Arguments arguments, UnpackLog& log)
    : arguments_(std::move(arguments)), log_(log) {
  tree_ = installed_tree::TrimTrailingSlashes(arguments_.tree);
  client_name_ = fs::path(arguments_.client_path).filename().string();
  staging_ = installed_tree::StagingFolderOf(tree_);
  previous_ = installed_tree::PreviousFolderOf(tree_);
}

int Unpacker::Run() {
  log_.Line("client:" + arguments_.client_path +
            ", package:" + arguments_.package + ", tree:" + tree_);
  WaitForClientToEnd();
  if (!Install())
    return 1;
  const pid_t pid = StartClient();
  if (pid < 0 || !WaitForStart(pid)) {
    RollBack();
    return 1;
  }
  return 0;
}

void Unpacker::WaitForClientToEnd() {
  // Only the client that started the tool is waited for: a tool started by
  // hand (or by a test) goes on at once.
  const pid_t parent = getppid();
  const std::string parent_exe = "/proc/" + std::to_string(parent) + "/exe";
  if (!SameFile(parent_exe, arguments_.client_path))
    return;
  log_.Line("waiting for the client (pid " + std::to_string(parent) +
            ") to end");
  const int fd = PidFd(parent);
  if (fd < 0) {
    // Without pidfds: the parent has ended when this process is handed on.
    while (getppid() == parent)
      usleep(50000);
    return;
  }
  // The pidfd turns readable when the parent ends; the wait has no time limit, and a signal only
  // restarts it.
  struct pollfd wait_for = {fd, POLLIN, 0};
  while (poll(&wait_for, 1, -1) < 0 && errno == EINTR) {
  }
  close(fd);
  log_.Line("the client has ended");
}

bool Unpacker::Install() {
  std::string why;
  if (!installed_tree::IsInstalledTree(tree_, client_name_, &why))
    return Fail("not an installed tree: " + why);
  // Leftovers of an interrupted install.
  RemoveTree(staging_);
  RemoveTree(previous_);
  // mkdir's mode is cut down by the umask, so chmod sets the full 0755.
  if (mkdir(staging_.c_str(), kFolderMode) != 0 ||
      chmod(staging_.c_str(), kFolderMode) != 0) {
    return Fail("cannot make " + staging_ + ": " + strerror(errno));
  }
  log_.Line("extracting into " + staging_);
  SafeExtractor extractor;
  if (!extractor.Extract(arguments_.package, staging_))
    return Fail(extractor.error());
  log_.Line("extracted " + std::to_string(extractor.file_count()) + " files");
  if (!CarryOverInstallationFiles())
    return false;
  // Checked only after the carry-over, so the tree judged is the very one that will be exchanged.
  if (!installed_tree::IsInstalledTree(staging_, client_name_, &why))
    return Fail("the package is not a client tree: " + why);

  // What was written must be on the disk before it replaces the tree.
  const int fd = open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || syncfs(fd) != 0) {
    if (fd >= 0)
      close(fd);
    return Fail("cannot write the new tree to the disk: " +
                std::string(strerror(errno)));
  }
  close(fd);

  bool atomic = true;
  if (!ExchangeFolders(staging_, tree_, &atomic, &why))
    return Fail(why);
  log_.Line(atomic ? "exchanged the trees" : "exchanged the trees by renames");
  if (rename(staging_.c_str(), previous_.c_str()) != 0) {
    // The new tree is in place; the previous one stays under the staging
    // name until the next install removes it.
    log_.Line("cannot keep the previous tree at " + previous_ + ": " +
              strerror(errno));
    return true;
  }
  log_.Line("kept the previous tree at " + previous_);
  return true;
}

bool Unpacker::CarryOverInstallationFiles() {
  const fs::path share = fs::path(tree_) / installed_tree::kShareFolder;
  const fs::path target = fs::path(staging_) / installed_tree::kShareFolder;
  // A share folder that came with the package wins; the installed one is copied only where the
  // package has none.
  if (!Exists(share.string()) || Exists(target.string()))
    return true;
  std::error_code ec;
  fs::copy(share, target,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec)
    return Fail("cannot carry over " + share.string() + ": " + ec.message());
  return true;
}

pid_t Unpacker::StartClient() {
  const std::string program =
      tree_ + "/" + installed_tree::kBinFolder + "/" + client_name_;
  // argv needs writable characters, hence the copy; the program sees the path the caller passed,
  // while the file run is the one in the tree.
  std::string argv0 = arguments_.client_path;
  char* argv[] = {argv0.data(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    execv(program.c_str(), argv);
    // _exit leaves the parent's buffered output and exit handlers alone; 127 is not 0, so
    // WaitForStart reports a failed start.
    _exit(127);
  }
  if (pid < 0) {
    log_.Line(std::string("cannot start the client: ") + strerror(errno));
    return -1;
  }
  log_.Line("started " + program + " (pid " + std::to_string(pid) + ")");
  return pid;
}

bool Unpacker::WaitForStart(pid_t pid) {
  const int notify = inotify_init1(IN_CLOEXEC);
  const std::string parent = fs::path(previous_).parent_path().string();
  // The watch is set before the first look at the folder, so a removal between that look and poll
  // still wakes the loop.
  if (notify >= 0)
    inotify_add_watch(notify, parent.c_str(),
                      IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR);
  const int process = PidFd(pid);
  bool started = false;
  for (;;) {
    // Looked at before waitpid: a client that removed the tree and then ended counts as started.
    if (!Exists(previous_)) {
      started = true;
      log_.Line("the new client has started");
      break;
    }
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      // A client that ends well without starting handed over to one that
      // runs; the previous tree stays until the next start removes it.
      started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      log_.Line("the new client ended before it started, with " +
                Describe(status));
      break;
    }
    struct pollfd fds[2] = {{notify, POLLIN, 0}, {process, POLLIN, 0}};
    if (notify < 0 || process < 0) {
      // Without inotify or pidfds the tree is looked at now and then.
      usleep(100000);
      continue;
    }
    if (poll(fds, 2, -1) < 0 && errno != EINTR)
      break;
    // Events are read only to empty the queue, or poll would return at once; what counts is the
    // next look at the folder.
    if (fds[0].revents & POLLIN) {
      char events[4096];
      [[maybe_unused]] const ssize_t n = read(notify, events, sizeof(events));
    }
  }
  if (notify >= 0)
    close(notify);
  if (process >= 0)
    close(process);
  return started;
}

// Runs after the exchange, so swapping back puts the rejected new tree under the previous name,
// which is then deleted. Fail comes last because it starts the client from the tree now in place.
void Unpacker::RollBack() {
  if (!Exists(previous_)) {
    log_.Line("no previous tree to go back to");
    return;
  }
  bool atomic = true;
  std::string why;
  if (!ExchangeFolders(previous_, tree_, &atomic, &why)) {
    log_.Line("cannot go back to the previous tree: " + why);
    return;
  }
  RemoveTree(previous_);
  Fail("went back to the previous tree");
}

bool Unpacker::Fail(const std::string& why) {
  log_.Line("install failed: " + why);
  RemoveTree(staging_);
  if (unlink(arguments_.package.c_str()) == 0)
    log_.Line("removed the package " + arguments_.package);
  // Nothing waits for this client: its start is not watched, so a second failure does not lead
  // back here.
  StartClient();
  return false;
}

}  // namespace unpacker
