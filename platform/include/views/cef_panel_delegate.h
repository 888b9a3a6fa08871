// The delegate of a panel: the view delegate's callbacks.
//
// Threading: callbacks run on the UI thread.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_PANEL_DELEGATE_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_PANEL_DELEGATE_H_

#include "include/views/cef_view_delegate.h"

class CefPanelDelegate : public CefViewDelegate {};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_PANEL_DELEGATE_H_
