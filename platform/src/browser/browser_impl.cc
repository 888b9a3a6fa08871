/*
 * Owns a web view and the objects that listen to it, from creation to close. Create builds the
 * view, puts it into the caller's container or a window of its own, and then attaches the
 * listeners. A close that goes through ends in Finish, which takes effect once: it silences the
 * listeners, tells the client, leaves the registry and drops the view. The flags close_started_,
 * ready_to_close_ and finished_ record how far a close has come. LoadInMainFrame holds a load back
 * while an engine error page is pending.
 */
#include "src/browser/browser_impl.h"

#include <algorithm>
#include <string>
#include <utility>

#include "include/base/thread_checks.h"
#include "include/cef_command_line.h"
#include "src/browser/audio_events.h"
#include "src/browser/browser_features.h"
#include "src/browser/browser_host_impl.h"
#include "src/browser/browser_registry.h"
#include "src/browser/dialog_events.h"
#include "src/browser/live_web_view_counter.h"
#include "src/browser/view_settings.h"
#include "src/browser/web_context.h"
#include "src/browser/web_view_events.h"
#include "src/browser/web_view_messages.h"
#include "src/glib/g_unique_ptr.h"
#include "src/views/native_window_ids.h"

namespace platform {

namespace {

// GTK sizes a window only once it is on screen, so the page of a hidden
// browser would lay out in a 0x0 viewport: text then wraps at every
// character and the web process can spend seconds on one long line. A
// hidden browser keeps its bounds, as on screen; showing the window later
// sizes it anew.
void AllocateHiddenWindow(GtkWidget* window, int width, int height) {
  GtkRequisition natural;
  gtk_widget_get_preferred_size(window, nullptr, &natural);
  // The natural size is a lower bound, taken for each side by itself: asked for 800x50 with a
  // natural size of 200x100, the window gets 800x100.
  GtkAllocation bounds = {0, 0, std::max(width, natural.width),
                          std::max(height, natural.height)};
  gtk_widget_size_allocate(window, &bounds);
}

}  // namespace

// static
CefRefPtr<BrowserImpl> BrowserImpl::Create(const CefWindowInfo& window_info,
                                           CefRefPtr<CefClient> client,
                                           const CefBrowserSettings& settings,
                                           CefRefPtr<BrowserImpl> opener) {
  REQUIRE_UI_THREAD();
  // A view cannot be made without the web context, so this stops before an identifier is used up.
  if (!WebContext::Get())
    return nullptr;
  CefRefPtr<BrowserImpl> browser =
      new BrowserImpl(NextBrowserIdentifier(), std::move(client));
  // Has to come first: the objects made below connect to web_view() in their constructors.
  browser->CreateView(settings, opener.get());
  // Before the view's first load, so that the engine applies the rules to
  // every request of its pages.
  WebContext::Get()->frame_guard().Attach(browser.get());
  browser->PlaceView(window_info);
  // First, so that its handlers are asked before the load events report.
  browser->features_ = std::make_unique<BrowserFeatures>(browser.get());
  browser->events_ = std::make_unique<WebViewEvents>(browser.get());
  browser->messages_ = std::make_unique<WebViewMessages>(browser.get());
  browser->dialog_events_ = std::make_unique<DialogEvents>(browser.get());
  browser->audio_events_ = std::make_unique<AudioEvents>(browser.get());
  browser->window_ids_ =
      std::make_unique<NativeWindowIds>(GTK_WIDGET(browser->web_view()));
  // Registered last, so a lookup by identifier finds a browser that has its view and all its
  // listeners.
  RegisterBrowser(browser);
  return browser;
}

BrowserImpl::BrowserImpl(int id, CefRefPtr<CefClient> client)
    : id_(id), client_(std::move(client)), frames_(this) {}

BrowserImpl::~BrowserImpl() = default;

void BrowserImpl::CreateView(const CefBrowserSettings& settings,
                             BrowserImpl* opener) {
  REQUIRE_UI_THREAD();
  WebContext* context = WebContext::Get();
  CefRefPtr<CefCommandLine> switches = CefCommandLine::GetGlobalCommandLine();
  GRefPtr<WebKitSettings> view_settings =
      CreateViewSettings(switches, context->settings(), settings);
  GRefPtr<WebKitWebsitePolicies> policies = CreateWebsitePolicies(switches);
  // A related view shares the web process and the web context of its opener, which is why no
  // context is passed in this branch. These properties can be set only during construction, hence
  // g_object_new with the whole list.
  if (opener) {
    // The number is kept instead of a reference, so a popup does not keep its opener alive.
    opener_id_ = opener->GetIdentifier();
    web_view_ = GRefPtr<WebKitWebView>::Adopt(WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "related-view", opener->web_view(), "settings",
        view_settings.get(), "website-policies", policies.get(), nullptr)));
  } else {
    web_view_ = GRefPtr<WebKitWebView>::Adopt(WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", context->context(), "settings",
        view_settings.get(), "website-policies", policies.get(), nullptr)));
  }
  LiveWebViewCounter::Track(web_view_.get());
  ApplyViewBackground(web_view_.get(), settings.background_color);
  close_signals_.push_back(GSignalConnection::Connect(
      web_view_.get(), "close", G_CALLBACK(&BrowserImpl::OnPageClose), this));
  // Connected before the view is placed, so that a destroy from any side, such as the parent
  // container going away, still ends the browser.
  close_signals_.push_back(GSignalConnection::Connect(
      web_view_.get(), "destroy", G_CALLBACK(&BrowserImpl::OnViewDestroy),
      this));
}

