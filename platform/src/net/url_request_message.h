// Turns a CefRequest into a libsoup message: URL, method, headers and the
// bytes of its body (bytes elements as they are, file elements read from
// their files). Anything that could change the shape of the request on the
// wire (a method or header name that is not a token, a value with a line
// break) is refused instead of sent.
//
// Threading: any thread; the message is used on the thread of the session.
#ifndef PLATFORM_SRC_NET_URL_REQUEST_MESSAGE_H_
#define PLATFORM_SRC_NET_URL_REQUEST_MESSAGE_H_

#include <libsoup/soup.h>

#include <cstdint>
#include <string>

#include "include/cef_request.h"
#include "include/cef_urlrequest_types.h"
#include "src/glib/g_ref_ptr.h"

namespace platform::net {

struct BuiltMessage {
  GRefPtr<SoupMessage> message;  // null when |error| is set
  cef_errorcode_t error = ERR_NONE;
  int64_t body_size = -1;  // -1 when the request has no post data
};

BuiltMessage BuildSoupMessage(CefRefPtr<CefRequest> request);

// The concatenated bytes of |post_data|; false with |error| set when a file
// element cannot be read.
bool ReadPostDataBody(CefRefPtr<CefPostData> post_data,
                      std::string* body,
                      cef_errorcode_t* error);

// RFC 9110 token: what a method or a header name may consist of.
bool IsHttpToken(const std::string& text);

}  // namespace platform::net

#endif  // PLATFORM_SRC_NET_URL_REQUEST_MESSAGE_H_
