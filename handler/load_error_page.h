// The client's own error page for a frame that failed to load: a generated
// HTML page with a message for the network error code and a button that
// clears the browser cache, delivered as a data: URL.
//
// Threading: LoadErrorPage on the UI thread; the rest on any thread.
#ifndef HANDLER_LOAD_ERROR_PAGE_H_
#define HANDLER_LOAD_ERROR_PAGE_H_

#include <string>
#include <string_view>

#include "include/cef_frame.h"
#include "include/cef_urlrequest_types.h"

namespace client {

// The internal pages that replace a failed load.
inline constexpr char kSolvendaErrorUrl[] = "http://tests/SolvendaError";
inline constexpr char kSystemTimeErrorUrl[] = "http://tests/SystemTimeError";

// The fixed start of the page, up to the opening of the failed URL's link.
std::string_view ErrorPageHead();
// The message for |error_code|; "UNKNOWN" for a code without one.
std::string_view ErrorMessageForCode(int error_code);
// The whole page; |other_info| is appended on its own line when not empty.
std::string BuildErrorPage(const std::string& failed_url,
                           int error_code,
                           const std::string& other_info);
// Loads the error page into |frame|, or the system-time page for a
// certificate whose dates do not match the clock.
void LoadErrorPage(CefRefPtr<CefFrame> frame,
                   const std::string& failed_url,
                   cef_errorcode_t error_code,
                   const std::string& other_info);
// "data:<mime_type>;base64,<data in Base64>", percent-encoded.
std::string GetDataURI(const std::string& data, const std::string& mime_type);

}  // namespace client

#endif  // HANDLER_LOAD_ERROR_PAGE_H_