void BrowserImpl::PlaceView(const CefWindowInfo& window_info) {
  REQUIRE_UI_THREAD();
  GtkWidget* view = GTK_WIDGET(web_view_.get());
  // With a parent, own_window_ stays null: the bounds, title and hidden flag are not used, and the
  // surrounding window belongs to the caller.
  if (window_info.parent_widget) {
    gtk_container_add(GTK_CONTAINER(window_info.parent_widget), view);
    gtk_widget_show(view);
    return;
  }
  // GTK holds a reference of its own on a toplevel until it is destroyed. This second one keeps
  // the pointer valid beyond that, until Finish resets it.
  own_window_ = GRefPtr<GtkWidget>::Ref(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* window = GTK_WINDOW(own_window_.get());
  gtk_window_set_default_size(window, window_info.width, window_info.height);
  gtk_window_move(window, window_info.x, window_info.y);
  const std::string title = window_info.window_name.ToString();
  if (!title.empty())
    gtk_window_set_title(window, title.c_str());
  gtk_container_add(GTK_CONTAINER(window), view);
  close_signals_.push_back(GSignalConnection::Connect(
      window, "delete-event", G_CALLBACK(&BrowserImpl::OnWindowDelete), this));
  close_signals_.push_back(GSignalConnection::Connect(
      window, "destroy", G_CALLBACK(&BrowserImpl::OnWindowDestroy), this));
  // The view is shown even if the window stays hidden, because GTK gives no size to an invisible
  // child and the allocation below would not reach the page.
  gtk_widget_show(view);
  if (!window_info.hidden) {
    gtk_widget_show(own_window_.get());
    return;
  }
  AllocateHiddenWindow(own_window_.get(), window_info.width,
                       window_info.height);
}

void BrowserImpl::SendToPage(const ipc::MessageDef& message, GVariant* params) {
  REQUIRE_UI_THREAD();
  // Taken before the checks, so the early return releases the parameters as well.
  GRefPtr<GVariant> owned = GRefPtr<GVariant>::Ref(params);
  // Parameters that are null or do not have the type the message definition names are dropped
  // without any report, so the page side receives only the declared shape.
  if (finished_ || !owned ||
      !g_variant_is_of_type(owned.get(), G_VARIANT_TYPE(message.type))) {
    return;
  }
  // The message takes over a floating reference only; ours stays ours.
  webkit_web_view_send_message_to_page(
      web_view_.get(), webkit_user_message_new(message.name, owned.get()),
      nullptr, nullptr, nullptr);
}

void BrowserImpl::CloseBrowser(bool force_close) {
  REQUIRE_UI_THREAD();
  // The close can run through Finish before this method returns, and other references may go on
  // the way; this one keeps the object alive until then.
  CefRefPtr<BrowserImpl> keep(this);
  if (finished_ || ready_to_close_)
    return;
  close_started_ = true;
  // Force skips the page's say, not the client's: ContinueClose still asks DoClose.
  if (force_close) {
    ContinueClose();
    return;
  }
  // Runs the page's unload handlers; "close" follows when the page agrees
  // (at once when no web process runs).
  webkit_web_view_try_close(web_view_.get());
}

// The first call starts the close and gives true only if it finished at once. Later calls start
// nothing new and give true as soon as ready_to_close_ is set, which tells the caller that its
// window may go.
bool BrowserImpl::TryCloseBrowser() {
  REQUIRE_UI_THREAD();
  if (finished_ || ready_to_close_)
    return true;
  if (!close_started_)
    CloseBrowser(false);
  return finished_;
}

// Asks neither the page nor DoClose. Destroying the view normally runs Finish through the
// "destroy" signal; the explicit call covers the case where it did not, and otherwise returns at
// once.
void BrowserImpl::CloseNow() {
  REQUIRE_UI_THREAD();
  CefRefPtr<BrowserImpl> keep(this);
  if (finished_)
    return;
  // Set before the view goes, so that a close request arriving in the meantime is ignored.
  ready_to_close_ = true;
  DestroyView();
  Finish();
}

void BrowserImpl::ContinueClose() {
  REQUIRE_UI_THREAD();
  if (finished_ || ready_to_close_)
    return;
  // Set before the client is asked: if DoClose calls CloseBrowser itself, that call returns early
  // and the question is not put twice.
  ready_to_close_ = true;
  CefRefPtr<CefLifeSpanHandler> handler =
      client_ ? client_->GetLifeSpanHandler() : nullptr;
  if (handler && handler->DoClose(this))
    return;  // the client destroys the window itself; OnViewDestroy follows
  DestroyView();
}

void BrowserImpl::DestroyView() {
  REQUIRE_UI_THREAD();
  if (fullscreen_used_ && web_view_) {
    // Stands before the process is ended, so it is already true when the engine reports the end.
    ending_web_process_ = true;
    webkit_web_view_terminate_web_process(web_view_.get());
  }
  // Destroying the window destroys the view inside; either way the view's
  // "destroy" ends the browser.
  if (own_window_ && !own_window_destroyed_) {
    // Marked first because the view's "destroy" runs Finish inside the call below, and Finish
    // would otherwise destroy the same window a second time.
    own_window_destroyed_ = true;
    gtk_widget_destroy(own_window_.get());
    // By now Finish has reset web_view_, so the last line must not run after the window was
    // destroyed.
    return;
  }
  gtk_widget_destroy(GTK_WIDGET(web_view_.get()));
}

void BrowserImpl::Finish() {
  REQUIRE_UI_THREAD();
  if (finished_)
    return;
  // Set ahead of everything else: the steps below run foreign code, and a call that comes back
  // here must find the work already claimed.
  finished_ = true;
  // Disconnected, not deleted: a signal handler of theirs may be what
  // closed the browser.
  events_->Disconnect();
  messages_->Disconnect();
  dialog_events_->Disconnect();
  audio_events_->Disconnect();
  features_->Disconnect();
  window_ids_.reset();
  // From here the "destroy" signals no longer reach this object, so the window can be destroyed
  // below without entering Finish again.
  close_signals_.clear();
  frames_.Close();
  // The client may have destroyed only the view; the window goes with it.
  if (own_window_ && !own_window_destroyed_) {
    own_window_destroyed_ = true;
    gtk_widget_destroy(own_window_.get());
  }
  CefRefPtr<CefLifeSpanHandler> handler =
      client_ ? client_->GetLifeSpanHandler() : nullptr;
  // The client is told while IsValid still gives true and the identifier can still be looked up;
  // both end right after.
  if (handler)
    handler->OnBeforeClose(this);
  valid_.store(false);
  UnregisterBrowser(id_);
  // The application may hold the browser long after this; the destroyed
  // view and window must not live on with it.
  web_view_.reset();
  own_window_.reset();
}

// static
void BrowserImpl::OnPageClose(WebKitWebView*, gpointer self) {
  REQUIRE_UI_THREAD();
  // Holds a reference across the close, as the raw pointer alone would not keep the object alive
  // until ContinueClose returns.
  CefRefPtr<BrowserImpl> browser(static_cast<BrowserImpl*>(self));
  // A page may also close itself by script, so the close can begin here without CloseBrowser.
  browser->close_started_ = true;
  browser->ContinueClose();
}

// static
void BrowserImpl::OnViewDestroy(GtkWidget*, gpointer self) {
  REQUIRE_UI_THREAD();
  CefRefPtr<BrowserImpl> browser(static_cast<BrowserImpl*>(self));
  browser->Finish();
}

// static
gboolean BrowserImpl::OnWindowDelete(GtkWidget*, GdkEvent*, gpointer self) {
  REQUIRE_UI_THREAD();
  CefRefPtr<BrowserImpl> browser(static_cast<BrowserImpl*>(self));
  browser->CloseBrowser(false);
  // The browser destroys the window itself once the close went through.
  return TRUE;
}

// static
void BrowserImpl::OnWindowDestroy(GtkWidget*, gpointer self) {
  REQUIRE_UI_THREAD();
  // Only takes a note. GTK runs this handler before it destroys the window's children, so when the
  // view's own "destroy" leads to Finish, the flag already keeps it from destroying the window
  // again.
  static_cast<BrowserImpl*>(self)->own_window_destroyed_ = true;
}

bool BrowserImpl::IsValid() {
  // Reads an atomic and has no thread check, unlike most methods here. It turns false only after
  // OnBeforeClose has returned.
  return valid_.load();
}

CefRefPtr<CefBrowserHost> BrowserImpl::GetHost() {
  REQUIRE_UI_THREAD();
  return new BrowserHostImpl(this);
}

bool BrowserImpl::CanGoBack() {
  REQUIRE_UI_THREAD();
  // finished_ has to be tested first, since web_view_ is null after Finish. The other navigation
  // methods check it for the same reason.
  return !finished_ && webkit_web_view_can_go_back(web_view_.get());
}

void BrowserImpl::LoadInMainFrame(const std::string& engine_uri) {
  REQUIRE_UI_THREAD();
  if (engine_error_page_ != ErrorPage::kNone) {
    // There is one slot, and the latest request wins: if A and then B are asked for while the
    // error page is pending, only B is loaded afterwards.
    load_after_error_page_ = engine_uri;
    return;
  }
  // True just for the length of the engine call, so code that runs from inside it can tell a load
  // begun here from one the page began.
  starting_load_ = true;
  webkit_web_view_load_uri(web_view_.get(), engine_uri.c_str());
  starting_load_ = false;
}

void BrowserImpl::ShowEngineErrorPage(const char* uri, const char* message) {
  REQUIRE_UI_THREAD();
  // The message is shown as text: a "<" in it becomes "&lt;" instead of opening a tag. A null
  // message gives an empty body.
  GUniqueChars text(g_markup_escape_text(message ? message : "", -1));
  GUniqueChars html(
      g_strdup_printf("<html><body>%s</body></html>", text.get()));
  // Set before the load is requested, so that its start already finds kAsked. The state then goes
  // on to kLoading at the start and back to kNone at the end.
  engine_error_page_ = ErrorPage::kAsked;
  webkit_web_view_load_alternate_html(web_view_.get(), html.get(), uri,
                                      nullptr);
}

void BrowserImpl::OnMainFrameLoadStarted() {
  // Only a start that follows the request moves the state on; ordinary loads leave it at kNone.
  if (engine_error_page_ == ErrorPage::kAsked)
    engine_error_page_ = ErrorPage::kLoading;
}

void BrowserImpl::OnMainFrameLoadEnded() {
  // The failed load itself ends before the error page starts.
  if (engine_error_page_ != ErrorPage::kLoading)
    return;
  // Reset before the waiting load goes out, because LoadInMainFrame would otherwise put the
  // address straight back into the slot.
  engine_error_page_ = ErrorPage::kNone;
  if (finished_ || load_after_error_page_.empty())
    return;
  // The exchange empties the slot before the load begins, so the address is used once and a
  // request stored during the load is not wiped out.
  LoadInMainFrame(std::exchange(load_after_error_page_, std::string()));
}

void BrowserImpl::GoBack() {
  REQUIRE_UI_THREAD();
  if (finished_)
    return;
  starting_load_ = true;
  webkit_web_view_go_back(web_view_.get());
  starting_load_ = false;
}

bool BrowserImpl::CanGoForward() {
  REQUIRE_UI_THREAD();
  return !finished_ && webkit_web_view_can_go_forward(web_view_.get());
}

void BrowserImpl::GoForward() {
  REQUIRE_UI_THREAD();
  if (finished_)
    return;
  starting_load_ = true;
  webkit_web_view_go_forward(web_view_.get());
  starting_load_ = false;
}

bool BrowserImpl::IsLoading() {
  REQUIRE_UI_THREAD();
  return !finished_ && webkit_web_view_is_loading(web_view_.get());
}

void BrowserImpl::Reload() {
  REQUIRE_UI_THREAD();
  if (!finished_)
    webkit_web_view_reload(web_view_.get());
}

void BrowserImpl::ReloadIgnoreCache() {
  REQUIRE_UI_THREAD();
  if (!finished_)
    webkit_web_view_reload_bypass_cache(web_view_.get());
}

void BrowserImpl::StopLoad() {
  REQUIRE_UI_THREAD();
  if (!finished_)
    webkit_web_view_stop_loading(web_view_.get());
}

int BrowserImpl::GetIdentifier() {
  return id_;
}

bool BrowserImpl::IsSame(CefRefPtr<CefBrowser> that) {
  REQUIRE_UI_THREAD();
  // Compares identifiers, not pointers; a null browser is never the same.
  return that && that->GetIdentifier() == id_;
}

// Fixed before the browser is handed out, so any thread may ask.
bool BrowserImpl::IsPopup() {
  return opener_id_ != 0;
}

bool BrowserImpl::HasDocument() {
  REQUIRE_UI_THREAD();
  return frames_.HasDocument();
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() {
  REQUIRE_UI_THREAD();
  return frames_.Main().get();
}

CefRefPtr<CefFrame> BrowserImpl::GetFocusedFrame() {
  REQUIRE_UI_THREAD();
  return GetMainFrame();
}

CefRefPtr<CefFrame> BrowserImpl::GetFrameByIdentifier(
    const CefString& identifier) {
  REQUIRE_UI_THREAD();
  const std::string text = identifier.ToString();
  guint64 engine_id = 0;
  // Takes only decimal digits with a value from 1 up to the 64-bit maximum: "42" is looked up,
  // while "", "0", "-5" and "12x" give null.
  if (!g_ascii_string_to_unsigned(text.c_str(), 10, 1, G_MAXUINT64, &engine_id,
                                  nullptr)) {
    return nullptr;
  }
  return frames_.Find(engine_id).get();
}

CefRefPtr<CefFrame> BrowserImpl::GetFrameByName(const CefString& name) {
  REQUIRE_UI_THREAD();
  return frames_.FindByName(name.ToString()).get();
}

size_t BrowserImpl::GetFrameCount() {
  REQUIRE_UI_THREAD();
  return frames_.All().size();
}

void BrowserImpl::GetFrameIdentifiers(IdentifierList& identifiers) {
  REQUIRE_UI_THREAD();
  // The caller's list is replaced, not added to.
  identifiers.clear();
  for (const CefRefPtr<FrameImpl>& frame : frames_.All())
    identifiers.push_back(frame->GetIdentifier());
}

// Gives one entry per frame, empty and repeated names included, so the list is as long as
// GetFrameCount says.
void BrowserImpl::GetFrameNames(std::vector<CefString>& names) {
  REQUIRE_UI_THREAD();
  names.clear();
  for (const CefRefPtr<FrameImpl>& frame : frames_.All())
    names.push_back(frame->GetName());
}

}  // namespace platform
