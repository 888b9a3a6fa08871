// Receives the events of a menu model the client made itself.
//
// Threading: UI thread.
#ifndef PLATFORM_INCLUDE_CEF_MENU_MODEL_DELEGATE_H_
#define PLATFORM_INCLUDE_CEF_MENU_MODEL_DELEGATE_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"

class CefMenuModel;

// Flags of the input event that chose a menu item.
enum cef_event_flags_t {
  EVENTFLAG_NONE = 0,
  EVENTFLAG_CAPS_LOCK_ON = 1 << 0,
  EVENTFLAG_SHIFT_DOWN = 1 << 1,
  EVENTFLAG_CONTROL_DOWN = 1 << 2,
  EVENTFLAG_ALT_DOWN = 1 << 3,
  EVENTFLAG_LEFT_MOUSE_BUTTON = 1 << 4,
  EVENTFLAG_MIDDLE_MOUSE_BUTTON = 1 << 5,
  EVENTFLAG_RIGHT_MOUSE_BUTTON = 1 << 6,
};

class CefMenuModelDelegate : public virtual CefBaseRefCounted {
 public:
  virtual void ExecuteCommand(CefRefPtr<CefMenuModel> menu_model,
                              int command_id,
                              cef_event_flags_t event_flags) = 0;
  virtual void MenuWillShow(CefRefPtr<CefMenuModel> menu_model) {}
  virtual void MenuClosed(CefRefPtr<CefMenuModel> menu_model) {}
};

#endif  // PLATFORM_INCLUDE_CEF_MENU_MODEL_DELEGATE_H_
