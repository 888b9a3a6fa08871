// What a page asked for when it opened a window (window.open features).
//
// Threading: a plain value; any thread.
#ifndef PLATFORM_INCLUDE_CEF_POPUP_FEATURES_H_
#define PLATFORM_INCLUDE_CEF_POPUP_FEATURES_H_

// Where a new window or tab a page opens is meant to go.
enum cef_window_open_disposition_t {
  CEF_WOD_UNKNOWN = 0,
  CEF_WOD_CURRENT_TAB = 1,
  CEF_WOD_SINGLETON_TAB = 2,
  CEF_WOD_NEW_FOREGROUND_TAB = 3,
  CEF_WOD_NEW_BACKGROUND_TAB = 4,
  CEF_WOD_NEW_POPUP = 5,
  CEF_WOD_NEW_WINDOW = 6,
  CEF_WOD_SAVE_TO_DISK = 7,
  CEF_WOD_OFF_THE_RECORD = 8,
  CEF_WOD_IGNORE_ACTION = 9,
  CEF_WOD_SWITCH_TO_TAB = 10,
  CEF_WOD_NEW_PICTURE_IN_PICTURE = 11,
};

// Each value counts only when its *Set flag is true.
struct CefPopupFeatures {
  int x = 0;
  bool xSet = false;
  int y = 0;
  bool ySet = false;
  int width = 0;
  bool widthSet = false;
  int height = 0;
  bool heightSet = false;
  // True when the page asked for a window without the usual browser
  // decorations (a sized popup rather than a tab).
  bool isPopup = false;
};

#endif  // PLATFORM_INCLUDE_CEF_POPUP_FEATURES_H_
