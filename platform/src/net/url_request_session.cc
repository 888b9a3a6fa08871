/*
 * Hands out a borrowed pointer to a session owned by a function-local static, so callers must not
 * release it.
 */
#include "src/net/url_request_session.h"

#include <string>

#include "include/cef_command_line.h"
#include "src/glib/g_ref_ptr.h"

namespace platform::net {
namespace {

GRefPtr<SoupSession> NewSession() {
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  const std::string user_agent =
      command_line ? command_line->GetSwitchValue("user-agent").ToString()
                   : std::string();
  // A missing command line and a missing or empty switch both end here, with the session's
  // user-agent property left at its default.
  if (user_agent.empty())
    return GRefPtr<SoupSession>::Adopt(soup_session_new());
  return GRefPtr<SoupSession>::Adopt(
      soup_session_new_with_options("user-agent", user_agent.c_str(), nullptr));
}

}  // namespace

SoupSession* SharedUrlRequestSession() {
  // Lives for the process: requests still running at exit end with it.
  static GRefPtr<SoupSession> session = NewSession();
  return session.get();
}

}  // namespace platform::net
