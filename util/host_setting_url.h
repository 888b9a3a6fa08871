// Host settings ("logUploadHost", "statisticsHost") may be written
// with a scheme ("http://127.0.0.1:8080") or as a bare host, optionally with
// a port ("log.example.com"). This turns either into the base URL that a
// request path follows.
//
// Threading: any thread.
#ifndef UTIL_HOST_SETTING_URL_H_
#define UTIL_HOST_SETTING_URL_H_

#include <string>

namespace client {

// |value| as given when it starts with a scheme ("<scheme>://"), else
// "https://" + |value|: what the client sends (user numbers, logs) never
// goes in the clear unless a setting asks for it. Blanks around the value
// and trailing '/' are dropped, so that a path starting with '/' can follow.
// Empty for a value that is empty or blank.
std::string HostSettingUrl(const std::string& value);

}  // namespace client

#endif  // UTIL_HOST_SETTING_URL_H_
