/*
 * Carries one request to its final client callback as a chain of asynchronous libsoup and GIO
 * steps. Start builds the message and Send hands it to the shared session; OnSent records the
 * response, then ReadNext and OnRead alternate, one chunk at a time, until the body ends or a step
 * fails. Failures before Send go through FailSoon and later endings through Complete; both finish
 * in NotifyComplete. The callbacks get a bare pointer to the object, which self_ keeps alive until
 * then. Cancelling sets a flag and triggers the cancellable, and the next step of the chain
 * reports it.
 */
#include "src/net/url_request_impl.h"

#include <string>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "src/glib/g_error_holder.h"
#include "src/glib/g_unique_ptr.h"
#include "src/net/auth_callback_impl.h"
#include "src/net/cef_request_impl.h"
#include "src/net/cef_response_impl.h"
#include "src/net/net_error_mapping.h"
#include "src/net/url_request_message.h"
#include "src/net/url_request_session.h"

namespace {

// Large enough to keep the number of callbacks low for big bodies, small
// enough that a client sees progress.
constexpr gsize kReadChunkSize = 64 * 1024;

struct HashTableDestroyer {
  void operator()(GHashTable* table) const { g_hash_table_destroy(table); }
};

void CopyHeaders(SoupMessageHeaders* headers, CefResponse::HeaderMap* out) {
  soup_message_headers_foreach(
      headers,
      [](const char* name, const char* value, gpointer data) {
        // The map is a multimap, so a header sent several times, such as Set-Cookie, keeps an
        // entry for each.
        static_cast<CefResponse::HeaderMap*>(data)->emplace(name, value);
      },
      out);
}

void SetContentType(SoupMessageHeaders* headers, CefResponse* response) {
  GHashTable* raw_params = nullptr;
  // The returned string belongs to the headers, while the parameter table is the caller's to free,
  // hence the owner below.
  const char* mime_type =
      soup_message_headers_get_content_type(headers, &raw_params);
  std::unique_ptr<GHashTable, HashTableDestroyer> params(raw_params);
  if (!mime_type)
    return;
  response->SetMimeType(mime_type);
  const char* charset = params ? static_cast<const char*>(g_hash_table_lookup(
                                     params.get(), "charset"))
                               : nullptr;
  if (charset)
    response->SetCharset(charset);
}

// The length of the body the client gets, when known: libsoup inflates a
// compressed body, whose length on the wire then says nothing about it.
int64_t ContentLength(SoupMessageHeaders* headers) {
  // Chunked bodies and bodies that end with the connection announce no length, so they give -1, as
  // a gzip body does below.
  if (soup_message_headers_get_encoding(headers) !=
      SOUP_ENCODING_CONTENT_LENGTH)
    return -1;
  const char* coding =
      soup_message_headers_get_one(headers, "Content-Encoding");
  if (coding && g_ascii_strcasecmp(coding, "identity") != 0)
    return -1;
  return static_cast<int64_t>(soup_message_headers_get_content_length(headers));
}

// "host:port" as libsoup names an auth's authority; the port is the last
// colon's, so an IPv6 host keeps its colons.
void SplitAuthority(const char* authority, std::string* host, int* port) {
  // "proxy:8080" gives host "proxy" and port 8080; a null authority gives an empty host and port
  // 0.
  const std::string text = authority ? authority : "";
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    *host = text;
    *port = 0;
    return;
  }
  *host = text.substr(0, colon);
  *port =
      static_cast<int>(g_ascii_strtoll(text.c_str() + colon + 1, nullptr, 10));
}

}  // namespace

// static
CefRefPtr<CefURLRequest> CefURLRequest::Create(
    CefRefPtr<CefRequest> request,
    CefRefPtr<CefURLRequestClient> client,
    void* request_context) {
  if (!request || !client)
    return nullptr;
  CefRefPtr<URLRequestImpl> url_request = new URLRequestImpl(request, client);
  url_request->Start();
  return url_request;
}

URLRequestImpl::URLRequestImpl(CefRefPtr<CefRequest> request,
                               CefRefPtr<CefURLRequestClient> client)
    : request_(CefRequestImpl::CopyReadOnly(request)), client_(client) {}

URLRequestImpl::~URLRequestImpl() = default;

void URLRequestImpl::Start() {
  // Set before anything can fail: NotifyComplete does nothing while self_ is empty, so FailSoon
  // would never reach the client.
  self_ = this;
  // libsoup's session belongs to the UI thread's main context.
  if (!CefCurrentlyOn(TID_UI)) {
    FailSoon(ERR_FAILED);
    return;
  }
  platform::net::BuiltMessage built = platform::net::BuildSoupMessage(request_);
  if (!built.message) {
    FailSoon(built.error);
    return;
  }
  // Stays -1 without post data and is 0 for an empty body; OnSent reports upload progress for
  // neither.
  upload_size_ = built.body_size;
  Send(std::move(built.message));
}

