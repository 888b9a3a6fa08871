// The place a context menu is for, as the client's handler sees it.
//
// Threading: any thread; the values never change.
#ifndef PLATFORM_SRC_BROWSER_CONTEXT_MENU_PARAMS_IMPL_H_
#define PLATFORM_SRC_BROWSER_CONTEXT_MENU_PARAMS_IMPL_H_

#include <string>

#include "include/cef_context_menu_handler.h"

namespace platform {

// Filled in by the caller and then handed over whole to ContextMenuParamsImpl; a field left alone
// reads as zero, empty, false or CM_TYPEFLAG_NONE.
struct ContextMenuPlace {
  int x = 0;
  int y = 0;
  int type_flags = CM_TYPEFLAG_NONE;
  std::string link_url;
  std::string link_text;
  std::string source_url;
  std::string selection_text;
  std::string page_url;
  std::string frame_url;
  bool editable = false;
};

// Each getter answers from the stored place and asks the engine nothing, so a client that keeps
// the object still reads the values it was made with, whatever the page does later.
class ContextMenuParamsImpl : public CefContextMenuParams {
 public:
  // Takes the place by value so that a caller can move its strings in.
  explicit ContextMenuParamsImpl(ContextMenuPlace place);
  ContextMenuParamsImpl(const ContextMenuParamsImpl&) = delete;
  ContextMenuParamsImpl& operator=(const ContextMenuParamsImpl&) = delete;

  int GetXCoord() override { return place_.x; }
  int GetYCoord() override { return place_.y; }
  int GetTypeFlags() override { return place_.type_flags; }
  CefString GetLinkUrl() override { return place_.link_url; }
  CefString GetLinkText() override { return place_.link_text; }
  CefString GetSourceUrl() override { return place_.source_url; }
  CefString GetSelectionText() override { return place_.selection_text; }
  CefString GetPageUrl() override { return place_.page_url; }
  CefString GetFrameUrl() override { return place_.frame_url; }
  bool IsEditable() override { return place_.editable; }

 private:
  // Private because the reference count ends the object's life; an instance on the stack does not
  // compile.
  ~ContextMenuParamsImpl() override = default;

  const ContextMenuPlace place_;

  IMPLEMENT_REFCOUNTING(ContextMenuParamsImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CONTEXT_MENU_PARAMS_IMPL_H_
