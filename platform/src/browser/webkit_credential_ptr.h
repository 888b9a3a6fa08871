// Owner of a WebKitCredential (a boxed type without reference counting).
//
// Threading: as the credential's user.
#ifndef PLATFORM_SRC_BROWSER_WEBKIT_CREDENTIAL_PTR_H_
#define PLATFORM_SRC_BROWSER_WEBKIT_CREDENTIAL_PTR_H_

#include <webkit2/webkit2.h>

#include <memory>

namespace platform {

struct WebKitCredentialDeleter {
  void operator()(WebKitCredential* credential) const {
    if (credential)
      webkit_credential_free(credential);
  }
};

using WebKitCredentialPtr =
    std::unique_ptr<WebKitCredential, WebKitCredentialDeleter>;

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_WEBKIT_CREDENTIAL_PTR_H_
