/*
 * Sorts each "authenticate" signal by its scheme into one of three paths: a client certificate
 * question, a plain cancel, or a credentials question. Both questions wrap the request in a
 * callback object and offer it to the client's request handler; when no handler takes it, the same
 * callback gives the fallback answer. The handler is looked up anew for each challenge.
 */
#include "src/browser/authentication_events.h"

#include <memory>
#include <utility>
#include <vector>

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/browser/client_certificate_callback.h"
#include "src/browser/client_certificate_store.h"
#include "src/browser/web_auth_callback.h"

namespace platform {

namespace {

struct SecurityOriginDeleter {
  // WebKit hands the origin over with a reference that the caller must release.
  void operator()(WebKitSecurityOrigin* origin) const {
    if (origin)
      webkit_security_origin_unref(origin);
  }
};

// "scheme://host[:port]/" of the resource that is challenged.
std::string OriginUrl(WebKitAuthenticationRequest* request) {
  std::unique_ptr<WebKitSecurityOrigin, SecurityOriginDeleter> origin(
      webkit_authentication_request_get_security_origin(request));
  if (!origin)
    return std::string();
  const char* protocol = webkit_security_origin_get_protocol(origin.get());
  const char* host = webkit_security_origin_get_host(origin.get());
  if (!protocol || !host)
    return std::string();
  std::string url = std::string(protocol) + "://" + host;
  const guint16 port = webkit_security_origin_get_port(origin.get());
  if (port != 0)
    url += ":" + std::to_string(port);
  return url + "/";
}

// A std::string must not be built from a null pointer, so a missing host or realm becomes an empty
// string.
std::string OrEmpty(const char* text) {
  return text ? text : std::string();
}

}  // namespace

std::string AuthSchemeName(WebKitAuthenticationScheme scheme) {
  switch (scheme) {
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC:
      return "basic";
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST:
      return "digest";
    case WEBKIT_AUTHENTICATION_SCHEME_NTLM:
      return "ntlm";
    case WEBKIT_AUTHENTICATION_SCHEME_NEGOTIATE:
      return "negotiate";
    default:
      return std::string();
  }
}

AuthenticationEvents::AuthenticationEvents(BrowserImpl* browser)
    : browser_(browser),
      connection_(GSignalConnection::Connect(
          browser->web_view(),
          "authenticate",
          G_CALLBACK(&AuthenticationEvents::OnAuthenticate),
          this)) {}

AuthenticationEvents::~AuthenticationEvents() = default;

// Null when there is no client or the client has no request handler; both callers treat that like
// a handler that declined.
CefRefPtr<CefRequestHandler> AuthenticationEvents::Handler() const {
  CefRefPtr<CefClient> client = browser_->client();
  return client ? client->GetRequestHandler() : nullptr;
}

void AuthenticationEvents::AskCredentials(
    WebKitAuthenticationRequest* request) {
  // Made before it is known whether a handler exists, because the fallback cancel goes through it
  // too.
  CefRefPtr<WebAuthCallback> callback = WebAuthCallback::ForRequest(request);
  CefRefPtr<CefRequestHandler> handler = Handler();
  const bool taken =
      handler &&
      handler->GetAuthCredentials(
          browser_, OriginUrl(request),
          webkit_authentication_request_is_for_proxy(request),
          OrEmpty(webkit_authentication_request_get_host(request)),
          webkit_authentication_request_get_port(request),
          OrEmpty(webkit_authentication_request_get_realm(request)),
          AuthSchemeName(webkit_authentication_request_get_scheme(request)),
          callback.get());
  if (!taken)
    callback->Cancel();
}

void AuthenticationEvents::AskClientCertificate(
    WebKitAuthenticationRequest* request) {
  std::vector<ClientCertificate> candidates =
      ClientCertificateStore::Load(ClientCertificateStore::DefaultFolder());
  CefRequestHandler::X509CertificateList certificates;
  // The handler is shown only the x509 objects. This list has to be filled before the candidates
  // move into the callback below.
  for (const ClientCertificate& candidate : candidates)
    certificates.push_back(candidate.x509);
  CefRefPtr<ClientCertificateCallback> callback =
      ClientCertificateCallback::ForRequest(request, std::move(candidates));
  CefRefPtr<CefRequestHandler> handler = Handler();
  const bool taken =
      handler &&
      handler->OnSelectClientCertificate(
          browser_, webkit_authentication_request_is_for_proxy(request),
          OrEmpty(webkit_authentication_request_get_host(request)),
          webkit_authentication_request_get_port(request), certificates,
          callback.get());
  // Without a decision from the handler the first loaded certificate is used; an empty list
  // selects null, which means no certificate.
  if (!taken)
    callback->Select(certificates.empty() ? nullptr : certificates.front());
}

// static
gboolean AuthenticationEvents::OnAuthenticate(
    WebKitWebView*,
    WebKitAuthenticationRequest* request,
    gpointer self) {
  auto* events = static_cast<AuthenticationEvents*>(self);
  // The handler may close the browser, which owns this object; the reference keeps both alive
  // until the switch is done.
  CefRefPtr<BrowserImpl> keep(events->browser_);
  switch (webkit_authentication_request_get_scheme(request)) {
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_REQUESTED:
      events->AskClientCertificate(request);
      break;
    case WEBKIT_AUTHENTICATION_SCHEME_CLIENT_CERTIFICATE_PIN_REQUESTED:
    case WEBKIT_AUTHENTICATION_SCHEME_SERVER_TRUST_EVALUATION_REQUESTED:
      webkit_authentication_request_cancel(request);
      break;
    default:
      events->AskCredentials(request);
      break;
  }
  // TRUE tells WebKit that the request is taken care of, also when the answer comes later through
  // a callback; FALSE would start the engine's default handling.
  return TRUE;
}

}  // namespace platform
