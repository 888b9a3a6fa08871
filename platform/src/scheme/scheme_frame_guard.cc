/*
 * Turns each Restrict call into a content filter that WebKit compiles asynchronously, and judges
 * requests itself where that filter may not cover a browser. Restrict stores the origins under a
 * new generation and starts a save; OnSaved hands the outcome to Compiled, which installs the
 * filter and runs the waiting callbacks. Attach equips a new browser and records whether its
 * filter was current; Allows relies on that record or else compares the origins of the view's
 * frames. The shared |rules_| map has no lock and relies on the UI thread.
 */
#include "src/scheme/scheme_frame_guard.h"

#include <glib/gstdio.h>

#include <algorithm>
#include <utility>

#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"
#include "src/browser/browser_impl.h"
#include "src/browser/browser_registry.h"
#include "src/glib/g_error_holder.h"
#include "src/glib/g_unique_ptr.h"
#include "src/net/url_origin.h"
#include "src/scheme/frame_origin_rules.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

constexpr char kFilterIdPrefix[] = "solvenda-frame-origins-";

// Empties and removes a folder the guard made; the store writes only plain
// files into it.
void RemoveFolder(const std::string& folder) {
  // g_rmdir removes only an empty folder, so the files have to go first.
  if (GUniquePtr<GDir> dir{g_dir_open(folder.c_str(), 0, nullptr)}) {
    while (const char* name = g_dir_read_name(dir.get()))
      g_unlink((folder + "/" + name).c_str());
  }
  g_rmdir(folder.c_str());
}

}  // namespace

// One compilation in flight: what its end applies to.
struct SchemeFrameGuard::Compilation {
  // Not owned, and dangling once the guard is destroyed: OnSaved has to rule out cancellation
  // before it follows this pointer.
  SchemeFrameGuard* guard;
  std::string scheme;
  int generation;
};

SchemeFrameGuard::SchemeFrameGuard(const std::string& storage_folder)
    : storage_folder_(storage_folder),
      cancellable_(GRefPtr<GCancellable>::Adopt(g_cancellable_new())) {
  if (storage_folder_.empty()) {
    // If no temporary folder can be made, |storage_folder_| stays empty and |store_| null, and
    // every Restrict then ends in the frame check.
    GUniqueChars made(g_dir_make_tmp("solvenda-frame-rules-XXXXXX", nullptr));
    if (made) {
      storage_folder_ = made.get();
      own_folder_ = true;
    }
  } else {
    g_mkdir_with_parents(storage_folder_.c_str(), 0700);
  }
  if (!storage_folder_.empty()) {
    store_ = GRefPtr<WebKitUserContentFilterStore>::Adopt(
        webkit_user_content_filter_store_new(storage_folder_.c_str()));
  }
}

SchemeFrameGuard::~SchemeFrameGuard() {
  // A pending save still ends in OnSaved, which frees its Compilation and returns on the cancelled
  // error without touching the guard.
  g_cancellable_cancel(cancellable_.get());
  if (own_folder_)
    RemoveFolder(storage_folder_);
}

// static
std::string SchemeFrameGuard::FilterId(const std::string& scheme) {
  // The id is the same for every generation of a scheme, which lets Install and Clear find the
  // filter an earlier generation left in a view.
  return kFilterIdPrefix + scheme;
}

void SchemeFrameGuard::Restrict(const std::string& scheme,
                                const std::vector<std::string>& origins,
                                CefRefPtr<CefCompletionCallback> callback) {
  REQUIRE_UI_THREAD();
  Rules& rules = rules_[scheme];
  // An existing entry keeps its earlier |filter| until the new one is compiled. Clearing |ready|
  // and |guarded_browsers| sends every browser back to the frame check meanwhile, as the old
  // filter follows the old origins.
  rules.origins.clear();
  for (const std::string& entry : origins) {
    std::string origin = UrlOrigin(entry);
    // Entries that yield no origin are dropped; if none is left, the scheme is refused to every
    // frame rather than opened.
    if (!origin.empty())
      rules.origins.push_back(std::move(origin));
  }
  rules.generation = ++last_generation_;
  rules.ready = false;
  rules.guarded_browsers.clear();
  if (callback)
    rules.waiting.push_back(callback);
  if (!store_) {
    LOG(ERROR) << "No folder for the frame rules of \"" << scheme
               << "\": its requests are checked against the frames of a page";
    // Without a store the callbacks run here, before Restrict returns.
    Compiled(scheme, rules.generation, nullptr);
    return;
  }
  const std::string source = FrameOriginRules(scheme, rules.origins);
  GRefPtr<GBytes> bytes =
      GRefPtr<GBytes>::Adopt(g_bytes_new(source.data(), source.size()));
  // OnSaved takes ownership of the Compilation allocated here.
  webkit_user_content_filter_store_save(
      store_.get(), FilterId(scheme).c_str(), bytes.get(), cancellable_.get(),
      &SchemeFrameGuard::OnSaved,
      new Compilation{this, scheme, rules.generation});
}

