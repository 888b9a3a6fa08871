/*
 * Takes one snapshot of /proc as a map from pid to parent pid and name match, then climbs the
 * parent links of each matching process and keeps those that lead to this one. The table is local
 * to the call, so calls share no state.
 */
#include "src/audio/web_process_ids.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace platform {
namespace {

// The kernel keeps 15 characters of a command name: "WebKitWebProcess"
// shows as this.
constexpr char kWebProcessName[] = "WebKitWebProces";

struct ProcessEntry {
  int parent = 0;
  bool is_web_process = false;
};

// Gives 0 unless the whole text is a positive decimal number: "1234" yields 1234, while "self",
// "12a" and "" yield 0.
int ParsePid(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value <= 0)
    return 0;
  return static_cast<int>(value);
}

// "Name:\t<comm>" and "PPid:\t<pid>" of /proc/<pid>/status.
bool ReadEntry(const std::filesystem::path& status, ProcessEntry* entry) {
  std::ifstream in(status);
  std::string line;
  bool have_parent = false;
  while (std::getline(in, line)) {
    if (line.rfind("Name:\t", 0) == 0)
      entry->is_web_process = line.substr(6) == kWebProcessName;
    if (line.rfind("PPid:\t", 0) == 0) {
      entry->parent = ParsePid(line.substr(6));
      have_parent = true;
    }
  }
  // A process may exit between the listing and this read; the file then yields no lines and the
  // caller drops the entry.
  return have_parent;
}

std::map<int, ProcessEntry> ReadProcessTable() {
  std::map<int, ProcessEntry> table;
  std::error_code ec;
  std::filesystem::directory_iterator it("/proc", ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const int pid = ParsePid(it->path().filename().string());
    ProcessEntry entry;
    if (pid > 0 && ReadEntry(it->path() / "status", &entry))
      table[pid] = entry;
  }
  return table;
}

// The step to the parent comes before the comparison, so a process never counts as its own
// descendant. If 50 has parent 40 and 40 has parent 30, a search from 50 for 30 succeeds on the
// second hop.
bool DescendsFrom(const std::map<int, ProcessEntry>& table,
                  int pid,
                  int ancestor) {
  // Bounded: a table read while processes come and go may hold a loop.
  for (size_t hops = 0; hops < table.size() && pid > 1; ++hops) {
    auto it = table.find(pid);
    if (it == table.end())
      return false;
    pid = it->second.parent;
    if (pid == ancestor)
      return true;
  }
  return false;
}

}  // namespace

// static
std::vector<int> WebProcessIds::Find() {
  const std::map<int, ProcessEntry> table = ReadProcessTable();
  const int self = static_cast<int>(getpid());
  std::vector<int> pids;
  for (const auto& [pid, entry] : table) {
    if (entry.is_web_process && DescendsFrom(table, pid, self))
      pids.push_back(pid);
  }
  return pids;
}

}  // namespace platform
