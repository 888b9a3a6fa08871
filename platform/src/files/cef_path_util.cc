// PK_DIR_MODULE and PK_DIR_RESOURCES sit beside the executable's folder in
// the installed tree. When such a folder exists its path is resolved, so the
// ".." goes away; otherwise (a build tree, tests) the joined path is returned
// as it is, since a missing folder cannot be resolved.
//
// The data folders are read from the environment at every call, so that a
// change of $XDG_DATA_HOME or $HOME takes effect at once.
#include "include/cef_path_util.h"

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "include/cef_file_util.h"

namespace {

struct FreeDeleter {
  void operator()(char* p) const { free(p); }
};

bool ExecutablePath(std::string& out) {
  std::error_code ec;
  const std::filesystem::path path =
      std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || path.empty())
    return false;
  out = path.string();
  return true;
}

bool ExecutableDir(std::string& out) {
  std::string exe;
  if (!ExecutablePath(exe))
    return false;
  out = std::filesystem::path(exe).parent_path().string();
  return !out.empty();
}

// <exe dir>/../|name|, resolved when it exists.
bool SiblingOfExecutableDir(const std::string& name, std::string& out) {
  std::string exe_dir;
  if (!ExecutableDir(exe_dir))
    return false;
  const std::string joined = exe_dir + "/../" + name;
  std::unique_ptr<char, FreeDeleter> resolved(
      realpath(joined.c_str(), nullptr));
  out = resolved ? std::string(resolved.get()) : joined;
  return true;
}

bool CurrentDir(std::string& out) {
  std::vector<char> buffer(PATH_MAX);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE)
      return false;
    buffer.resize(buffer.size() * 2);
  }
  out = buffer.data();
  return true;
}

std::string HomeDir() {
  const char* home = getenv("HOME");
  if (home && home[0] == '/')
    return home;
  struct passwd pw;
  struct passwd* result = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) != 0 ||
      !result || !result->pw_dir) {
    return {};
  }
  return result->pw_dir;
}

// Keeps a lone "/" so that the root stays a path.
std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// $XDG_DATA_HOME, or <home>/.local/share, without a trailing "/". A relative
// $XDG_DATA_HOME is ignored, as the XDG base-directory rules require.
bool UserDataDir(std::string& out) {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    out = StripTrailingSlashes(xdg);
    return true;
  }
  std::string home = HomeDir();
  if (home.empty())
    return false;
  while (!home.empty() && home.back() == '/')
    home.pop_back();
  out = home + "/.local/share";
  return true;
}

// XDG_DESKTOP_DIR as xdg-user-dirs writes it: "$HOME/<path>" or an
// absolute path in double quotes; the last such line counts.
std::string DesktopFromUserDirs(const std::string& home) {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  const std::string config =
      xdg && xdg[0] == '/' ? std::string(xdg) : home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  std::string found;
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos ||
        line.compare(start, kKey.size(), kKey) != 0) {
      continue;
    }
    const size_t begin = start + kKey.size();
    const size_t end = line.find('"', begin);
    if (end == std::string::npos)
      continue;
    std::string value = line.substr(begin, end - begin);
    if (value.starts_with("$HOME/"))
      value.replace(0, 5, home);
    else if (value == "$HOME")
      value = home;
    if (!value.empty() && value[0] == '/')
      found = StripTrailingSlashes(value);
  }
  return found;
}

bool DesktopDir(std::string& out) {
  std::string home = StripTrailingSlashes(HomeDir());
  if (home.empty())
    return false;
  out = DesktopFromUserDirs(home);
  if (out.empty())
    out = home + "/Desktop";
  return true;
}

bool TempDir(std::string& out) {
  CefString temp;
  if (!CefGetTempDirectory(temp))
    return false;
  out = temp.ToString();
  return true;
}

bool GetPathText(PathKey key, std::string& out) {
  switch (key) {
    case PK_DIR_CURRENT:
      return CurrentDir(out);
    case PK_DIR_EXE:
      return ExecutableDir(out);
    case PK_DIR_MODULE:
      return SiblingOfExecutableDir("Frameworks/platform", out);
    case PK_DIR_TEMP:
      return TempDir(out);
    case PK_FILE_EXE:
    case PK_FILE_MODULE:
      return ExecutablePath(out);
    case PK_LOCAL_APP_DATA:
    case PK_USER_DATA:
      return UserDataDir(out);
    case PK_DIR_RESOURCES:
      return SiblingOfExecutableDir("Resources", out);
    case PK_USER_DESKTOP:
      return DesktopDir(out);
  }
  return false;
}

}  // namespace

bool CefGetPath(PathKey key, CefString& path) {
  std::string out;
  if (!GetPathText(key, out))
    return false;
  path = out;
  return true;
}
