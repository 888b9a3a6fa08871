/*
 * Holds one folder record for the process behind a mutex. A MakeOnce that finds the record empty
 * creates the directories and fills it; later calls return the stored path and ignore their
 * |log_root|. Readers get copies, so they need no lock afterwards.
 */
#include "diagnostics/log_run_folder.h"

#include <stdio.h>

#include <mutex>

#include "include/cef_file_util.h"
#include "include/cef_time.h"

namespace {

struct State {
  std::mutex mutex;
  LogRunFolder::Snapshot folder;
};

// Never destroyed: threads may still log while the process exits.
State& GetState() {
  static State* state = new State();
  return *state;
}

// 5 March 2024, 09:07:02 gives "2024_3_5_9_7_2"; two calls within the same second give the same
// name.
std::string NameForNow() {
  cef_time_t now = {};
  cef_time_now_local(&now);
  char name[64];
  snprintf(name, sizeof(name), "%d_%d_%d_%d_%d_%d", now.year, now.month,
           now.day_of_month, now.hour, now.minute, now.second);
  return name;
}

}  // namespace

// static
LogRunFolder::Snapshot LogRunFolder::Current() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.folder;
}

// static
std::string LogRunFolder::Path() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.folder.path;
}

// static
std::string LogRunFolder::MakeOnce(const std::string& log_root) {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  // A non-empty path marks the folder as made; testing it under the lock keeps racing threads from
  // making two.
  if (!state.folder.path.empty())
    return state.folder.path;
  CefCreateDirectory(log_root);
  state.folder.name = NameForNow();
  state.folder.path = log_root + "/" + state.folder.name;
  CefCreateDirectory(state.folder.path);
  return state.folder.path;
}

// static
void LogRunFolder::ResetForTesting() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.folder = Snapshot();
}
