// The answer to one OnCertificateError: Continue trusts the server's
// certificate for its host and loads the page again once the engine's
// network process holds that exception, Cancel reports the failed load. Only
// the first answer counts; a callback dropped without an answer leaves the load
// failed without a report.
//
// Threading: Continue and Cancel may be called on any thread; the work runs
// on the UI thread.
#ifndef PLATFORM_SRC_BROWSER_CERTIFICATE_ERROR_CALLBACK_H_
#define PLATFORM_SRC_BROWSER_CERTIFICATE_ERROR_CALLBACK_H_

#include <gio/gio.h>

#include <atomic>
#include <string>

#include "include/cef_callback.h"
#include "include/cef_urlrequest_types.h"
#include "src/glib/g_ref_ptr.h"

namespace platform {

class BrowserImpl;

class CertificateErrorCallback : public CefCallback {
 public:
  // |uri| is the engine's address of the failed load.
  CertificateErrorCallback(CefRefPtr<BrowserImpl> browser,
                           std::string uri,
                           GTlsCertificate* certificate,
                           cef_errorcode_t error);
  CertificateErrorCallback(const CertificateErrorCallback&) = delete;
  CertificateErrorCallback& operator=(const CertificateErrorCallback&) = delete;

  // Makes later answers do nothing (the handler declined to answer).
  void Disable() { answered_.store(true); }

  void Continue() override;
  void Cancel() override;

 private:
  ~CertificateErrorCallback() override;

  void ContinueOnUi();
  void CancelOnUi();
  // Reloads the page once the engine's network process has the exception.
  static void OnExceptionInPlace(GObject* manager,
                                 GAsyncResult* result,
                                 gpointer data);

  const CefRefPtr<BrowserImpl> browser_;
  const std::string uri_;
  const GRefPtr<GTlsCertificate> certificate_;
  const cef_errorcode_t error_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(CertificateErrorCallback);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CERTIFICATE_ERROR_CALLBACK_H_
