/*
 * Judges whether a folder has exactly the layout of an installed client, and names the folders
 * kept beside it. The check goes from the root inwards: required folders first, then a search for
 * foreign entries at each level, then the executable, then the optional share branch. It stops at
 * the first mismatch, whose reason is left in the caller's string.
 */
#include "util/installed_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <system_error>

namespace installed_tree {
namespace {

namespace fs = std::filesystem;

constexpr char kApplicationsFolder[] = "applications";
constexpr char kDesktopEntry[] = "solvenda.desktop";

// The names in |folder|; false when it cannot be listed.
bool ListNames(const fs::path& folder, std::set<std::string>* names) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec)
    return false;
  // A failed increment can end the loop just as the last entry does, so the error code is looked
  // at once more after it; a partly read folder must not pass as fully listed.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec)
      return false;
    names->insert(it->path().filename().string());
  }
  return !ec;
}

// A real folder, not a symbolic link to one.
bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

// Refuses extra names only; an allowed name that is absent passes. Callers therefore check
// required entries themselves.
bool OnlyHolds(const fs::path& folder,
               const std::set<std::string>& allowed,
               std::string* why) {
  std::set<std::string> names;
  if (!ListNames(folder, &names)) {
    *why = folder.string() + " cannot be listed";
    return false;
  }
  for (const std::string& name : names) {
    if (!allowed.count(name)) {
      *why = folder.string() + " holds " + name + ", which is not the client's";
      return false;
    }
  }
  return true;
}

// The slashes go first because the filename of "/opt/app/" would be empty. Trimmed, it gives
// "/opt/.app.staging" for the suffix ".staging", in the same parent as the tree.
std::string Sibling(const std::string& root, const char* suffix) {
  const fs::path path(TrimTrailingSlashes(root));
  return (path.parent_path() / ("." + path.filename().string() + suffix))
      .string();
}

}  // namespace

std::string TrimTrailingSlashes(const std::string& root) {
  std::string trimmed = root;
  while (trimmed.size() > 1 && trimmed.back() == '/')
    trimmed.pop_back();
  return trimmed;
}

bool IsInstalledTree(const std::string& root,
                     const std::string& client_name,
                     std::string* why) {
  const fs::path tree(TrimTrailingSlashes(root));
  // A name with a slash would lead the executable check below to a path other than a direct entry
  // of the bin folder.
  if (client_name.empty() || client_name.find('/') != std::string::npos) {
    *why = "no client name";
    return false;
  }
  for (const char* folder : {kBinFolder, kFrameworksFolder, kResourcesFolder}) {
    if (!IsFolder(tree / folder)) {
      *why = (tree / folder).string() + " is not a folder";
      return false;
    }
  }
  if (!OnlyHolds(
          tree, {kBinFolder, kFrameworksFolder, kResourcesFolder, kShareFolder},
          why) ||
      !OnlyHolds(tree / kBinFolder, {client_name}, why)) {
    return false;
  }
  const fs::path client = tree / kBinFolder / client_name;
  struct stat info = {};
  // lstat looks at the entry itself, so a symbolic link is refused even when it points to an
  // executable.
  if (lstat(client.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      access(client.c_str(), X_OK) != 0) {
    *why = client.string() + " is not an executable file";
    return false;
  }
  std::error_code ec;
  // The share folder is optional, but a dangling link of that name still counts as existing here
  // and is then refused as not being a folder.
  if (!fs::exists(fs::symlink_status(tree / kShareFolder, ec)))
    return true;
  const fs::path share = tree / kShareFolder;
  if (!IsFolder(share)) {
    *why = share.string() + " is not a folder";
    return false;
  }
  if (!OnlyHolds(share, {kApplicationsFolder}, why))
    return false;
  const fs::path applications = share / kApplicationsFolder;
  if (!fs::exists(fs::symlink_status(applications, ec)))
    return true;
  return OnlyHolds(applications, {kDesktopEntry}, why);
}

std::string StagingFolderOf(const std::string& root) {
  return Sibling(root, ".staging");
}

std::string PreviousFolderOf(const std::string& root) {
  return Sibling(root, ".previous");
}

}  // namespace installed_tree
