// The entry point the web process calls when it loads the module.
#include <webkit2/webkit-web-extension.h>

#include "web_extension/extension_host.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension,
    const GVariant* user_data) {
  // WebKit passes the data as const but still owns it; it is only read.
  web_extension::ExtensionHost::Start(extension,
                                      const_cast<GVariant*>(user_data));
}