// static
void SchemeFrameGuard::OnSaved(GObject* store,
                               GAsyncResult* result,
                               gpointer data) {
  std::unique_ptr<Compilation> compilation(static_cast<Compilation*>(data));
  GErrorHolder error;
  GRefPtr<WebKitUserContentFilter> filter =
      GRefPtr<WebKitUserContentFilter>::Adopt(
          webkit_user_content_filter_store_save_finish(
              WEBKIT_USER_CONTENT_FILTER_STORE(store), result, error.out()));
  // Cancelled only by the guard's end: it is gone.
  if (error.Matches(G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return;
  // A failure still goes on to Compiled, with a null filter, so that the waiting callbacks run.
  if (!filter) {
    LOG(ERROR) << "The frame rules of \"" << compilation->scheme
               << "\" did not compile (" << error.message()
               << "): its requests are checked against the frames of a page";
  }
  compilation->guard->Compiled(compilation->scheme, compilation->generation,
                               std::move(filter));
}

void SchemeFrameGuard::Compiled(const std::string& scheme,
                                int generation,
                                GRefPtr<WebKitUserContentFilter> filter) {
  // Example: a scheme is restricted as generation 4 and again as 5 before the first save ends. The
  // end of 4 finds 5 here and is dropped; its callback stays in |waiting| and runs when 5 ends.
  // After a Clear there is no entry, or one with a higher number, so an old save cannot bring its
  // rules back.
  auto it = rules_.find(scheme);
  if (it == rules_.end() || it->second.generation != generation)
    return;
  Rules& rules = it->second;
  if (filter) {
    rules.filter = std::move(filter);
    rules.ready = true;
    // Browsers that exist already get the rules too, but may have asked
    // before their web process had them: they keep the frame check.
    for (const CefRefPtr<BrowserImpl>& browser : AllBrowsers())
      Install(scheme, rules.filter.get(), browser.get());
  }
  // Moved out before any callback runs: a callback may call Restrict or Clear, which would change
  // the list during the loop or destroy |rules|.
  std::vector<CefRefPtr<CefCompletionCallback>> waiting =
      std::move(rules.waiting);
  rules.waiting.clear();
  for (const CefRefPtr<CefCompletionCallback>& callback : waiting)
    callback->OnComplete();
}

void SchemeFrameGuard::Install(const std::string& scheme,
                               WebKitUserContentFilter* filter,
                               BrowserImpl* browser) {
  WebKitWebView* view = browser->web_view();
  if (!view)
    return;
  WebKitUserContentManager* manager =
      webkit_web_view_get_user_content_manager(view);
  // Takes out the filter of an earlier generation first, so that its origins do not go on deciding
  // beside the new ones.
  webkit_user_content_manager_remove_filter_by_id(manager,
                                                  FilterId(scheme).c_str());
  webkit_user_content_manager_add_filter(manager, filter);
}

void SchemeFrameGuard::Attach(BrowserImpl* browser) {
  REQUIRE_UI_THREAD();
  for (auto& [scheme, rules] : rules_) {
    if (!rules.filter)
      continue;
    Install(scheme, rules.filter.get(), browser);
    // A browser attached while generation 5 compiles gets the filter of 4 and is not recorded.
    // Compiled installs 5 in it later but does not record it either, so Allows goes on checking
    // its frames.
    if (rules.ready)
      rules.guarded_browsers.insert(browser->GetIdentifier());
  }
}

void SchemeFrameGuard::Clear() {
  REQUIRE_UI_THREAD();
  // The views are cleaned while |rules_| still holds the schemes, since the filter ids are built
  // from its keys.
  for (const CefRefPtr<BrowserImpl>& browser : AllBrowsers()) {
    WebKitWebView* view = browser->web_view();
    if (!view)
      continue;
    for (const auto& [scheme, rules] : rules_) {
      webkit_user_content_manager_remove_filter_by_id(
          webkit_web_view_get_user_content_manager(view),
          FilterId(scheme).c_str());
    }
  }
  rules_.clear();
}

bool SchemeFrameGuard::IsRestricted(const std::string& scheme) const {
  REQUIRE_UI_THREAD();
  return rules_.count(scheme) != 0;
}

bool SchemeFrameGuard::Allows(const std::string& scheme,
                              BrowserImpl* browser) const {
  REQUIRE_UI_THREAD();
  auto it = rules_.find(scheme);
  if (it == rules_.end())
    return true;
  if (!browser)
    return false;
  const Rules& rules = it->second;
  // In these browsers the engine has already refused requests from frames of other origins, so one
  // that arrives here needs no second check.
  if (rules.ready && rules.guarded_browsers.count(browser->GetIdentifier()))
    return true;
  return EveryFrameAllowed(rules, browser);
}

bool SchemeFrameGuard::EveryFrameAllowed(const Rules& rules,
                                         BrowserImpl* browser) const {
  FrameTable& frames = browser->frames();
  // Without a reported document there is nothing to judge by, so the request is refused.
  if (!frames.HasDocument())
    return false;
  for (const CefRefPtr<FrameImpl>& frame : frames.All()) {
    const std::string origin = UrlOrigin(ToDisplayUrl(frame->reported_url()));
    if (origin.empty() || std::find(rules.origins.begin(), rules.origins.end(),
                                    origin) == rules.origins.end()) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