// The status changes at once, so a Cancel that arrives before the posted task has no effect. On
// the UI thread, posting also lets Create return the request before the client hears that it
// failed.
void URLRequestImpl::FailSoon(cef_errorcode_t error) {
  status_ = UR_FAILED;
  error_ = error;
  CefPostTask(TID_UI, base::BindOnce(&URLRequestImpl::NotifyComplete, this));
}

void URLRequestImpl::Send(GRefPtr<SoupMessage> message) {
  message_ = std::move(message);
  // Shared by the send and the reads, so a cancel interrupts whichever is in flight.
  cancellable_ = GRefPtr<GCancellable>::Adopt(g_cancellable_new());
  // Both signals are connected before the send, which is what sets them off.
  authenticate_ = GSignalConnection::Connect(message_.get(), "authenticate",
                                             G_CALLBACK(OnAuthenticate), this);
  network_event_ = GSignalConnection::Connect(message_.get(), "network-event",
                                              G_CALLBACK(OnNetworkEvent), this);
  soup_session_send_async(platform::net::SharedUrlRequestSession(),
                          message_.get(), G_PRIORITY_DEFAULT,
                          cancellable_.get(), &URLRequestImpl::OnSent, this);
}

// static
void URLRequestImpl::OnSent(GObject* source,
                            GAsyncResult* result,
                            gpointer data) {
  auto* self = static_cast<URLRequestImpl*>(data);
  GErrorHolder error;
  GRefPtr<GInputStream> body = GRefPtr<GInputStream>::Adopt(
      soup_session_send_finish(SOUP_SESSION(source), result, error.out()));
  if (!body) {
    self->Fail(error.get());
    return;
  }
  self->body_ = std::move(body);
  self->TakeResponse();
  // Upload progress is reported once, already complete, when the response is there: a body of 500
  // bytes gives 500 of 500.
  if (self->upload_size_ > 0 && !self->canceled_) {
    self->client_->OnUploadProgress(self, self->upload_size_,
                                    self->upload_size_);
  }
  self->ReadNext();
}

void URLRequestImpl::TakeResponse() {
  SoupMessageHeaders* headers =
      soup_message_get_response_headers(message_.get());
  CefRefPtr<CefResponse> response = CefResponse::Create();
  response->SetStatus(
      static_cast<int>(soup_message_get_status(message_.get())));
  // Can be null, since HTTP/2 responses carry no reason phrase.
  const char* reason = soup_message_get_reason_phrase(message_.get());
  response->SetStatusText(reason ? reason : "");
  SetContentType(headers, response);
  CefResponse::HeaderMap header_map;
  CopyHeaders(headers, &header_map);
  response->SetHeaderMap(header_map);
  // libsoup updates the message's URI when it follows a redirect, so this can differ from the URL
  // in request_.
  GUniqueChars url(g_uri_to_string(soup_message_get_uri(message_.get())));
  response->SetURL(url ? url.get() : "");
  response_ = CefResponseImpl::CopyReadOnly(response);
  expected_ = ContentLength(headers);
}

void URLRequestImpl::ReadNext() {
  // Catches a Cancel made inside OnUploadProgress, OnDownloadData or OnDownloadProgress, when no
  // operation is in flight whose callback could report it.
  if (canceled_) {
    Complete(UR_CANCELED, ERR_ABORTED);
    return;
  }
  g_input_stream_read_bytes_async(body_.get(), kReadChunkSize,
                                  G_PRIORITY_DEFAULT, cancellable_.get(),
                                  &URLRequestImpl::OnRead, this);
}

// static
void URLRequestImpl::OnRead(GObject* source,
                            GAsyncResult* result,
                            gpointer data) {
  auto* self = static_cast<URLRequestImpl*>(data);
  GErrorHolder error;
  GUniquePtr<GBytes> chunk(g_input_stream_read_bytes_finish(
      G_INPUT_STREAM(source), result, error.out()));
  if (!chunk) {
    self->Fail(error.get());
    return;
  }
  // For a read of nonzero size, a zero-length chunk is how GIO signals the end of the stream.
  if (g_bytes_get_size(chunk.get()) == 0) {
    // libsoup may end a body that the server cut short as if it were
    // whole: an answer shorter than it announced did not arrive.
    if (self->expected_ >= 0 && self->received_ < self->expected_) {
      self->Complete(UR_FAILED, ERR_CONNECTION_CLOSED);
      return;
    }
    self->Complete(UR_SUCCESS, ERR_NONE);
    return;
  }
  self->DeliverChunk(chunk.get());
  // Nothing may touch self after this call: ReadNext can complete the request and release the last
  // reference.
  self->ReadNext();
}

