/*
 * Plays the server side of a recording upload: Init hands out a file id, Store counts the bytes
 * posted under it, and Complete or Cancel settles it. The handlers meet in uploads_, keyed by file
 * id, and take mutex_ just around map access, not while a body streams in or a line is logged. The
 * constructor also writes a patterned sample file into a fresh temporary folder, which the
 * destructor removes.
 */
#include "tools/demo_service/demo_upload_api.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace solvenda_demo {
namespace {

constexpr char kJson[] = "application/json";
constexpr char kStoragePrefix[] = "/storage/";
constexpr int64_t kSampleSize = 3 * 1024 * 1024;

// A JSON string's text: the values here are ids and file names from the
// client, so quotes, backslashes and control characters are escaped.
std::string JsonText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      snprintf(escape, sizeof(escape), "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The result travels in the body's "code"; no HTTP status is set here. |data| must already be
// JSON, as it is inserted as it stands, and is left out when empty.
void Answer(httplib::Response& res,
            int code,
            const std::string& msg,
            const std::string& data = "") {
  std::string body =
      "{\"code\":" + std::to_string(code) + ",\"msg\":" + JsonText(msg);
  if (!data.empty())
    body += ",\"data\":" + data;
  res.set_content(body + "}", kJson);
}

}  // namespace

DemoUploadApi::DemoUploadApi(Log log) : log_(std::move(log)) {
  std::string folder =
      (std::filesystem::temp_directory_path() / "solvenda-demo-XXXXXX")
          .string();
  // mkdtemp replaces the X's in place, hence the writable string. On failure both paths stay
  // empty, and the destructor has nothing to remove.
  if (!mkdtemp(folder.data()))
    return;
  // Kept before the file is written, so the destructor also removes a partly written sample.
  sample_folder_ = folder;
  const std::string path = folder + "/回放 sample.mp4";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file)
    return;
  std::string block(64 * 1024, '\0');
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<char>(i * 7 + 3);
  bool written = true;
  // 3 MiB is 48 blocks of 64 KiB; a size that is not a multiple of the block would be rounded up
  // to one.
  for (int64_t left = kSampleSize; left > 0 && written;
       left -= static_cast<int64_t>(block.size())) {
    written = fwrite(block.data(), 1, block.size(), file) == block.size();
  }
  // fclose flushes the last buffered bytes, so its failure counts as a failed write. It stands
  // first in the condition so that the file is closed even after a short write.
  if (fclose(file) == 0 && written)
    sample_ = path;
}

DemoUploadApi::~DemoUploadApi() {
  if (sample_folder_.empty())
    return;
  std::error_code ec;
  // The error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(sample_folder_, ec);
}

void DemoUploadApi::AddRoutes(httplib::Server& server) {
  server.Get("/web/playback/uploadInit",
             [this](const httplib::Request& req, httplib::Response& res) {
               Init(req, res);
             });
  // Taking a ContentReader makes httplib hand over the body in pieces instead of collecting it in
  // memory first.
  server.Post("/storage/.*",
              [this](const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& reader) {
                Store(req, res, reader);
              });
  server.Get("/web/playback/uploadComplete",
             [this](const httplib::Request& req, httplib::Response& res) {
               Complete(req, res);
             });
  server.Get("/web/playback/uploadCancel",
             [this](const httplib::Request& req, httplib::Response& res) {
               Cancel(req, res);
             });
}

void DemoUploadApi::Init(const httplib::Request& req, httplib::Response& res) {
  for (const char* key : {"room_id", "user_number", "file_name", "token"}) {
    if (req.get_param_value(key).empty()) {
      Answer(res, 1, std::string("missing ") + key);
      return;
    }
  }
  std::string fid;
  {
    // One lock covers the counter and the map, so parallel requests get distinct ids.
    std::lock_guard<std::mutex> lock(mutex_);
    fid = "demo-" + std::to_string(next_fid_++);
    uploads_[fid] = {req.get_param_value("file_name"), -1};
  }
  log_("upload init: " + fid);
  Answer(res, 0, "ok",
         "{\"fid\":" + JsonText(fid) + ",\"upload_url\":" +
             JsonText(origin_ + kStoragePrefix + fid) + "}");
}

void DemoUploadApi::Store(const httplib::Request& req,
                          httplib::Response& res,
                          const httplib::ContentReader& reader) {
  // The prefix is 9 characters without its terminator: "/storage/demo-1" gives "demo-1". The
  // route's pattern guarantees that the prefix is there.
  const std::string fid = req.path.substr(sizeof(kStoragePrefix) - 1);
  {
    // An unknown id is refused before its body is read. The lock ends with this block, so a slow
    // upload does not hold up the other handlers.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!uploads_.count(fid)) {
      res.status = 404;
      return;
    }
  }
  // Counted as it streams in: a recording may be large.
  int64_t received = 0;
  const bool whole = reader([&received](const char*, size_t length) {
    received += static_cast<int64_t>(length);
    return true;
  });
  if (!whole) {
    res.status = 400;
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Looked up afresh, because Cancel may have erased the entry while the body streamed in.
  auto it = uploads_.find(fid);
  if (it == uploads_.end()) {
    res.status = 404;  // cancelled meanwhile
    return;
  }
  // An empty body stores 0, which Complete accepts, unlike the initial -1. A repeated post
  // replaces the count.
  it->second.received = received;
  res.status = 200;
}

void DemoUploadApi::Complete(const httplib::Request& req,
                             httplib::Response& res) {
  const std::string fid = req.get_param_value("fid");
  // Stays -1 both for an unknown id and for one whose bytes have not arrived, so the two get the
  // same answer.
  int64_t received = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = uploads_.find(fid);
    if (it != uploads_.end())
      received = it->second.received;
  }
  if (received < 0) {
    Answer(res, 2, "nothing received for this file id");
    return;
  }
  log_("upload complete: " + fid + ", " + std::to_string(received) + " bytes");
  Answer(res, 0, "ok",
         "{\"fid\":" + JsonText(fid) + ",\"size\":" + std::to_string(received) +
             "}");
}

void DemoUploadApi::Cancel(const httplib::Request& req,
                           httplib::Response& res) {
  const std::string fid = req.get_param_value("fid");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Erasing an empty or unknown id does nothing and is still answered with "ok", as a client may
    // cancel before it has learned its id.
    uploads_.erase(fid);
  }
  log_("upload cancelled: " + (fid.empty() ? std::string("before init") : fid));
  Answer(res, 0, "ok");
}

}  // namespace solvenda_demo
