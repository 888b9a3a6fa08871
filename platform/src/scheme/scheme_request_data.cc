/*
 * Turns an engine request into the platform's own request record: URL, method, headers, referrer,
 * and a resource type guessed from the URL's ending. IsMainFrameRequest supplies the main frame
 * flag, which the caller passes on and which decides both the resource type and the transition
 * type.
 */
#include "src/scheme/scheme_request_data.h"

#include <libsoup/soup.h>

#include <array>
#include <string_view>
#include <utility>

#include "src/scheme/scheme_setup.h"
#include "src/wrapper/resource_manager_path.h"

namespace platform {

namespace {

struct ExtensionType {
  std::string_view extension;
  cef_resource_type_t type;
};

// Each extension includes its dot, so "a.mjs" does not match ".js" and at most one entry fits a
// path. The comparison is case-sensitive: "A.PNG" matches nothing here.
constexpr std::array<ExtensionType, 14> kExtensionTypes = {{
    {".css", RT_STYLESHEET},
    {".js", RT_SCRIPT},
    {".mjs", RT_SCRIPT},
    {".png", RT_IMAGE},
    {".jpg", RT_IMAGE},
    {".jpeg", RT_IMAGE},
    {".gif", RT_IMAGE},
    {".svg", RT_IMAGE},
    {".webp", RT_IMAGE},
    {".ico", RT_FAVICON},
    {".woff", RT_FONT_RESOURCE},
    {".woff2", RT_FONT_RESOURCE},
    {".ttf", RT_FONT_RESOURCE},
    {".mp4", RT_MEDIA},
}};

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The header map is a multimap, so emplace keeps a repeated header name as separate entries.
void AddHeader(const char* name, const char* value, gpointer data) {
  static_cast<CefRequest::HeaderMap*>(data)->emplace(name, value);
}

}  // namespace

bool IsMainFrameRequest(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* view_uri = view ? webkit_web_view_get_uri(view) : nullptr;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!view_uri || !uri)
    return false;
  // Either address may be in the internal or the display form, so both are brought to the display
  // form before they are compared.
  return ToDisplayUrl(view_uri) == ToDisplayUrl(uri);
}

cef_resource_type_t GuessResourceType(const std::string& url, bool main_frame) {
  if (main_frame)
    return RT_MAIN_FRAME;
  // A query would hide the extension: "app.js?v=2" has to be cut to "app.js" before the ".js"
  // entry can match.
  const std::string path = resource_path::StripQueryAndFragment(url);
  for (const ExtensionType& entry : kExtensionTypes) {
    if (EndsWith(path, entry.extension))
      return entry.type;
  }
  return RT_SUB_RESOURCE;
}

EngineRequestData RequestDataFromWebKit(WebKitURISchemeRequest* request,
                                        const std::string& url,
                                        bool main_frame) {
  EngineRequestData data;
  data.url = url;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A null method is not copied into the string; it counts as a GET.
  data.method = method ? method : "GET";
  if (SoupMessageHeaders* headers =
          webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(headers, AddHeader, &data.headers);
    if (const char* referrer =
            soup_message_headers_get_one(headers, "Referer")) {
      // Internal pages refer as the address the system knows them by.
      data.referrer_url = ToDisplayUrl(referrer);
    }
  }
  // The engine sends no Referer to custom schemes, and the page at the top
  // of the view is not necessarily the frame that asks: the referrer stays
  // empty rather than name the wrong page.
  data.resource_type = GuessResourceType(url, main_frame);
  data.transition_type = main_frame ? TT_EXPLICIT : TT_LINK;
  return data;
}

}  // namespace platform
