// Asks the client's request handler about server certificates that failed
// verification (OnCertificateError), before the browser's load events
// report the failure: a handler that takes the question stops that report
// until it answers.
//
// Threading: UI thread; the handler is called there, from the signal.
#ifndef PLATFORM_SRC_BROWSER_CERTIFICATE_EVENTS_H_
#define PLATFORM_SRC_BROWSER_CERTIFICATE_EVENTS_H_

#include <webkit2/webkit2.h>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class CertificateEvents {
 public:
  // |browser| owns this object and outlives it. Must be made before the
  // browser's load events, so that it is asked first.
  explicit CertificateEvents(BrowserImpl* browser);
  CertificateEvents(const CertificateEvents&) = delete;
  CertificateEvents& operator=(const CertificateEvents&) = delete;
  ~CertificateEvents();

  void Disconnect() { connection_ = GSignalConnection(); }

 private:
  // True when the handler took the question.
  bool Ask(const char* uri,
           GTlsCertificate* certificate,
           GTlsCertificateFlags errors);

  static gboolean OnTlsErrors(WebKitWebView*,
                              gchar* uri,
                              GTlsCertificate* certificate,
                              GTlsCertificateFlags errors,
                              gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection connection_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CERTIFICATE_EVENTS_H_
