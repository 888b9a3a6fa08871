/*
 * Builds the read-only CefRequest that describes a main frame navigation, copying the address,
 * method and headers out of WebKit's request.
 */
#include "src/browser/navigation_request.h"

#include <libsoup/soup.h>

#include "src/net/cef_request_impl.h"
#include "src/scheme/scheme_setup.h"

namespace platform {

CefRefPtr<CefRequest> NavigationRequest(WebKitURIRequest* request,
                                        cef_transition_type_t transition) {
  EngineRequestData data;
  data.resource_type = RT_MAIN_FRAME;
  data.transition_type = transition;
  // Without an engine request the result is still not null; it carries just the resource type and
  // the transition.
  if (!request)
    return CefRequestImpl::CreateReadOnly(data);
  const char* uri = webkit_uri_request_get_uri(request);
  // A null address or method becomes an empty string, as neither is passed on as null.
  data.url = ToDisplayUrl(uri ? uri : "");
  const char* method = webkit_uri_request_get_http_method(request);
  data.method = method ? method : "";
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  // Headers can be absent, in which case data.headers is left as it was made.
  if (headers) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value))
      data.headers.emplace(name, value);
  }
  return CefRequestImpl::CreateReadOnly(data);
}

}  // namespace platform
