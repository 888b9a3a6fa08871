/*
 * Turns picked paths into a list of dictionaries, inspecting one file per task on a single CEF
 * thread. Inspect creates the object and posts InspectNext, which describes one file, posts itself
 * again while paths remain, and finally posts the callback to the reply runner. No one else owns
 * the object: the pending task's reference keeps it alive. After construction its position and
 * list are used on that one thread, so they need no lock.
 */
#include "bridge/media_selection.h"

#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"
#include "media/ff_wrapper.h"
#include "util/ascii_lower.h"
#include "util/regular_file.h"

namespace client::browser::tavri {
namespace {

constexpr CefThreadId kInspectionThread = TID_FILE_USER_VISIBLE;

// Expects the leading dot and lower case, which is why the caller lowers the extension first.
bool IsImageExtension(const std::string& extension) {
  return extension == ".jpg" || extension == ".png" || extension == ".jpeg";
}

}  // namespace

// static
void MediaSelection::Inspect(std::vector<std::string> paths,
                             CefRefPtr<CefTaskRunner> reply_runner,
                             Done done) {
  CefRefPtr<MediaSelection> selection = new MediaSelection(
      std::move(paths), std::move(reply_runner), std::move(done));
  // The bound task takes its own reference, so the selection survives when the local one goes at
  // return.
  CefPostTask(kInspectionThread,
              base::BindOnce(&MediaSelection::InspectNext, selection.get()));
}

// static
CefRefPtr<CefDictionaryValue> MediaSelection::DescribeFile(
    const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) {
    TAVRI_LOG("Cannot find file extension");
    return nullptr;
  }
  // The extension keeps its dot: "/a/Photo.JPG" gives ".JPG", lowered to ".jpg", which makes it an
  // image.
  const bool is_image =
      IsImageExtension(tavri_util::AsciiLower(path.substr(dot)));
  // These start values are what the entry reports for anything the inspection leaves unset.
  std::vector<uint8_t> cover;
  bool has_video = false;
  bool has_audio = false;
  int duration = 0;
  int rotation = 0;
  int width = 0;
  int height = 0;
  client::tavri::FFWrapper::GetFileProps(path, false, cover, has_video,
                                         has_audio, duration, rotation, &width,
                                         &height);
  CefRefPtr<CefDictionaryValue> entry = CefDictionaryValue::Create();
  entry->SetString("name", path);
  entry->SetString(is_image ? "image" : "cover",
                   cover.empty() ? CefString()
                                 : CefBase64Encode(cover.data(), cover.size()));
  // An image reports duration 0 and no video whatever the inspection found; the audio flag,
  // rotation and dimensions pass through unchanged.
  entry->SetInt("duration", is_image ? 0 : duration);
  entry->SetBool("hasAudio", has_audio);
  entry->SetBool("hasVideo", is_image ? false : has_video);
  entry->SetInt("degreeRotation", rotation);
  entry->SetInt("width", width);
  entry->SetInt("height", height);
  // Sent as text because the dictionary's integers have 32 bits, too few for a file of 3 GB.
  entry->SetString("fileSize",
                   std::to_string(tavri_util::ReadableFileSize(path)));
  return entry;
}

MediaSelection::MediaSelection(std::vector<std::string> paths,
                               CefRefPtr<CefTaskRunner> reply_runner,
                               Done done)
    : paths_(std::move(paths)),
      reply_runner_(std::move(reply_runner)),
      done_(std::move(done)),
      file_list_(CefListValue::Create()) {}

void MediaSelection::InspectNext() {
  SOLVENDA_THREAD_CHECK(CefCurrentlyOn(kInspectionThread),
                        "the media inspection thread");
  // With no paths this is skipped and the empty list is answered at once.
  if (next_ < paths_.size()) {
    // The position advances even when the file gets no entry, so results stay aligned with their
    // paths. Of three paths with the second lacking a dot, the entries land at 0 and 2.
    const size_t index = next_++;
    CefRefPtr<CefDictionaryValue> entry = DescribeFile(paths_[index]);
    if (entry)
      file_list_->SetDictionary(index, entry);
  }
  if (next_ < paths_.size()) {
    // The task holds a reference to the selection.
    CefPostTask(kInspectionThread,
                base::BindOnce(&MediaSelection::InspectNext, this));
    return;
  }
  // Reached once per selection, since the branch above returns after posting; done_ is moved out
  // here and can run only once.
  reply_runner_->PostTask(CefCreateClosureTask(base::BindOnce(
      [](Done done, CefRefPtr<CefListValue> file_list) {
        std::move(done).Run(file_list);
      },
      std::move(done_), file_list_)));
}

}  // namespace client::browser::tavri
