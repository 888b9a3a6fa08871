// Configures a client handler's resource manager to serve the internal
// pages under "http://tests/" from the resource folder.
//
// Threading: SetupResourceManager from any thread (it re-posts itself to
// TID_IO); RequestUrlFilter on any thread.
#ifndef HANDLER_RESOURCE_MANAGER_SETUP_H_
#define HANDLER_RESOURCE_MANAGER_SETUP_H_

#include <string>

#include "include/wrapper/cef_resource_manager.h"
#include "util/resource_util.h"

namespace client {

void SetupResourceManager(CefRefPtr<CefResourceManager> resource_manager);

// "http://tests/name" (no "." in the last path component) becomes
// "http://tests/name.html", keeping a query or fragment; every other URL is
// returned unchanged.
std::string RequestUrlFilter(const std::string& url);

}  // namespace client

#endif  // HANDLER_RESOURCE_MANAGER_SETUP_H_
