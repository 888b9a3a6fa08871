/*
 * Does blocking file-system work in three static functions that share no state. Two of them answer
 * with a FunctionReply, which is code 0 when default-made, or -1 and a message when it comes from
 * Fail; the folder lookup answers with a bare path. A save decodes the whole Base64 text in memory
 * and hands the bytes to the atomic writer in one call, so nothing is written before decoding has
 * succeeded.
 */
#include "bridge/machine_files.h"

#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "include/cef_file_util.h"
#include "include/cef_parser.h"
#include "util/atomic_file.h"
#include "util/system_integration.h"

namespace client::browser::tavri {
namespace {

constexpr char kSep[] = "/";
constexpr int kFailed = -1;

FunctionReply Fail(const char* message) {
  return {kFailed, message};
}

bool IsAbsolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

}  // namespace

// static
std::string MachineFiles::GetFileSaveDirectory() {
  REQUIRE_NOT_UI_THREAD();
  const std::string desktop = tavri_util::GetDesktopPath();
  // Without this return an empty desktop path would give "/" plus the folder name, a folder
  // directly under the root.
  if (desktop.empty())
    return {};
  std::string path = desktop + kSep + kScreenshotFolder;
  if (!CefDirectoryExists(path) && !CefCreateDirectory(path))
    TAVRI_LOG("Create folder failed");
  return path;
}

// static
FunctionReply MachineFiles::CreateFolder(const std::string& path) {
  REQUIRE_NOT_UI_THREAD();
  TAVRI_LOG_ENTRY();
  if (path.empty()) {
    TAVRI_LOG("Path is empty");
    return Fail("Path is empty");
  }
  TAVRI_LOG("path:%s", path.c_str());
  if (CefDirectoryExists(path)) {
    TAVRI_LOG("Folder already exists");
    return {};
  }
  // The test order matters: a relative path stops at IsAbsolute and never reaches
  // CefCreateDirectory. Both cases answer with the same message.
  if (!IsAbsolute(path) || !CefCreateDirectory(path)) {
    TAVRI_LOG("Create folder failed");
    return Fail("Create folder failed");
  }
  TAVRI_LOG("Create folder success");
  return {};
}

// static
FunctionReply MachineFiles::DecodeBase64AndSave(const std::string& base64,
                                                const std::string& path) {
  REQUIRE_NOT_UI_THREAD();
  TAVRI_LOG("base64 length:%d, path:%s", static_cast<int>(base64.size()),
            path.c_str());
  if (base64.empty() || path.empty())
    return Fail("params are wrong");
  CefRefPtr<CefBinaryValue> binary = CefBase64Decode(base64);
  if (!binary) {
    TAVRI_LOG("CefBase64Decode failed");
    return Fail("CefBase64Decode failed");
  }
  const size_t size = binary->GetSize();
  if (size == 0) {
    TAVRI_LOG("bin_size:%d", 0);
    return Fail("Get binary size failed");
  }
  std::string data(size, '\0');
  const size_t read_size = binary->GetData(data.data(), size, 0);
  // GetData returns the number of bytes it copied. For "QUJD" both size and read_size are 3;
  // anything shorter ends here, so a partly filled buffer is never written out.
  if (read_size < size) {
    TAVRI_LOG("GetData failed, read_size:%d", static_cast<int>(read_size));
    return Fail("GetData failed");
  }
  // Both failure results return from inside the switch, so the success reply below it is reached
  // only through kWritten.
  switch (tavri_util::WriteFileAtomically(path, data.data(), size)) {
    case tavri_util::AtomicWriteResult::kWritten:
      break;
    case tavri_util::AtomicWriteResult::kCannotCreate:
      TAVRI_LOG("Create file failed");
      return Fail("Create file failed");
    case tavri_util::AtomicWriteResult::kWriteFailed:
      TAVRI_LOG("write_size:%d", 0);
      return Fail("Write file failed");
  }
  TAVRI_LOG("write_size:%d", static_cast<int>(size));
  return {};
}

}  // namespace client::browser::tavri
