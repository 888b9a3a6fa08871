/*
 * Hands files to the desktop: shows an item in the file manager, guesses a file's MIME type from
 * its contents, and opens a file with the default application for a type. Showing is queued on a
 * separate thread because it waits for a D-Bus reply, while the other two work on the calling
 * thread, which must not be the UI thread. Waits for the session bus connection are given a
 * deadline.
 */
#include "include/cef_desktop_launch.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"
#include "include/cef_thread.h"
#include "src/app/session_bus_probe.h"
#include "src/glib/g_error_holder.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"

namespace {

constexpr std::chrono::milliseconds kBusDeadline(2000);
// Enough of a file for every type's magic bytes.
constexpr size_t kSniffBytes = 4096;

constexpr char kFileManagerName[] = "org.freedesktop.FileManager1";
constexpr char kFileManagerPath[] = "/org/freedesktop/FileManager1";

// The thread that waits for the file manager, so that the caller does not.
CefRefPtr<CefTaskRunner> LaunchRunner() {
  static auto* thread =
      new CefRefPtr<CefThread>(CefThread::CreateThread("DesktopLaunchThread"));
  return (*thread)->GetTaskRunner();
}

// Gives an empty string when GLib cannot convert the path, for example when it is relative.
std::string FileUri(const std::string& path) {
  GUniqueChars uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? uri.get() : std::string();
}

// GIO's launches reach the session bus through its shared connection,
// which they would wait for without limit: it is made here first, with one.
void ConnectBusFirst() {
  platform::ConnectSessionBus(kBusDeadline);
}

// Returns true only if the file manager replied without an error within the timeout. The interface
// has the same name as the service, so one constant serves for both.
bool AskFileManager(const std::string& uri) {
  GRefPtr<GDBusConnection> bus = platform::ConnectSessionBus(kBusDeadline);
  if (!bus)
    return false;
  // The "^as" format reads a null-terminated array of C strings, hence the closing nullptr. The
  // empty string after it is the startup id.
  const char* uris[] = {uri.c_str(), nullptr};
  GErrorHolder error;
  GUniquePtr<GVariant> reply(g_dbus_connection_call_sync(
      bus.get(), kFileManagerName, kFileManagerPath, kFileManagerName,
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kCefShowItemsTimeoutMs, nullptr, error.out()));
  if (!reply) {
    LOG(INFO) << "No file manager showed the item: " << error.message();
    return false;
  }
  return true;
}

// Tries the file manager's own call first, which can point out the item, and falls back to opening
// the folder that holds it. AskFileManager has by then already tried the bus with a deadline, so
// the fallback does not call ConnectBusFirst.
void ShowItem(const std::string& path) {
  const std::string uri = FileUri(path);
  if (uri.empty() || AskFileManager(uri))
    return;
  GRefPtr<GFile> item =
      GRefPtr<GFile>::Adopt(g_file_new_for_path(path.c_str()));
  GRefPtr<GFile> folder = GRefPtr<GFile>::Adopt(g_file_get_parent(item.get()));
  // The root directory has no parent, so there is no folder to open.
  if (!folder)
    return;
  GUniqueChars folder_uri(g_file_get_uri(folder.get()));
  GErrorHolder error;
  if (!g_app_info_launch_default_for_uri(folder_uri.get(), nullptr,
                                         error.out())) {
    LOG(WARNING) << "Cannot open the folder of an item: " << error.message();
  }
}

}  // namespace

// True means that the path exists and the request was queued, not that a window appeared. Later
// failures are only logged. Since stat follows links, a dangling symbolic link gives false.
bool CefShowItemInFileManager(const std::string& path) {
  REQUIRE_NOT_UI_THREAD();
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0)
    return false;
  LaunchRunner()->PostTask(
      CefCreateClosureTask(base::BindOnce(&ShowItem, path)));
  return true;
}

std::string CefSniffFileMimeType(const std::string& path) {
  REQUIRE_NOT_UI_THREAD();
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // type is checked on the descriptor, which is what is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return {};
  struct stat info;
  std::string data;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    data.resize(kSniffBytes);
    const ssize_t got = read(fd, data.data(), data.size());
    // A failed read returns -1 and is treated like an empty file: no data, so no type.
    data.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  close(fd);
  if (data.empty())
    return {};
  gboolean uncertain = FALSE;
  // No file name is passed, so the guess rests on the contents alone and a misleading extension
  // has no influence. An uncertain guess is reported as no type.
  GUniqueChars type(g_content_type_guess(
      nullptr, reinterpret_cast<const guchar*>(data.data()), data.size(),
      &uncertain));
  if (!type || uncertain)
    return {};
  GUniqueChars mime(g_content_type_get_mime_type(type.get()));
  return mime ? mime.get() : std::string();
}

bool CefOpenWithDefaultApplication(const std::string& path,
                                   const std::string& mime_type) {
  REQUIRE_NOT_UI_THREAD();
  GUniqueChars type(g_content_type_from_mime_type(mime_type.c_str()));
  if (!type)
    return false;
  // FALSE also admits applications that take only local paths, not URIs.
  GRefPtr<GAppInfo> application = GRefPtr<GAppInfo>::Adopt(
      g_app_info_get_default_for_type(type.get(), FALSE));
  if (!application) {
    LOG(WARNING) << "No application opens " << mime_type;
    return false;
  }
  ConnectBusFirst();
  GRefPtr<GFile> file =
      GRefPtr<GFile>::Adopt(g_file_new_for_path(path.c_str()));
  // A one-element list on the stack that borrows the file. GIO does not take ownership of it, so
  // it must not be freed with g_list_free.
  GList files = {file.get(), nullptr, nullptr};
  GErrorHolder error;
  if (!g_app_info_launch(application.get(), &files, nullptr, error.out())) {
    LOG(WARNING) << "Cannot start " << g_app_info_get_id(application.get())
                 << ": " << error.message();
    return false;
  }
  return true;
}
