/*
 * Listens on the web context, which announces the downloads of its views, and picks out those of
 * one browser. A matching download is either cancelled or passed to a DownloadJob, which then runs
 * without this object.
 */
#include "src/browser/download_events.h"

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/browser/download_job.h"
#include "src/browser/web_context.h"

namespace platform {

DownloadEvents::DownloadEvents(BrowserImpl* browser) : browser_(browser) {
  WebContext* context = WebContext::Get();
  // Without a context there is nothing to listen to, and the connection stays empty.
  if (!context)
    return;
  connection_ = GSignalConnection::Connect(
      context->context(), "download-started",
      G_CALLBACK(&DownloadEvents::OnDownloadStarted), this);
}

DownloadEvents::~DownloadEvents() = default;

// static
void DownloadEvents::OnDownloadStarted(WebKitWebContext*,
                                       WebKitDownload* download,
                                       gpointer self) {
  auto* events = static_cast<DownloadEvents*>(self);
  // Another view's download must be left untouched here, not cancelled: it is not this browser's
  // to decide.
  if (webkit_download_get_web_view(download) != events->browser_->web_view())
    return;
  // Holds the browser while client code runs.
  CefRefPtr<BrowserImpl> browser(events->browser_);
  CefRefPtr<CefClient> client = browser->client();
  CefRefPtr<CefDownloadHandler> handler =
      client ? client->GetDownloadHandler() : nullptr;
  if (!handler || !browser->IsValid()) {
    webkit_download_cancel(download);
    return;
  }
  DownloadJob::Start(browser.get(), handler, download);
}

}  // namespace platform
