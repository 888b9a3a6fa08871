/*
 * Carries out operations on one frame: main-frame loads and editing commands go straight to the
 * view, while sub-frame loads, process messages and scripts for a reported frame travel to the web
 * process, addressed by engine id. Page operations take their browser from LiveBrowser(), so once
 * Invalidate() has run they do nothing. Separate locks guard the browser reference and the
 * document's URL and name, which lets some getters run off the UI thread.
 */
#include "src/browser/frame_impl.h"

#include <glib.h>

#include <string>
#include <utility>

#include "include/base/thread_checks.h"
#include "include/cef_urlrequest.h"
#include "src/browser/browser_impl.h"
#include "src/browser/process_message_impl.h"
#include "src/browser/script_observer.h"
#include "src/browser/shared_memory_region_impl.h"
#include "src/ipc/ipc_messages.h"
#include "src/ipc/value_variant.h"
#include "src/scheme/scheme_setup.h"

namespace platform {

FrameImpl::FrameImpl(CefRefPtr<BrowserImpl> browser,
                     uint64_t engine_id,
                     bool is_main)
    : browser_(std::move(browser)), engine_id_(engine_id), is_main_(is_main) {}

FrameImpl::~FrameImpl() = default;

void FrameImpl::SetDocument(const std::string& url, const std::string& name) {
  REQUIRE_UI_THREAD();
  std::lock_guard<std::mutex> hold(document_lock_);
  url_ = url;
  name_ = name;
}

std::string FrameImpl::reported_url() {
  std::lock_guard<std::mutex> hold(document_lock_);
  return url_;
}

void FrameImpl::Invalidate() {
  // Cleared first, so LiveBrowser() already refuses while the reference is being moved out.
  valid_.store(false);
  // Declared outside the locked block so the reference is released after the lock is free: it may
  // be the last one, and tearing down the browser under browser_lock_ could come back to this
  // frame and deadlock.
  CefRefPtr<BrowserImpl> browser;
  {
    std::lock_guard<std::mutex> hold(browser_lock_);
    browser = std::move(browser_);
  }
}

CefRefPtr<BrowserImpl> FrameImpl::LiveBrowser() {
  // The returned reference keeps the browser alive for the caller's whole operation, even if the
  // frame is invalidated during it.
  std::lock_guard<std::mutex> hold(browser_lock_);
  return valid_.load() ? browser_ : nullptr;
}

bool FrameImpl::IsValid() {
  return valid_.load();
}

// The six public editing calls end here; on an invalid frame they have no effect.
void FrameImpl::EditingCommand(const char* command) {
  REQUIRE_UI_THREAD();
  // The engine applies editing commands to the focused frame of the view.
  if (CefRefPtr<BrowserImpl> browser = LiveBrowser())
    webkit_web_view_execute_editing_command(browser->web_view(), command);
}

void FrameImpl::Undo() {
  REQUIRE_UI_THREAD();
  EditingCommand(WEBKIT_EDITING_COMMAND_UNDO);
}

void FrameImpl::Redo() {
  REQUIRE_UI_THREAD();
  EditingCommand(WEBKIT_EDITING_COMMAND_REDO);
}

void FrameImpl::Cut() {
  REQUIRE_UI_THREAD();
  EditingCommand(WEBKIT_EDITING_COMMAND_CUT);
}

void FrameImpl::Copy() {
  REQUIRE_UI_THREAD();
  EditingCommand(WEBKIT_EDITING_COMMAND_COPY);
}

void FrameImpl::Paste() {
  REQUIRE_UI_THREAD();
  EditingCommand(WEBKIT_EDITING_COMMAND_PASTE);
}

void FrameImpl::SelectAll() {
  REQUIRE_UI_THREAD();
  EditingCommand(WEBKIT_EDITING_COMMAND_SELECT_ALL);
}

void FrameImpl::LoadURL(const CefString& url) {
  REQUIRE_UI_THREAD();
  CefRefPtr<BrowserImpl> browser = LiveBrowser();
  if (!browser)
    return;
  const std::string target = url.ToString();
  if (is_main_) {
    browser->NoteMainFrameLoad();
    browser->LoadInMainFrame(ToInternalUrl(target));
    return;
  }
  // The extension rewrites "http://tests/" requests of sub-frames itself.
  browser->SendToPage(
      ipc::kLoadUrl,
      g_variant_new(ipc::kLoadUrl.type, static_cast<guint64>(engine_id()),
                    target.c_str()));
}

void FrameImpl::ExecuteJavaScript(const CefString& code,
                                  const CefString& script_url,
                                  int start_line) {
  REQUIRE_UI_THREAD();
  CefRefPtr<BrowserImpl> browser = LiveBrowser();
  if (!browser)
    return;
  // Told before the routes part, so the observer hears of scripts on either one.
  NotifyScriptObserver(this, code);
  const std::string text = code.ToString();
  const std::string source = script_url.ToString();
  if (engine_id() == 0) {
    // The web process has not reported the main frame yet; the view runs
    // the script in whatever document it has by then.
    webkit_web_view_evaluate_javascript(
        browser->web_view(), text.c_str(), static_cast<gssize>(text.size()),
        nullptr, source.empty() ? nullptr : source.c_str(), nullptr, nullptr,
        nullptr);
    return;
  }
  // g_variant_new() is variadic: each argument needs the exact width its format code expects,
  // hence the casts.
  browser->SendToPage(
      ipc::kExecuteJavaScript,
      g_variant_new(ipc::kExecuteJavaScript.type,
                    static_cast<guint64>(engine_id()), text.c_str(),
                    source.c_str(), static_cast<gint32>(start_line)));
}

bool FrameImpl::IsMain() {
  return is_main_;
}

bool FrameImpl::IsFocused() {
  REQUIRE_UI_THREAD();
  return is_main_ && IsValid();
}

CefString FrameImpl::GetName() {
  std::lock_guard<std::mutex> hold(document_lock_);
  return name_;
}

CefString FrameImpl::GetIdentifier() {
  const uint64_t id = engine_id();
  return id ? std::to_string(id) : std::string();
}

CefRefPtr<CefFrame> FrameImpl::GetParent() {
  REQUIRE_UI_THREAD();
  // The extension cannot see a frame's parent (the web-process API has no
  // such call), so every sub-frame is reported as a child of the main frame.
  if (is_main_)
    return nullptr;
  CefRefPtr<BrowserImpl> browser = LiveBrowser();
  return browser ? browser->GetMainFrame() : nullptr;
}

CefString FrameImpl::GetURL() {
  REQUIRE_UI_THREAD();
  CefRefPtr<BrowserImpl> browser = LiveBrowser();
  if (is_main_ && browser) {
    // The view's URI follows same-document navigations too (fragments,
    // history.pushState); it is the engine's, not the page's, value.
    const char* uri = webkit_web_view_get_uri(browser->web_view());
    // A view without a URI falls through to the last reported document URL, as sub-frames and
    // invalid frames do.
    if (uri && *uri)
      return ToDisplayUrl(uri);
  }
  return ToDisplayUrl(reported_url());
}

// Reads only the locked copy and never the view, which is what makes it usable off the UI thread.
CefString FrameImpl::GetCommittedURL() {
  return ToDisplayUrl(reported_url());
}

CefRefPtr<CefBrowser> FrameImpl::GetBrowser() {
  // No validity test is needed: Invalidate() empties browser_ under this same lock.
  std::lock_guard<std::mutex> hold(browser_lock_);
  return browser_.get();
}

CefRefPtr<CefURLRequest> FrameImpl::CreateURLRequest(
    CefRefPtr<CefRequest> request,
    CefRefPtr<CefURLRequestClient> client) {
  REQUIRE_UI_THREAD();
  if (!IsValid())
    return nullptr;
  return CefURLRequest::Create(request, client, nullptr);
}

void FrameImpl::SendProcessMessage(CefProcessId target_process,
                                   CefRefPtr<CefProcessMessage> message) {
  REQUIRE_UI_THREAD();
  CefRefPtr<BrowserImpl> browser = LiveBrowser();
  // Without an engine id the web process has no frame to deliver to, so the message is dropped
  // silently.
  if (target_process != PID_RENDERER || !message || !browser ||
      engine_id() == 0) {
    return;
  }
  const std::string name = message->GetName().ToString();
  CefRefPtr<CefSharedMemoryRegion> region = message->GetSharedMemoryRegion();
  const bool shared = region != nullptr;
  // The payload is either the region's bytes, copied into a byte array so the region need not
  // outlive the send, or the argument list as a variant. The shared flag in the message tells the
  // receiver which form it holds.
  GRefPtr<GVariant> payload =
      shared ? GRefPtr<GVariant>::Adopt(g_variant_new_fixed_array(
                   G_VARIANT_TYPE_BYTE, region->Memory(), region->Size(), 1))
             : ipc::ListToVariant(message->GetArgumentList());
  if (!payload)
    return;
  // "v" in the format boxes |payload| (which keeps its own reference).
  browser->SendToPage(
      ipc::kProcessMessageToRenderer,
      g_variant_new(ipc::kProcessMessageToRenderer.type,
                    static_cast<guint64>(engine_id()), name.c_str(),
                    static_cast<gboolean>(shared), payload.get()));
}

}  // namespace platform
