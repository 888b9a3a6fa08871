// Keeps schemes to frames of the origins the application named
// (CefRestrictSchemeToFrameOrigins). The decision rests on the frame that
// makes a request, never on its Referer or on the page at the top:
//
// - A browser made once a scheme's rules are compiled carries them from
//   before its first load: the engine then refuses every request of the
//   scheme from a frame of another origin, of whatever kind, before the
//   request reaches a factory or any cache (frame_origin_rules.h).
// - A browser made earlier (or while the rules could not be compiled)
//   cannot be sure that its web process applied them to every request, so
//   a request of the scheme is served only while every frame of the view
//   shows a document of an allowed origin, as the web process reported the
//   documents (FrameTable).
//
// A later Restrict replaces a scheme's origins; browsers made before the new
// rules were ready fall back to the frame check for the rest of their life.
//
// Threading: UI thread; callbacks run there.
#ifndef PLATFORM_SRC_SCHEME_SCHEME_FRAME_GUARD_H_
#define PLATFORM_SRC_SCHEME_SCHEME_FRAME_GUARD_H_

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "include/cef_callback.h"
#include "src/glib/g_ref_ptr.h"

// A compiled filter is a boxed type with a reference count of its own.
template <>
struct GRefTraits<WebKitUserContentFilter> {
  static WebKitUserContentFilter* Ref(WebKitUserContentFilter* p) {
    return webkit_user_content_filter_ref(p);
  }
  static WebKitUserContentFilter* Sink(WebKitUserContentFilter* p) {
    return webkit_user_content_filter_ref(p);
  }
  static void Unref(WebKitUserContentFilter* p) {
    webkit_user_content_filter_unref(p);
  }
  static bool IsFloating(WebKitUserContentFilter*) { return false; }
};

namespace platform {

class BrowserImpl;

class SchemeFrameGuard {
 public:
  // Compiled rules are kept in |storage_folder|; an empty one means a
  // private temporary folder, removed with the guard.
  explicit SchemeFrameGuard(const std::string& storage_folder);
  SchemeFrameGuard(const SchemeFrameGuard&) = delete;
  SchemeFrameGuard& operator=(const SchemeFrameGuard&) = delete;
  // Stops a compilation in progress; its callbacks never run.
  ~SchemeFrameGuard();

  // Serves |scheme| only to frames of |origins| (addresses or bare
  // origins; "http://tests" for the internal pages) from now on. |callback|
  // (may be null) runs once browsers made from then on carry the rules, or
  // once compiling them failed (logged; browsers then use the frame check).
  void Restrict(const std::string& scheme,
                const std::vector<std::string>& origins,
                CefRefPtr<CefCompletionCallback> callback);

  // Gives a new browser's view the compiled rules; before its first load.
  void Attach(BrowserImpl* browser);

  // Whether a request of |scheme| from |browser|'s view may go on to its
  // handler. True for a scheme without restriction; false without a
  // browser.
  bool Allows(const std::string& scheme, BrowserImpl* browser) const;

  // Whether |scheme| is kept to some origins. Its answers are then never
  // stored by the engine: a stored answer is handed out again without this
  // guard being asked, to frames a browser showed only later.
  bool IsRestricted(const std::string& scheme) const;

  // Lifts every restriction; callbacks still waiting never run.
  void Clear();

 private:
  struct Rules {
    std::vector<std::string> origins;
    // Which Restrict call the rules are of; a compilation that ends for
    // another one is dropped.
    int generation = 0;
    // The filter of |generation| is compiled and in |filter|.
    bool ready = false;
    GRefPtr<WebKitUserContentFilter> filter;
    // Browsers that carried the rules of |generation| from their start.
    std::set<int> guarded_browsers;
    std::vector<CefRefPtr<CefCompletionCallback>> waiting;
  };
  struct Compilation;

  static std::string FilterId(const std::string& scheme);
  static void OnSaved(GObject* store, GAsyncResult* result, gpointer data);
  void Compiled(const std::string& scheme,
                int generation,
                GRefPtr<WebKitUserContentFilter> filter);
  void Install(const std::string& scheme,
               WebKitUserContentFilter* filter,
               BrowserImpl* browser);
  bool EveryFrameAllowed(const Rules& rules, BrowserImpl* browser) const;

  std::string storage_folder_;
  bool own_folder_ = false;
  GRefPtr<WebKitUserContentFilterStore> store_;
  GRefPtr<GCancellable> cancellable_;
  std::map<std::string, Rules> rules_;
  // Counts Restrict calls over every scheme, and survives Clear.
  int last_generation_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_SCHEME_FRAME_GUARD_H_
