// The file list of a media selection: each picked audio, video or image
// file inspected (streams, duration, rotation, size, cover) and described
// as the page expects its entries.
//
// Inspecting a file takes from milliseconds to, for a hostile or stalled
// file, the inspection's budget of seconds, and twenty may be picked at
// once, so the files are inspected on the platform's TID_FILE_USER_VISIBLE
// thread, not on the UI thread and not on the bridge's task thread (whose
// other functions would wait): one task per file, so that a shutdown waits
// for one file at most.
//
// Threading: Inspect may be called from any thread; |done| runs on
// |reply_runner|. DescribeFile runs on any thread and blocks on the file.
#ifndef BRIDGE_MEDIA_SELECTION_H_
#define BRIDGE_MEDIA_SELECTION_H_

#include <cstddef>
#include <string>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_base_ref_counted.h"
#include "include/cef_task.h"
#include "include/cef_values.h"

namespace client::browser::tavri {

class MediaSelection : public CefBaseRefCounted {
 public:
  // The file list: the entry of the path at index i at index i; a path
  // without an extension leaves a null there (or nothing, at the end).
  using Done = base::OnceCallback<void(CefRefPtr<CefListValue> file_list)>;

  // Inspects |paths| in order and hands the file list to |done| on
  // |reply_runner|. Nothing runs once the platform's threads are shut down.
  static void Inspect(std::vector<std::string> paths,
                      CefRefPtr<CefTaskRunner> reply_runner,
                      Done done);

  // The entry of one file: "name", "cover" (or "image" for ".jpg", ".png"
  // and ".jpeg" files, in any letter case) as Base64 PNG or empty,
  // "duration", "hasAudio", "hasVideo", "degreeRotation", "width",
  // "height" and "fileSize" (decimal text). Null, and logged, for a path
  // without a dot. A file that cannot be inspected gets zeros.
  static CefRefPtr<CefDictionaryValue> DescribeFile(const std::string& path);

 private:
  MediaSelection(std::vector<std::string> paths,
                 CefRefPtr<CefTaskRunner> reply_runner,
                 Done done);
  ~MediaSelection() override = default;

  // On TID_FILE_USER_VISIBLE: the next file, then the next task or the
  // answer.
  void InspectNext();

  const std::vector<std::string> paths_;
  const CefRefPtr<CefTaskRunner> reply_runner_;
  Done done_;
  size_t next_ = 0;
  CefRefPtr<CefListValue> file_list_;

  IMPLEMENT_REFCOUNTING(MediaSelection);
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_MEDIA_SELECTION_H_
