#include "util/resource_util.h"

#include <cstdio>
#include <memory>

#include "include/cef_path_util.h"

namespace client {
namespace {

constexpr size_t kChunkSize = 1 << 16;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// The tree's shape never changes while the process runs.
const std::string& ResourceDir() {
  static const std::string dir = [] {
    CefString path;
    CefGetPath(PK_DIR_RESOURCES, path);
    return path.ToString();
  }();
  return dir;
}

}  // namespace

bool GetResourceDir(std::string& dir) {
  dir = ResourceDir();
  return true;
}

bool LoadBinaryResource(const char* resource_name, std::string& resource_data) {
  const std::string path = ResourceDir() + "/" + resource_name;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file)
    return false;
  char buffer[kChunkSize];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
    resource_data.append(buffer, read);
  return true;
}

}  // namespace client
