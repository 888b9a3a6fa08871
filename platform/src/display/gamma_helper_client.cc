/*
 * Runs one request at a time over a socket pair to a helper process. Call takes the mutex and sets
 * one deadline; CallOnce makes sure a helper runs, sends a numbered line and waits for the line
 * with the same number. socket_ carries the shared state: 0 or more means a helper is believed to
 * run, and Forget sets it back to -1, which makes Call try once more. The private methods touch
 * that state without locking, so they must run under the mutex that Call holds.
 */
#include "src/display/gamma_helper_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "include/cef_path_util.h"

namespace platform {
namespace {

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Clamped because poll() takes a negative timeout as a wait without end. With 0.4 ms left the
  // cast already gives 0.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string HelperPath() {
  CefString dir;
  if (!CefGetPath(PK_DIR_MODULE, dir))
    return {};
  return dir.ToString() + "/" + GammaHelperClient::kHelperName;
}

// Starts |path| with |socket| as its standard input and output, in a
// process group of its own (so that a terminal's signals to the client's
// group do not end it before the client), with the default signal
// dispositions and no other descriptor of this process.
bool Spawn(const std::string& path, int socket, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, socket, STDOUT_FILENO);
  // File actions run in the order they were added, so this has to follow the two dup2 actions:
  // closing first would take |socket| away before it was copied.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
    sigaddset(&defaults, signal_number);
  // Blocked and ignored signals survive exec, so without the mask and the defaults a client that
  // blocks or ignores SIGTERM would hand that on to the helper.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP |
                                            POSIX_SPAWN_SETSIGMASK |
                                            POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv = {const_cast<char*>(path.c_str()), nullptr};
  const int result = posix_spawn(&pid, path.c_str(), &actions, &attributes,
                                 argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0;
}

}  // namespace

// static
GammaHelperClient& GammaHelperClient::Get() {
  // The object is never deleted, so no destructor can run during exit while another thread is
  // still inside Call.
  static GammaHelperClient* client = new GammaHelperClient();
  return *client;
}

bool GammaHelperClient::Started() {
  std::lock_guard<std::mutex> lock(mutex_);
  return socket_ >= 0;
}

std::optional<std::string> GammaHelperClient::Call(
    std::string_view verb,
    std::string_view rest,
    std::chrono::milliseconds timeout) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Taken once, after the lock: queueing for the mutex does not count, while a restart and the
  // second attempt share what is left. With a timeout of 1000 ms and a first attempt that used
  // 300, the second has 700.
  const Clock::time_point deadline = Clock::now() + timeout;
  bool gone = false;
  std::optional<std::string> answer = CallOnce(verb, rest, deadline, gone);
  // Every request may be repeated (reading, setting, keeping, dropping
  // come out the same twice), so a helper that was gone is replaced once.
  if (!answer && gone)
    answer = CallOnce(verb, rest, deadline, gone);
  // Updated only after an "ok", so a refused "keep" leaves the earlier ramps in place for the next
  // helper.
  if (answer && verb == gamma_wire::kKeep)
    kept_ = std::string(rest);
  if (answer && verb == gamma_wire::kDrop)
    kept_.reset();
  return answer;
}

std::optional<std::string> GammaHelperClient::CallOnce(
    std::string_view verb,
    std::string_view rest,
    Clock::time_point deadline,
    bool& gone) {
  gone = false;
  // |gone| is still false here, so a failed start is not tried again within the same call.
  if (!EnsureStarted(deadline))
    return std::nullopt;
  // A number is used up even when no answer comes, so a late answer cannot match a later request.
  const uint64_t seq = next_seq_++;
  std::optional<gamma_wire::Line> answer;
  if (Send(gamma_wire::BuildLine(verb, seq, rest) + "\n", deadline))
    answer = Receive(seq, deadline);
  // Send and Receive forget a helper whose connection closed.
  gone = socket_ < 0;
  // A helper that answers "fail" is still connected, so |gone| is false and the request is not
  // repeated.
  if (!answer || answer->verb != gamma_wire::kOk)
    return std::nullopt;
  return std::move(answer->rest);
}

bool GammaHelperClient::EnsureStarted(Clock::time_point deadline) {
  if (socket_ >= 0)
    return true;
  const std::string path = HelperPath();
  if (path.empty())
    return false;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return false;
  pid_t pid = -1;
  const bool spawned = Spawn(path, ends[1], pid);
  // The child has its own copies. With this one left open, read() would not report the end of the
  // connection after the helper dies.
  close(ends[1]);
  if (!spawned) {
    close(ends[0]);
    return false;
  }
  // Makes send() return EAGAIN on a full buffer instead of blocking past the deadline. Only the
  // client's end changes; the helper's standard input and output stay blocking.
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  socket_ = ends[0];
  pid_ = pid;
  buffered_.clear();
  if (!kept_)
    return true;
  // The new helper guards the screen as the one before did.
  const uint64_t seq = next_seq_++;
  std::optional<gamma_wire::Line> answer;
  // Uses Send and Receive directly, since Call would lock the mutex a second time. The exchange
  // spends part of the caller's deadline.
  if (Send(gamma_wire::BuildLine(gamma_wire::kKeep, seq, *kept_) + "\n",
           deadline)) {
    answer = Receive(seq, deadline);
  }
  return answer && answer->verb == gamma_wire::kOk;
}

void GammaHelperClient::Forget() {
  if (socket_ >= 0)
    close(socket_);
  socket_ = -1;
  // The check matters: kill() with -1 would signal every process this user may signal.
  if (pid_ > 0) {
    // Its end of the connection is closed, so it is ending or has ended:
    // the wait is short.
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  buffered_.clear();
}

bool GammaHelperClient::Send(const std::string& line,
                             Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < line.size()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error; SIGPIPE would by default end the
    // client. A call may take only part of the line, so the loop goes on from |sent|.
    const ssize_t n =
        send(socket_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd fd = {socket_, POLLOUT, 0};
      if (poll(&fd, 1, MillisecondsUntil(deadline)) > 0)
        continue;
      return false;
    }
    Forget();
    return false;
  }
  return true;
}

std::optional<gamma_wire::Line> GammaHelperClient::Receive(
    uint64_t seq,
    Clock::time_point deadline) {
  while (true) {
    size_t newline;
    // Buffered lines are used up before polling, since one read() may bring several lines, or the
    // end of one and the start of the next.
    while ((newline = buffered_.find('\n')) != std::string::npos) {
      std::optional<gamma_wire::Line> line =
          gamma_wire::ParseLine(std::string_view(buffered_).substr(0, newline));
      // ParseLine has copied the text into strings of its own, so erasing it here leaves |line|
      // intact.
      buffered_.erase(0, newline + 1);
      // Late answers, to requests that stopped waiting, are skipped.
      if (line && line->seq == seq)
        return line;
    }
    pollfd fd = {socket_, POLLIN, 0};
    const int ready = poll(&fd, 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR)
      continue;
    // Running out of time keeps the helper and its connection.
    if (ready <= 0)
      return std::nullopt;
    char chunk[65536];
    const ssize_t n = read(socket_, chunk, sizeof(chunk));
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (n <= 0) {
      Forget();
      return std::nullopt;
    }
    buffered_.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace platform
