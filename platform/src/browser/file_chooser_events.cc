/*
 * Serves a page's request for files in two asynchronous steps. The signal handler starts a script
 * read of the noted accept text and returns at once. When the read ends, the filters go to the
 * client's dialog handler, or to the platform's chooser if there is no handler or it declines. A
 * heap-allocated PendingChooser carries browser and request between the steps, and the browser's
 * validity is tested again because it can close meanwhile.
 */
#include "src/browser/file_chooser_events.h"

#include <jsc/jsc.h>

#include <memory>
#include <utility>

#include "src/glib/g_error_holder.h"
#include "src/glib/g_unique_ptr.h"
#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/dialogs/file_chooser_dialog.h"
#include "src/dialogs/file_dialog_callback_impl.h"

// Scripts are reference-counted boxes, not GObjects.
template <>
struct GRefTraits<WebKitUserScript> {
  static WebKitUserScript* Ref(WebKitUserScript* p) {
    return webkit_user_script_ref(p);
  }
  static WebKitUserScript* Sink(WebKitUserScript* p) { return Ref(p); }
  static void Unref(WebKitUserScript* p) { webkit_user_script_unref(p); }
  static bool IsFloating(WebKitUserScript*) { return false; }
};

namespace platform {
namespace {

// The watcher's injection and the later read must both use this name: a function put on globalThis
// in one world does not exist in another.
constexpr char kWorldName[] = "solvenda-file-input";

// Notes the raw accept text of the file input a click goes to (a label's
// click reaches its input as a click of its own). Read once per chooser.
constexpr char kAcceptWatcher[] = R"JS((() => {
  let accept = null;
  addEventListener('click', (event) => {
    const target = event.target;
    if (target instanceof HTMLInputElement && target.type === 'file')
      accept = target.getAttribute('accept') || '';
  }, true);
  globalThis.solvendaTakeFileAccept = () => {
    const value = accept;
    accept = null;
    return value;
  };
})();)JS";

// The typeof test yields null instead of a ReferenceError where the watcher never ran, and null
// sends FiltersFor() to the engine's list. Taking the text also clears it, so a later chooser
// cannot inherit it.
constexpr char kTakeAccept[] =
    "typeof solvendaTakeFileAccept === 'function' ? "
    "solvendaTakeFileAccept() : null";

// Holds its own references, so both objects outlive the script read.
struct PendingChooser {
  CefRefPtr<BrowserImpl> browser;
  GRefPtr<WebKitFileChooserRequest> request;
};

// Two parallel lists: entry i of extensions belongs to entry i of filters and stays empty for a
// MIME type.
struct Filters {
  std::vector<std::string> filters;
  std::vector<std::string> extensions;
};

// The engine's view of "accept": its MIME types and the extensions behind
// the "*.ext" patterns of its filter.
std::vector<std::string> EngineFilters(WebKitFileChooserRequest* request) {
  std::vector<std::string> filters;
  const gchar* const* types =
      webkit_file_chooser_request_get_mime_types(request);
  for (size_t i = 0; types && types[i]; ++i)
    filters.emplace_back(types[i]);
  GtkFileFilter* filter =
      webkit_file_chooser_request_get_mime_types_filter(request);
  if (!filter)
    return filters;
  GUniquePtr<GVariant> serialized(
      g_variant_ref_sink(gtk_file_filter_to_gvariant(filter)));
  GVariantIter* rules = nullptr;
  const char* name = nullptr;
  // The & in the format borrows strings from serialized, which must therefore outlive name and
  // value, while a(us) allocates an iterator that owned_rules frees.
  g_variant_get(serialized.get(), "(&sa(us))", &name, &rules);
  GUniquePtr<GVariantIter> owned_rules(rules);
  guint32 kind = 0;
  const char* value = nullptr;
  while (g_variant_iter_next(rules, "(u&s)", &kind, &value)) {
    const std::string pattern = value;
    // Dropping only the star turns "*.png" into ".png"; other rules are skipped.
    if (kind == 0 && pattern.starts_with("*."))
      filters.push_back(pattern.substr(1));
  }
  return filters;
}

Filters FiltersFor(WebKitFileChooserRequest* request, JSCValue* accept) {
  Filters result;
  // Any string wins, even one without entries: the page then set no filter, and the engine's list
  // is not consulted. A failed read or a script null takes the other branch.
  if (accept && jsc_value_is_string(accept)) {
    GUniqueChars text(jsc_value_to_string(accept));
    result.filters = FileChooserEvents::SplitAccept(text.get());
  } else {
    result.filters = EngineFilters(request);
  }
  for (const std::string& filter : result.filters)
    result.extensions.push_back(filter.starts_with('.') ? filter : "");
  return result;
}

