#include "src/browser/certificate_error_callback.h"

#include <memory>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_client.h"
#include "include/cef_task.h"
#include "src/browser/browser_impl.h"
#include "src/browser/web_context.h"
#include "src/glib/g_unique_ptr.h"
#include "src/scheme/scheme_setup.h"

namespace platform {

CertificateErrorCallback::CertificateErrorCallback(
    CefRefPtr<BrowserImpl> browser,
    std::string uri,
    GTlsCertificate* certificate,
    cef_errorcode_t error)
    : browser_(std::move(browser)),
      uri_(std::move(uri)),
      certificate_(GRefPtr<GTlsCertificate>::Ref(certificate)),
      error_(error) {}

CertificateErrorCallback::~CertificateErrorCallback() = default;

void CertificateErrorCallback::Continue() {
  if (answered_.exchange(true))
    return;
  CefPostTask(TID_UI,
              base::BindOnce(&CertificateErrorCallback::ContinueOnUi, this));
}

void CertificateErrorCallback::Cancel() {
  if (answered_.exchange(true))
    return;
  CefPostTask(TID_UI,
              base::BindOnce(&CertificateErrorCallback::CancelOnUi, this));
}

void CertificateErrorCallback::ContinueOnUi() {
  WebContext* context = WebContext::Get();
  if (!browser_->IsValid() || !context)
    return;
  GUniquePtr<GUri> parsed(g_uri_parse(uri_.c_str(), G_URI_FLAGS_NONE, nullptr));
  const char* host = parsed ? g_uri_get_host(parsed.get()) : nullptr;
  if (!host)
    return;
  // The exception lasts for the session and covers only this certificate
  // on this host.
  webkit_web_context_allow_tls_certificate_for_host(context->context(),
                                                    certificate_.get(), host);
  // The engine hands the exception to its network process without an
  // answer, while the page's request goes there by way of the page's
  // process and may come first: it would fail on the certificate again.
  // A question that the network process answers, asked after the
  // exception on the same way, comes back once the exception is in place.
  webkit_website_data_manager_fetch(
      context->data_manager(), WEBKIT_WEBSITE_DATA_HSTS_CACHE, nullptr,
      &CertificateErrorCallback::OnExceptionInPlace,
      new CefRefPtr<CertificateErrorCallback>(this));
}

// static
void CertificateErrorCallback::OnExceptionInPlace(GObject* manager,
                                                  GAsyncResult* result,
                                                  gpointer data) {
  std::unique_ptr<CefRefPtr<CertificateErrorCallback>> self(
      static_cast<CefRefPtr<CertificateErrorCallback>*>(data));
  // Only the order matters, not what the store holds.
  GList* entries = webkit_website_data_manager_fetch_finish(
      WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
  g_list_free_full(entries,
                   reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
  if ((*self)->browser_->IsValid())
    (*self)->browser_->LoadInMainFrame((*self)->uri_);
}

void CertificateErrorCallback::CancelOnUi() {
  if (!browser_->IsValid())
    return;
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefLoadHandler> handler =
      client ? client->GetLoadHandler() : nullptr;
  if (!handler)
    return;
  handler->OnLoadError(browser_.get(), browser_->GetMainFrame(), error_,
                       "the server's certificate is not trusted",
                       ToDisplayUrl(uri_));
}

}  // namespace platform
