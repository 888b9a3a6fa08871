// solvenda_demo_service [--port=<n>] [--update-folder=<dir>]: serves the
// demo pages on 127.0.0.1:<n> (any free port when 0, the default), offers
// the update of <dir> (made by make_demo_update.sh) to update checks, prints
// "listening on <port>" and logs each request on stdout; ends on SIGINT or
// SIGTERM.
#include <signal.h>

#include <charconv>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include "tools/demo_service/demo_service.h"

namespace {

constexpr std::string_view kPortFlag = "--port";
constexpr std::string_view kUpdateFlag = "--update-folder=";

std::optional<int> ParsePort(std::string_view text) {
  int port = -1;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 0 ||
      port > 65535) {
    return std::nullopt;
  }
  return port;
}

// The port named by "--port=<n>" or "--port <n>"; 0 when absent.
std::optional<int> PortFromArguments(int argc, char** argv) {
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, kUpdateFlag.size()) == kUpdateFlag)
      continue;
    std::optional<int> parsed;
    if (arg == kPortFlag && i + 1 < argc) {
      parsed = ParsePort(argv[++i]);
    } else if (arg.substr(0, kPortFlag.size() + 1) == "--port=") {
      parsed = ParsePort(arg.substr(kPortFlag.size() + 1));
    }
    if (!parsed)
      return std::nullopt;
    port = *parsed;
  }
  return port;
}

// The folder "--update-folder=<dir>" names; empty when absent.
std::string UpdateFolderFromArguments(int argc, char** argv) {
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, kUpdateFlag.size()) == kUpdateFlag)
      folder = arg.substr(kUpdateFlag.size());
  }
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<int> port = PortFromArguments(argc, argv);
  if (!port) {
    std::cerr << "usage: " << argv[0]
              << " [--port=<0-65535>] [--update-folder=<dir>]\n";
    return 2;
  }
  // Blocked before the server starts its threads, so that only the waiter
  // below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  solvenda_demo::DemoService service(std::cout);
  const std::string update_folder = UpdateFolderFromArguments(argc, argv);
  std::string error;
  if (!update_folder.empty() && !service.LoadUpdate(update_folder, &error)) {
    std::cerr << "no update offered: " << error << "\n";
    return 1;
  }
  const int bound = service.Bind(*port);
  if (bound < 0) {
    std::cerr << "cannot listen on 127.0.0.1:" << *port << "\n";
    return 1;
  }
  std::thread waiter([&service, stop_signals] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    service.Stop();
  });
  std::cout << "listening on " << bound << std::endl;
  const bool served = service.Serve();
  // Wakes the waiter when the server ended on its own.
  pthread_kill(waiter.native_handle(), SIGINT);
  waiter.join();
  return served ? 0 : 1;
}
