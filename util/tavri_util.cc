#include "util/tavri_util.h"

#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "include/cef_alert.h"
#include "include/cef_path_util.h"

namespace tavri_util {
namespace {

constexpr const char* kMachineIdFiles[] = {"/etc/machine-id",
                                           "/var/lib/dbus/machine-id"};
constexpr char kMeminfoFile[] = "/proc/meminfo";
constexpr char kWhitespace[] = " \t\r\n";

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(kWhitespace);
  if (begin == std::string::npos)
    return {};
  const size_t end = text.find_last_not_of(kWhitespace);
  return text.substr(begin, end - begin + 1);
}

std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line))
    return {};
  return Trim(line);
}

// Values in kB of the lines "Name:   value kB".
std::map<std::string, uint64_t, std::less<>> ParseMeminfo(
    std::string_view text) {
  std::map<std::string, uint64_t, std::less<>> values;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view()
                                         : text.substr(eol + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    std::string_view rest = line.substr(colon + 1);
    const size_t digits = rest.find_first_not_of(' ');
    if (digits == std::string_view::npos)
      continue;
    rest = rest.substr(digits);
    uint64_t value = 0;
    auto [ptr, ec] =
        std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec == std::errc())
      values.emplace(std::string(line.substr(0, colon)), value);
  }
  return values;
}

}  // namespace

std::string GetAppSupportDir() {
  CefString path;
  return CefGetPath(PK_USER_DATA, path) ? path.ToString() : std::string();
}

std::string GetDeviceID() {
  for (const char* path : kMachineIdFiles) {
    std::string id = ReadFirstLine(path);
    if (!id.empty())
      return id;
  }
  return {};
}

uint64_t GetCurrentTid() {
  // Asking the kernel costs a system call, and the logger asks on every
  // line; a thread keeps its id. The one thread of a forked child has a new
  // id: a fork starts a new generation of the cache.
  static std::atomic<unsigned> fork_generation{0};
  static const int registered = pthread_atfork(nullptr, nullptr, [] {
    fork_generation.fetch_add(1, std::memory_order_relaxed);
  });
  (void)registered;
  thread_local unsigned cached_generation = 0;
  thread_local pid_t cached_tid = 0;
  const unsigned generation = fork_generation.load(std::memory_order_relaxed);
  if (cached_tid == 0 || cached_generation != generation) {
    cached_tid = gettid();
    cached_generation = generation;
  }
  return static_cast<uint64_t>(cached_tid);
}

unsigned int GetFreeMemoryMB() {
  std::ifstream in(kMeminfoFile);
  if (!in)
    return 0;
  std::string text((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  return GetFreeMemoryMBFromMeminfo(text);
}

// MemAvailable is the kernel's own estimate of what can be handed out without
// swapping, which matches "free" as the figure is used (is there room for
// more work). Kernels before 3.14 lack it; there free memory plus the buffers
// and page cache, which the kernel gives back on demand, comes closest.
unsigned int GetFreeMemoryMBFromMeminfo(std::string_view meminfo) {
  const auto values = ParseMeminfo(meminfo);
  auto get = [&values](std::string_view key) -> std::optional<uint64_t> {
    auto it = values.find(key);
    if (it == values.end())
      return std::nullopt;
    return it->second;
  };
  uint64_t kb = 0;
  if (auto available = get("MemAvailable")) {
    kb = *available;
  } else if (auto free = get("MemFree")) {
    kb = *free + get("Buffers").value_or(0) + get("Cached").value_or(0);
  } else {
    return 0;
  }
  return static_cast<unsigned int>(kb / 1024);
}

bool MessageBoxTavri(void* parent,
                     const CefString& title,
                     const CefString& message) {
  return CefShowModalAlert(title, message, "退出", "取消") == 1;
}

std::vector<std::string> SplitString(const std::string& text,
                                     const std::string& delimiter,
                                     bool split_all) {
  const size_t first =
      delimiter.empty() ? std::string::npos : text.find(delimiter);
  // A one-piece answer without the delimiter: callers that want a key and a
  // value need two non-empty pieces, so a query piece without "=" is no pair.
  if (first == std::string::npos) {
    if (split_all && text.empty())
      return {};
    return {text};
  }
  if (!split_all)
    return {text.substr(0, first), text.substr(first + delimiter.size())};

  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t pos = first; pos != std::string::npos;
       pos = text.find(delimiter, start)) {
    pieces.push_back(text.substr(start, pos - start));
    start = pos + delimiter.size();
  }
  if (start < text.size())
    pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace tavri_util