void ShowOwnChooser(BrowserImpl* browser,
                    GRefPtr<WebKitFileChooserRequest> request,
                    std::vector<std::string> filters) {
  FileChooserOptions options;
  options.parent = GTK_WIDGET(browser->web_view());
  options.mode = webkit_file_chooser_request_get_select_multiple(request.get())
                     ? FILE_DIALOG_OPEN_MULTIPLE
                     : FILE_DIALOG_OPEN;
  options.accept_filters = std::move(filters);
  FileChooserDialog::Show(options, [request](std::vector<std::string> paths) {
    FileDialogCallbackImpl::Answer(request.get(), paths);
  });
}

void AskClient(PendingChooser& pending, JSCValue* accept) {
  WebKitFileChooserRequest* request = pending.request.get();
  Filters filters = FiltersFor(request, accept);
  CefRefPtr<CefClient> client = pending.browser->client();
  CefRefPtr<CefDialogHandler> handler = client && pending.browser->IsValid()
                                            ? client->GetDialogHandler()
                                            : nullptr;
  if (handler) {
    const cef_file_dialog_mode_t mode =
        webkit_file_chooser_request_get_select_multiple(request)
            ? FILE_DIALOG_OPEN_MULTIPLE
            : FILE_DIALOG_OPEN;
    std::vector<CefString> accept_filters(filters.filters.begin(),
                                          filters.filters.end());
    std::vector<CefString> extensions(filters.extensions.begin(),
                                      filters.extensions.end());
    std::vector<CefString> descriptions(filters.filters.size());
    CefRefPtr<FileDialogCallbackImpl> callback =
        new FileDialogCallbackImpl(pending.request);
    if (handler->OnFileDialog(pending.browser.get(), mode, CefString(),
                              CefString(), accept_filters, extensions,
                              descriptions, callback.get())) {
      return;
    }
    // Declined: the request is ours again, whatever the client kept.
    if (!callback->TakeRequest())
      return;  // it answered and still declined; the answer stands
  }
  // Checked anew because OnFileDialog() may have closed the browser. Cancelling completes the
  // request when no dialog will be shown.
  if (!pending.browser->IsValid()) {
    webkit_file_chooser_request_cancel(request);
    return;
  }
  ShowOwnChooser(pending.browser.get(), pending.request,
                 std::move(filters.filters));
}

void OnAcceptRead(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes over the object allocated in OnRunFileChooser(), so it is freed on every path.
  std::unique_ptr<PendingChooser> pending(static_cast<PendingChooser*>(data));
  GErrorHolder error;
  GRefPtr<JSCValue> accept =
      GRefPtr<JSCValue>::Adopt(webkit_web_view_evaluate_javascript_finish(
          WEBKIT_WEB_VIEW(source), result, error.out()));
  AskClient(*pending, accept.get());
}

}  // namespace

FileChooserEvents::FileChooserEvents(BrowserImpl* browser) : browser_(browser) {
  WebKitUserContentManager* content =
      webkit_web_view_get_user_content_manager(browser_->web_view());
  // Document start places the capturing click listener before the page's own scripts run, so they
  // cannot stop the event ahead of it.
  GRefPtr<WebKitUserScript> script =
      GRefPtr<WebKitUserScript>::Adopt(webkit_user_script_new_for_world(
          kAcceptWatcher, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorldName, nullptr,
          nullptr));
  webkit_user_content_manager_add_script(content, script.get());
  connection_ = GSignalConnection::Connect(
      browser_->web_view(), "run-file-chooser",
      G_CALLBACK(&FileChooserEvents::OnRunFileChooser), this);
}

FileChooserEvents::~FileChooserEvents() = default;

// static
std::vector<std::string> FileChooserEvents::SplitAccept(
    const std::string& accept) {
  std::vector<std::string> entries;
  size_t start = 0;
  // The <= admits an empty piece after a trailing comma, which the trim then drops. For "a, .b,"
  // the pieces start at 0, 2 and 6 and give "a", ".b" and nothing; start then becomes 7, past the
  // size of 6, and the loop ends.
  while (start <= accept.size()) {
    size_t end = accept.find(',', start);
    if (end == std::string::npos)
      end = accept.size();
    const std::string piece = accept.substr(start, end - start);
    const size_t first = piece.find_first_not_of(" \t\n\r\f");
    if (first != std::string::npos) {
      const size_t last = piece.find_last_not_of(" \t\n\r\f");
      entries.push_back(piece.substr(first, last - first + 1));
    }
    start = end + 1;
  }
  return entries;
}

// static
gboolean FileChooserEvents::OnRunFileChooser(WebKitWebView* view,
                                             WebKitFileChooserRequest* request,
                                             gpointer self) {
  auto* events = static_cast<FileChooserEvents*>(self);
  // The new reference lets the request live past this signal emission, since the answer comes
  // later.
  auto* pending = new PendingChooser{
      events->browser_, GRefPtr<WebKitFileChooserRequest>::Ref(request)};
  webkit_web_view_evaluate_javascript(view, kTakeAccept, -1, kWorldName,
                                      nullptr, nullptr, &OnAcceptRead, pending);
  // TRUE claims the request, which keeps WebKit from opening its default chooser as well.
  return TRUE;
}

}  // namespace platform
