/*
 * Serves the files of a folder to the browser through a custom scheme factory. CEF asks the
 * factory for a handler per request. The handler's Open turns the URL into a path under the root
 * and loads the whole file, then GetResponseHeaders reports status, type and length from what Open
 * stored, and Read hands the bytes out in pieces. The factory and its handlers write to one shared
 * SchemeHandlerLog, which they do not own.
 */
#include "tests/support/file_scheme_handler.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "include/cef_parser.h"
#include "include/cef_task.h"
#include "tests/support/temp_home.h"

namespace test_support {
namespace {

struct MimeByExtension {
  std::string_view extension;
  const char* mime_type;
};

// Each extension keeps its dot, so a file named "mypng" does not match ".png".
constexpr std::array<MimeByExtension, 5> kMimeTypes = {{
    {".png", "image/png"},
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".css", "text/css"},
    {".wav", "audio/wav"},
}};

// The match is on the end of the path and is case-sensitive: "/a/site.css" gives "text/css", while
// "/a/LOGO.PNG" falls through to the default.
std::string MimeTypeOf(const std::string& path) {
  for (const MimeByExtension& entry : kMimeTypes) {
    if (path.ends_with(entry.extension))
      return entry.mime_type;
  }
  return "application/octet-stream";
}

// The file under |root| that |url|'s path names; empty for a path that
// would leave the folder.
std::string FileOf(const std::string& root, const std::string& url) {
  // CefParseURL splits the query from the path, so "/a.js?v=1" still names "/a.js".
  CefURLParts parts;
  if (!CefParseURL(url, parts))
    return std::string();
  const std::string path = parts.path.ToString();
  // The test for ".." is a plain substring search, so it also refuses a harmless name such as
  // "/a..b.js".
  if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos)
    return std::string();
  // The path brings its own leading slash: root "/tmp/r" and path "/a.js" give "/tmp/r/a.js".
  return root + path;
}

// Serves one file's bytes; a missing file answers 404.
class FileHandler : public CefResourceHandler {
 public:
  FileHandler(const std::string& root, SchemeHandlerLog* log)
      : root_(root), log_(log) {}

  bool Open(CefRefPtr<CefRequest> request,
            bool& handle_request,
            CefRefPtr<CefCallback> callback) override {
    const std::string url = request->GetURL().ToString();
    // Recorded before the lookup, so requests that end in a 404 are in the log too.
    log_->RecordOpen(url);
    if (CefCurrentlyOn(TID_UI))
      ++log_->opens_on_ui;
    const std::string file = FileOf(root_, url);
    struct stat info = {};
    // The order matters: stat runs only on a non-empty path, and info is read only after stat
    // succeeded. A folder is not a regular file and so counts as missing.
    found_ = !file.empty() && stat(file.c_str(), &info) == 0 &&
             S_ISREG(info.st_mode);
    if (found_) {
      // Loading everything here lets GetResponseHeaders give the exact length and leaves Read a
      // plain copy from memory.
      body_ = ReadFile(file);
      mime_type_ = MimeTypeOf(file);
    }
    // True here together with the true result tells CEF that the request is handled at once, so
    // the callback is not needed.
    handle_request = true;
    return true;
  }
  void GetResponseHeaders(CefRefPtr<CefResponse> response,
                          int64_t& response_length,
                          CefString& redirectUrl) override {
    response->SetStatus(found_ ? 200 : 404);
    response->SetMimeType(found_ ? mime_type_ : "text/plain");
    // Readable from any origin, so that a page that gets an answer can
    // read it: what a test sees is what the engine let through.
    CefResponse::HeaderMap headers;
    headers.emplace("Access-Control-Allow-Origin", "*");
    response->SetHeaderMap(headers);
    // For a 404 the body was never filled, so the length is 0 and the first Read ends the
    // response.
    response_length = static_cast<int64_t>(body_.size());
  }
  bool Read(void* data_out,
            int bytes_to_read,
            int& bytes_read,
            CefRefPtr<CefResourceReadCallback> callback) override {
    // offset_ grows only by what was copied and so never passes the body's size, which keeps this
    // unsigned subtraction from wrapping.
    const size_t left = body_.size() - offset_;
    // A negative request is raised to 0 first, because as a size_t it would become huge. With a
    // body of 10 bytes and requests of 4, the calls give 4, 4, 2 and then 0.
    bytes_read = static_cast<int>(
        std::min(left, static_cast<size_t>(std::max(bytes_to_read, 0))));
    // Zero bytes with a false result is how CEF learns that the response is complete.
    if (bytes_read == 0)
      return false;
    std::memcpy(data_out, body_.data() + offset_, bytes_read);
    offset_ += bytes_read;
    return true;
  }
  void Cancel() override {}

 private:
  const std::string root_;
  SchemeHandlerLog* const log_;
  bool found_ = false;
  std::string mime_type_;
  std::string body_;
  size_t offset_ = 0;

  IMPLEMENT_REFCOUNTING(FileHandler);
};

class FileHandlerFactory : public CefSchemeHandlerFactory {
 public:
  FileHandlerFactory(const std::string& root,
                     SchemeHandlerLog* log,
                     bool decline)
      : root_(root), log_(log), decline_(decline) {}

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefFrame> frame,
                                       const CefString& scheme_name,
                                       CefRefPtr<CefRequest> request) override {
    // Counted before the decline check, so a test can see that a declining factory was asked.
    ++log_->creates;
    if (decline_)
      return nullptr;
    // A handler holds the state of one response (found_, body_, offset_), so each request needs a
    // new one.
    return new FileHandler(root_, log_);
  }

 private:
  const std::string root_;
  SchemeHandlerLog* const log_;
  const bool decline_;

  IMPLEMENT_REFCOUNTING(FileHandlerFactory);
};

}  // namespace

// The counter is atomic and changes outside the lock, so a reader may briefly see a count one
// ahead of the list.
void SchemeHandlerLog::RecordOpen(const std::string& url) {
  ++opens;
  std::lock_guard<std::mutex> hold(mutex_);
  urls_.push_back(url);
}

// Returns a copy made under the lock, which handlers can't change while the test looks at it.
std::vector<std::string> SchemeHandlerLog::OpenedUrls() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return urls_;
}

// A URL counts once however often it contains the part, but a URL opened twice counts twice.
int SchemeHandlerLog::CountOpened(const std::string& part) const {
  std::lock_guard<std::mutex> hold(mutex_);
  return static_cast<int>(
      std::count_if(urls_.begin(), urls_.end(), [&](const std::string& url) {
        return url.find(part) != std::string::npos;
      }));
}

CefRefPtr<CefSchemeHandlerFactory> MakeFileSchemeHandlerFactory(
    const std::string& root,
    SchemeHandlerLog* log,
    bool decline) {
  return new FileHandlerFactory(root, log, decline);
}

}  // namespace test_support
