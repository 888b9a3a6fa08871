// Reads a sub-frame's name from the name attribute of its <iframe> (or
// <frame>) element in the parent document. window.name is not used: the
// page can set it to anything.
//
// The element is reached through window.frameElement in a script world of
// the extension's own, so page script cannot tamper with the DOM functions
// used. The engine hides the element from a cross-origin child, so the name
// of a cross-origin frame reads as "" (so does a main frame's).
//
// Threading: the web process's main thread.
#ifndef PLATFORM_WEB_EXTENSION_FRAME_NAME_READER_H_
#define PLATFORM_WEB_EXTENSION_FRAME_NAME_READER_H_

#include <webkit2/webkit-web-extension.h>

#include <string>

#include "src/glib/g_ref_ptr.h"

namespace web_extension {

class FrameNameReader {
 public:
  FrameNameReader();
  FrameNameReader(const FrameNameReader&) = delete;
  FrameNameReader& operator=(const FrameNameReader&) = delete;

  std::string Read(WebKitFrame* frame) const;

 private:
  GRefPtr<WebKitScriptWorld> world_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_FRAME_NAME_READER_H_
