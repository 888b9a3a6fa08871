/*
 * Runs a pulseaudio child process and questions it as a client. Start() builds arguments and
 * environment, forks, then polls Accepting() until the socket takes a connection; Stop() signals
 * the child and reaps it. They share pid_, which is above zero while a child is owned and -1
 * otherwise. RecordingStreams() opens a short-lived connection of its own on each call and does
 * not look at pid_.
 */
#include "tests/support/sound_server.h"

#include <fcntl.h>
#include <pulse/pulseaudio.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_home.h"

extern char** environ;

namespace test_support {
namespace {

constexpr char kProgram[] = "pulseaudio";

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

bool Inherited(const std::string& entry) {
  // The session bus is shared by parallel tests, and each server would
  // claim the same bus name on it; the display would let D-Bus start a
  // bus of its own.
  for (const char* prefix :
       {"PULSE_", "DBUS_SESSION_BUS_ADDRESS=", "DISPLAY="}) {
    // With position 0, rfind can match only at the start. "PULSE_" thus drops a whole family of
    // variables, while the "=" in the other two limits them to one exact name each.
    if (entry.rfind(prefix, 0) == 0)
      return false;
  }
  return true;
}

// The test process's environment without a session bus, with the server's
// runtime and state files moved into |folder|.
std::vector<std::string> ServerEnvironment(const std::string& folder) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    if (Inherited(*entry))
      env.emplace_back(*entry);
  }
  // Set to a path at which this class makes no socket, rather than left unset, since D-Bus
  // libraries look for a default bus when the variable is missing.
  env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder + "/no-bus");
  env.push_back("PULSE_RUNTIME_PATH=" + folder + "/runtime");
  env.push_back("PULSE_STATE_PATH=" + folder + "/state");
  return env;
}

// The pointers lead into |texts|, which must outlive them and stay unchanged until the exec. The
// closing null is the end mark execvpe() needs, so two texts give three pointers.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// static
std::string SoundServer::NullSinkModule() {
  return std::string("module-null-sink sink_name=") + kSinkName +
         " rate=48000 channels=2";
}

// folder_ is computed from the member, as the parameter has been moved from by then. This relies
// on socket_path_ being declared before folder_.
SoundServer::SoundServer(std::string socket_path,
                         std::vector<std::string> modules)
    : socket_path_(std::move(socket_path)),
      folder_(FolderOf(socket_path_)),
      modules_(std::move(modules)) {}

SoundServer::~SoundServer() {
  Stop();
}

// static
bool SoundServer::Installed() {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  // Tries PATH entry by entry: "/usr/bin:/bin" checks /usr/bin/pulseaudio, then /bin/pulseaudio.
  // Empty entries are skipped.
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    if (!dir.empty() && access((dir + "/" + kProgram).c_str(), X_OK) == 0)
      return true;
    if (colon == std::string::npos)
      break;
    rest = rest.substr(colon + 1);
  }
  return false;
}

bool SoundServer::Start() {
  if (pid_ > 0)
    return true;
  // "-n" skips the default startup script, so the modules come from the -L options below. Without
  // daemonizing, the forked process stays the server and pid_ keeps naming it; the idle time of -1
  // stops it from quitting while it has no clients.
  std::vector<std::string> args = {
      kProgram,
      "-n",
      "--daemonize=no",
      "--use-pid-file=no",
      "--exit-idle-time=-1",
      "--realtime=no",
      "--high-priority=no",
      "--log-target=stderr",
  };
  for (const std::string& module : modules_) {
    args.push_back("-L");
    args.push_back(module);
  }
  args.push_back("-L");
  args.push_back("module-native-protocol-unix auth-anonymous=1 socket=" +
                 socket_path_);
  // Both arrays are built before fork(), because allocating memory in the child would not be
  // async-signal-safe.
  std::vector<std::string> env = ServerEnvironment(folder_);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  const std::string log_path = folder_ + "/server.log";
  const int log_fd =
      open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (log_fd < 0)
    return false;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The copies made by dup2() do not inherit O_CLOEXEC, so the server keeps its output while
    // log_fd itself closes at the exec.
    dup2(log_fd, STDOUT_FILENO);
    dup2(log_fd, STDERR_FILENO);
    execvpe(kProgram, argv.data(), envp.data());
    // Reached only when the exec failed. The parent notices the exit in its wait loop and returns
    // false.
    _exit(127);
  }
  close(log_fd);
  if (pid < 0)
    return false;
  pid_ = pid;
  // The wait only guards against a server that never comes up.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Accepting()) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is already reaped here, so pid_ must be cleared, or a later Stop() could signal
      // an unrelated process that got the same number.
      pid_ = -1;
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void SoundServer::Stop() {
  if (pid_ <= 0)
    return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Blocks until the child has exited and reaps it. A second Stop() then finds pid_ at -1 and does
  // nothing.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string SoundServer::log() const {
  return ReadFile(folder_ + "/server.log");
}

int SoundServer::RecordingStreams() const {
  // Its destructor cleans up on every return path, releasing the context before the loop it runs
  // on.
  struct Query {
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = nullptr;
    int streams = 0;
    bool done = false;
    ~Query() {
      if (context) {
        pa_context_disconnect(context);
        pa_context_unref(context);
      }
      pa_mainloop_free(loop);
    }
  } query;
  query.context = pa_context_new(pa_mainloop_get_api(query.loop), "test");
  const std::string server = "unix:" + socket_path_;
  if (!query.context ||
      pa_context_connect(query.context, server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                         nullptr) < 0) {
    return -1;
  }
  // The limit only guards against a server that stopped answering.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Turns the loop by hand until |done| holds. Each poll waits at most 50000 microseconds, so the
  // deadline is checked even while the server is silent. Both uses share that deadline: 10 seconds
  // cover connecting and asking together.
  auto run_until = [&](const std::function<bool()>& done) {
    while (!done()) {
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(query.context)) ||
          std::chrono::steady_clock::now() > deadline ||
          pa_mainloop_prepare(query.loop, 50000) < 0 ||
          pa_mainloop_poll(query.loop) < 0 ||
          pa_mainloop_dispatch(query.loop) < 0) {
        return false;
      }
    }
    return true;
  };
  if (!run_until([&] {
        return pa_context_get_state(query.context) == PA_CONTEXT_READY;
      })) {
    return -1;
  }
  // A source output is PulseAudio's term for a recording stream. The callback gets eol 0 for each
  // stream and a non-zero eol at the end, so two streams mean three calls and a count of 2.
  pa_operation* operation = pa_context_get_source_output_info_list(
      query.context,
      [](pa_context*, const pa_source_output_info* info, int eol, void* data) {
        auto* q = static_cast<Query*>(data);
        if (eol != 0)
          q->done = true;
        else if (info)
          ++q->streams;
      },
      &query);
  if (!operation)
    return -1;
  const bool done = run_until([&] { return query.done; });
  // Cancelled so that the callback no longer writes into |query|; the reference is dropped in
  // either case.
  if (!done)
    pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return done ? query.streams : -1;
}

bool SoundServer::Accepting() const {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (socket_path_.size() >= sizeof(address.sun_path))
    return false;
  std::memcpy(address.sun_path, socket_path_.c_str(), socket_path_.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  // A connection proves only that the socket listens; it is closed at once without speaking the
  // protocol.
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address),
              sizeof(address)) == 0;
  close(fd);
  return connected;
}

}  // namespace test_support
