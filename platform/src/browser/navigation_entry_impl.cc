/*
 * Copies what a web view knows about its current page into an immutable entry. ForVisiblePage does
 * all the reading, with helpers for the response status, original address and TLS state, and the
 * getters then return the stored values. Nothing refers back to the view, so later navigations
 * don't alter an entry.
 */
#include "src/browser/navigation_entry_impl.h"

#include "src/browser/cert_status_mapping.h"
#include "src/browser/ssl_status_impl.h"
#include "src/browser/x509_certificate_impl.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

// Gives 0 when the view has no main resource or that resource has no response yet.
int MainResourceStatus(WebKitWebView* view) {
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  WebKitURIResponse* response =
      resource ? webkit_web_resource_get_response(resource) : nullptr;
  return response
             ? static_cast<int>(webkit_uri_response_get_status_code(response))
             : 0;
}

// Prefers the address the current history item was first requested with, which differs from the
// final one after a redirect; without it, |fallback| is returned.
std::string OriginalUrl(WebKitWebView* view, const std::string& fallback) {
  WebKitBackForwardListItem* item = webkit_back_forward_list_get_current_item(
      webkit_web_view_get_back_forward_list(view));
  const char* original =
      item ? webkit_back_forward_list_item_get_original_uri(item) : nullptr;
  return original ? ToDisplayUrl(original) : fallback;
}

// Only pages that came over TLS have a status.
CefRefPtr<CefSSLStatus> SslStatusOf(WebKitWebView* view) {
  GTlsCertificate* certificate = nullptr;
  GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);
  // False means the page did not come over TLS. Certificate errors don't make it fail; they arrive
  // in |errors| and end up in the status.
  if (!webkit_web_view_get_tls_info(view, &certificate, &errors) ||
      !certificate) {
    return nullptr;
  }
  return new SslStatusImpl(CertStatusFromTlsFlags(errors),
                           X509CertificateImpl::FromTls(certificate));
}

}  // namespace

// static
CefRefPtr<NavigationEntryImpl> NavigationEntryImpl::ForVisiblePage(
    WebKitWebView* view) {
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  // Covers a null view, a view without an address and an empty address alike.
  if (!uri || !*uri)
    return nullptr;
  // The view names a page as soon as its load starts; it has an entry of
  // its history only once the page has committed.
  if (!webkit_back_forward_list_get_current_item(
          webkit_web_view_get_back_forward_list(view))) {
    return nullptr;
  }
  CefRefPtr<NavigationEntryImpl> entry = new NavigationEntryImpl();
  entry->url_ = ToDisplayUrl(uri);
  // Needs url_ to be set already, since that is the fallback.
  entry->original_url_ = OriginalUrl(view, entry->url_);
  const char* title = webkit_web_view_get_title(view);
  // A page may have no title, and a std::string must not be assigned from null.
  entry->title_ = title ? title : "";
  entry->status_code_ = MainResourceStatus(view);
  entry->ssl_status_ = SslStatusOf(view);
  return entry;
}

NavigationEntryImpl::~NavigationEntryImpl() = default;

bool NavigationEntryImpl::IsValid() {
  // Constant, because ForVisiblePage returns null instead of an entry without a page.
  return true;
}

CefString NavigationEntryImpl::GetURL() {
  return url_;
}

CefString NavigationEntryImpl::GetDisplayURL() {
  return url_;
}

CefString NavigationEntryImpl::GetOriginalURL() {
  return original_url_;
}

CefString NavigationEntryImpl::GetTitle() {
  return title_;
}

int NavigationEntryImpl::GetHTTPStatusCode() {
  return status_code_;
}

CefRefPtr<CefSSLStatus> NavigationEntryImpl::GetSSLStatus() {
  return ssl_status_;
}

}  // namespace platform
