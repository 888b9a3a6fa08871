// The file and folder functions of the page's system integration: the
// folder for the page's screenshots, folders the page names, and files it
// sends as Base64. Paths from the page are used as paths only, absolute
// ones: nothing runs them, and a relative one (which would land wherever
// the client was started) is refused.
//
// Threading: any thread but the UI thread (the bridge's task thread): the
// functions block on the file system.
#ifndef BRIDGE_MACHINE_FILES_H_
#define BRIDGE_MACHINE_FILES_H_

#include <string>

namespace client::browser::tavri {

// What a function answers: code 0, or a failure's code and message.
struct FunctionReply {
  int code = 0;
  std::string message;
};

class MachineFiles {
 public:
  // The screenshot folder's name inside the desktop folder.
  static constexpr char kScreenshotFolder[] = "Zelvo笔记截图";

  // <desktop folder>/Zelvo笔记截图, created when missing (a folder that
  // cannot be made is logged; the path is the answer all the same).
  static std::string GetFileSaveDirectory();
  // Creates |path| with its missing parents; an existing folder is fine.
  static FunctionReply CreateFolder(const std::string& path);
  // Writes the bytes of |base64| as the file |path|, replacing the file
  // there only once all of them are written (a failed write leaves it).
  static FunctionReply DecodeBase64AndSave(const std::string& base64,
                                           const std::string& path);
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_MACHINE_FILES_H_
