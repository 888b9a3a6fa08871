// CefURLRequest over the process's libsoup session.
//
// One request: the message is built from a read-only snapshot of the
// CefRequest, sent asynchronously, and its body read in chunks; the client
// hears of it through CefURLRequestClient and finally OnRequestComplete,
// exactly once. The request holds a reference to itself from start to
// completion, so dropping every other reference early is safe.
//
// Threading: created on the UI thread (anywhere else it fails at once);
// all client callbacks and libsoup callbacks run on the UI thread. Cancel
// may be called from any thread; the getters belong to the UI thread.
#ifndef PLATFORM_SRC_NET_URL_REQUEST_IMPL_H_
#define PLATFORM_SRC_NET_URL_REQUEST_IMPL_H_

#include <libsoup/soup.h>

#include <atomic>
#include <cstdint>

#include "include/cef_urlrequest.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"

class URLRequestImpl : public CefURLRequest {
 public:
  URLRequestImpl(CefRefPtr<CefRequest> request,
                 CefRefPtr<CefURLRequestClient> client);
  URLRequestImpl(const URLRequestImpl&) = delete;
  URLRequestImpl& operator=(const URLRequestImpl&) = delete;

  // Sends the request, or arranges for it to fail (status and error set
  // now, OnRequestComplete posted).
  void Start();

  CefRefPtr<CefRequest> GetRequest() override;
  CefRefPtr<CefURLRequestClient> GetClient() override;
  cef_urlrequest_status_t GetRequestStatus() override;
  cef_errorcode_t GetRequestError() override;
  CefRefPtr<CefResponse> GetResponse() override;
  bool ResponseWasCached() override;
  void Cancel() override;

 private:
  ~URLRequestImpl() override;

  // Sets the final status now and posts OnRequestComplete.
  void FailSoon(cef_errorcode_t error);
  // A message for the request; null with |error| set when it cannot be sent.
  GRefPtr<SoupMessage> BuildMessage(cef_errorcode_t* error);
  void Send(GRefPtr<SoupMessage> message);

  static void OnSent(GObject* source, GAsyncResult* result, gpointer data);
  static void OnRead(GObject* source, GAsyncResult* result, gpointer data);
  static gboolean OnAuthenticate(SoupMessage* message,
                                 SoupAuth* auth,
                                 gboolean retrying,
                                 gpointer data);
  static void OnNetworkEvent(SoupMessage* message,
                             GSocketClientEvent event,
                             GIOStream* connection,
                             gpointer data);

  void TakeResponse();
  void ReadNext();
  void DeliverChunk(GBytes* chunk);
  void Fail(const GError* error);
  void Complete(cef_urlrequest_status_t status, cef_errorcode_t error);
  void NotifyComplete();
  void CancelOnUiThread();

  const CefRefPtr<CefRequest> request_;
  const CefRefPtr<CefURLRequestClient> client_;
  // Held from Start() until OnRequestComplete has run.
  CefRefPtr<URLRequestImpl> self_;
  CefRefPtr<CefResponse> response_;
  std::atomic<cef_urlrequest_status_t> status_{UR_IO_PENDING};
  std::atomic<cef_errorcode_t> error_{ERR_NONE};
  bool canceled_ = false;
  bool connected_ = false;
  int64_t upload_size_ = -1;  // -1: no body
  int64_t received_ = 0;
  int64_t expected_ = -1;

  GRefPtr<GCancellable> cancellable_;
  GRefPtr<SoupMessage> message_;
  GRefPtr<GInputStream> body_;
  GSignalConnection authenticate_;
  GSignalConnection network_event_;

  IMPLEMENT_REFCOUNTING(URLRequestImpl);
};

#endif  // PLATFORM_SRC_NET_URL_REQUEST_IMPL_H_
