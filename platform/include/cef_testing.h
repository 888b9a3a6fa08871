// Hooks for tests of the browser layer: observe and provoke what the web
// engine does, beyond what the CEF-shaped API shows. Not for product code.
//
// Threading: UI thread; callbacks run there too.
#ifndef PLATFORM_INCLUDE_CEF_TESTING_H_
#define PLATFORM_INCLUDE_CEF_TESTING_H_

#include <functional>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_browser.h"
#include "include/cef_string.h"

// Lifts every CefRestrictSchemeToFrameOrigins restriction (the engine's
// rules leave every view too), so that the next test starts without one. A
// compilation still running ends without its callback.
void CefClearSchemeFrameOriginsForTesting();

// Evaluates |script| in the main frame's main world; |done| gets whether it
// ran without exception and the result as JSON text ("null" for undefined),
// or the exception's message.
void CefEvaluateInMainFrameForTesting(
    CefRefPtr<CefBrowser> browser,
    const CefString& script,
    base::OnceCallback<void(bool ok, const CefString& json)> done);

// The process ids of this process's web processes (direct children named
// WebKitWebProcess). Without the sandbox (root) they are direct children;
// sandboxed ones sit under bubblewrap and are not found.
std::vector<int> CefGetWebProcessIdsForTesting();

// Ends the browser's web process through the engine (reported as
// TS_PROCESS_WAS_KILLED).
void CefTerminateWebProcessForTesting(CefRefPtr<CefBrowser> browser);

// Destroys the top-level window around the browser's view, as a window
// layer does once DoClose left the window to it.
void CefDestroyTopLevelWindowForTesting(CefRefPtr<CefBrowser> browser);

// How many web views the layer made are not finalized yet. A closed
// browser's view goes once the engine lets go of it, so a test pumps the UI
// loop until the count settles.
int CefLiveWebViewCountForTesting();

// A file chooser as the user would see it, for a test to check and answer.
struct CefFileDialogFilterForTesting {
  CefString name;
  std::vector<CefString> patterns;
  std::vector<CefString> mime_types;
};

struct CefFileDialogForTesting {
  // The platform's real chooser: a shown GtkFileChooserDialog.
  bool is_file_chooser_dialog = false;
  bool visible = false;
  bool modal = false;
  // The window it is modal to (a GtkWindow*), or null.
  void* transient_for = nullptr;
  CefString title;
  cef_file_dialog_mode_t mode = FILE_DIALOG_OPEN;
  CefString current_folder;
  // The proposed file name (save mode).
  CefString current_name;
  std::vector<CefFileDialogFilterForTesting> filters;
};

// Answers the next file chooser that shows, once: |answer| sees it and
// returns the absolute paths to choose (one file or folder, several for
// FILE_DIALOG_OPEN_MULTIPLE, the file to write for FILE_DIALOG_SAVE).
// They are chosen in the dialog itself as a user would: one file or folder
// to open is typed into the chooser's location field and confirmed with
// Return, several are selected in its list and accepted, a file to save is
// named and accepted. An empty list cancels the dialog.
void CefAnswerNextFileDialogForTesting(
    std::function<std::vector<CefString>(const CefFileDialogForTesting&)>
        answer);

// The top-level window around the browser's view (a GtkWindow*).
void* CefGetTopLevelWindowForTesting(CefRefPtr<CefBrowser> browser);

// Presses and releases mouse |button| (1 left, 3 right) at |x|, |y| of the
// view, as the window system would deliver it. The view's window must be
// shown. False when it cannot be delivered.
bool CefSendMouseClickForTesting(CefRefPtr<CefBrowser> browser,
                                 int x,
                                 int y,
                                 int button);

// Whether the browser's context menu is on screen.
bool CefIsContextMenuShownForTesting(CefRefPtr<CefBrowser> browser);

// Chooses the item labelled |label| of the context menu on screen, as a
// click on it would. False when no such item shows.
bool CefActivateContextMenuItemForTesting(CefRefPtr<CefBrowser> browser,
                                          const CefString& label);

// Like CefSendMouseClickForTesting (|button| 2 is the middle one), with
// Ctrl and Shift held as asked.
bool CefSendModifiedMouseClickForTesting(CefRefPtr<CefBrowser> browser,
                                         int x,
                                         int y,
                                         int button,
                                         bool control,
                                         bool shift);

// Lets the browser's pages capture media from the engine's fake camera and
// microphone (getUserMedia), so that permission requests can be tested.
void CefEnableMockCaptureDevicesForTesting(CefRefPtr<CefBrowser> browser);

// Whether the browser's view is the focus widget of its window (whether or
// not that window is the active one).
bool CefIsBrowserViewFocusedForTesting(CefRefPtr<CefBrowser> browser);

// Whether the browser's inspector is on screen in a shown window of its own
// (not the browser's window).
bool CefIsDevToolsWindowShownForTesting(CefRefPtr<CefBrowser> browser);

// Calls |observer| with each script a frame is asked to run
// (CefFrame::ExecuteJavaScript), as the text that goes to the page, before
// it goes; null stops observing.
void CefObserveExecuteJavaScriptForTesting(
    std::function<void(CefRefPtr<CefFrame> frame, const CefString& code)>
        observer);

#endif  // PLATFORM_INCLUDE_CEF_TESTING_H_
