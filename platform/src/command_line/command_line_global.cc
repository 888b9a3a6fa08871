/*
 * Holds one read-only command line for the process behind a mutex. Setting swaps in a new object
 * instead of changing the old one, so references already handed out stay valid.
 */
#include "src/command_line/command_line_global.h"

#include <mutex>

#include "src/command_line/cef_command_line_impl.h"

namespace {

struct GlobalCommandLine {
  std::mutex lock;
  CefRefPtr<CefCommandLine> line;
};

GlobalCommandLine& Global() {
  // Never destroyed, so that code running at exit may still read it.
  static auto* global = new GlobalCommandLine();
  return *global;
}

}  // namespace

void SetGlobalCommandLine(int argc, const char* const* argv) {
  CefRefPtr<CefCommandLine> line =
      CefCommandLineImpl::CreateReadOnly(argc, argv);
  GlobalCommandLine& global = Global();
  std::lock_guard<std::mutex> hold(global.lock);
  global.line = line;
}

// static
CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  GlobalCommandLine& global = Global();
  std::lock_guard<std::mutex> hold(global.lock);
  // Before the first set, an empty line is created and stored, so callers share one object until
  // it is replaced.
  if (!global.line)
    global.line = CefCommandLineImpl::CreateReadOnly(0, nullptr);
  return global.line;
}