void URLRequestImpl::DeliverChunk(GBytes* chunk) {
  gsize size = 0;
  const void* bytes = g_bytes_get_data(chunk, &size);
  // Counted before the callbacks, so progress includes this chunk: after two full chunks of 65536
  // bytes it reports 131072.
  received_ += static_cast<int64_t>(size);
  // The bytes belong to the chunk, which OnRead frees on return, so the client has to copy what it
  // wants to keep. It may also call Cancel in here, which is why the flag is tested before
  // progress is reported.
  client_->OnDownloadData(this, bytes, size);
  if (!canceled_)
    client_->OnDownloadProgress(this, received_, expected_);
}

void URLRequestImpl::Fail(const GError* error) {
  // Tested before the error is mapped, so whatever error a cancelled operation ends with is
  // reported as UR_CANCELED, not UR_FAILED.
  if (canceled_) {
    Complete(UR_CANCELED, ERR_ABORTED);
    return;
  }
  platform::net::ErrorContext context;
  context.connected = connected_;
  if (message_) {
    context.certificate_errors =
        soup_message_get_tls_peer_certificate_errors(message_.get());
  }
  Complete(UR_FAILED, platform::net::NetErrorFromGError(error, context));
}

void URLRequestImpl::Complete(cef_urlrequest_status_t status,
                              cef_errorcode_t error) {
  // Status and error are stored first, so the client reads the final values inside
  // OnRequestComplete. The signals are disconnected because their handlers hold a bare pointer to
  // this object, which may be gone after NotifyComplete.
  status_ = status;
  error_ = error;
  authenticate_.Disconnect();
  network_event_.Disconnect();
  body_.reset();
  NotifyComplete();
}

void URLRequestImpl::NotifyComplete() {
  // Taken first: the client may drop its last reference in the callback.
  CefRefPtr<URLRequestImpl> keep_alive = std::move(self_);
  if (!keep_alive)
    return;
  client_->OnRequestComplete(this);
}

// static
gboolean URLRequestImpl::OnAuthenticate(SoupMessage* message,
                                        SoupAuth* auth,
                                        gboolean retrying,
                                        gpointer data) {
  auto* self = static_cast<URLRequestImpl*>(data);
  std::string host;
  int port = 0;
  SplitAuthority(soup_auth_get_authority(auth), &host, &port);
  const char* realm = soup_auth_get_realm(auth);
  CefRefPtr<AuthCallbackImpl> callback = new AuthCallbackImpl(auth);
  const bool handled = self->client_->GetAuthCredentials(
      soup_auth_is_for_proxy(auth), host, port, realm ? realm : "",
      soup_auth_get_scheme_name(auth), callback);
  // Needed although dropping the callback cancels too: a client that returned false may still hold
  // a reference to it.
  if (!handled)
    callback->Cancel();
  // The message stays paused until the callback answers (or is dropped,
  // which cancels).
  return TRUE;
}

// static
void URLRequestImpl::OnNetworkEvent(SoupMessage* message,
                                    GSocketClientEvent event,
                                    GIOStream* connection,
                                    gpointer data) {
  // Earlier events, such as resolving, leave the flag false, so a time-out during them maps to
  // ERR_CONNECTION_TIMED_OUT.
  if (event == G_SOCKET_CLIENT_CONNECTED)
    static_cast<URLRequestImpl*>(data)->connected_ = true;
}

CefRefPtr<CefRequest> URLRequestImpl::GetRequest() {
  return request_;
}

CefRefPtr<CefURLRequestClient> URLRequestImpl::GetClient() {
  return client_;
}

cef_urlrequest_status_t URLRequestImpl::GetRequestStatus() {
  return status_;
}

cef_errorcode_t URLRequestImpl::GetRequestError() {
  return error_;
}

CefRefPtr<CefResponse> URLRequestImpl::GetResponse() {
  return response_;
}

bool URLRequestImpl::ResponseWasCached() {
  // The session keeps no HTTP cache.
  return false;
}

void URLRequestImpl::Cancel() {
  // canceled_ is a plain bool that the UI thread's callbacks read, so it is changed on that thread
  // only.
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&URLRequestImpl::CancelOnUiThread, this));
    return;
  }
  CancelOnUiThread();
}

void URLRequestImpl::CancelOnUiThread() {
  // A cancel that comes after the end, or a second one, changes nothing.
  if (status_ != UR_IO_PENDING || canceled_ || !cancellable_)
    return;
  // The flag goes first because Fail relies on it to recognise the cancel. The status stays
  // UR_IO_PENDING until the interrupted operation's callback, or the next ReadNext, completes the
  // request.
  canceled_ = true;
  g_cancellable_cancel(cancellable_.get());
}
