// Header maps of requests and responses: multimaps keyed by the name as
// given, looked up without regard to ASCII case, since HTTP header names are
// case-insensitive.
//
// Threading: plain functions on the caller's map; no shared state.
#ifndef PLATFORM_SRC_NET_HEADER_MAP_UTIL_H_
#define PLATFORM_SRC_NET_HEADER_MAP_UTIL_H_

#include <map>

#include "include/cef_string.h"

namespace platform::net {

using HeaderMultimap = std::multimap<CefString, CefString>;

bool HeaderNameEquals(const CefString& a, const CefString& b);

// The first value of |name|; empty when absent.
CefString FindHeader(const HeaderMultimap& headers, const CefString& name);

// Adds |name| = |value|. With |overwrite| every existing entry of that name
// is replaced by the new one; without it an existing entry is kept and the
// new value dropped.
void SetHeader(HeaderMultimap& headers,
               const CefString& name,
               const CefString& value,
               bool overwrite);

}  // namespace platform::net

#endif  // PLATFORM_SRC_NET_HEADER_MAP_UTIL_H_
