// Which addresses go to the network (and so fail while a browser is
// offline): http, https, ws and wss. Internal pages have been rewritten to
// their own scheme before this is asked, so they never count.
//
// Shared by the browser process and the web-process extension.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_IPC_NETWORK_URL_H_
#define PLATFORM_SRC_IPC_NETWORK_URL_H_

#include <string_view>

namespace ipc {

inline bool IsNetworkUrl(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos)
    return false;
  std::string_view scheme = url.substr(0, colon);
  auto same = [scheme](std::string_view name) {
    if (scheme.size() != name.size())
      return false;
    for (size_t i = 0; i < name.size(); ++i) {
      char c = scheme[i];
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
      if (c != name[i])
        return false;
    }
    return true;
  };
  return same("http") || same("https") || same("ws") || same("wss");
}

}  // namespace ipc

#endif  // PLATFORM_SRC_IPC_NETWORK_URL_H_
