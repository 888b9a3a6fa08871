#include "src/scheme/scheme_request_job.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/cef_client.h"
#include "include/cef_parser.h"
#include "include/cef_task.h"
#include "src/browser/browser_impl.h"
#include "src/browser/browser_registry.h"
#include "src/browser/web_context.h"
#include "src/net/cef_request_impl.h"
#include "src/scheme/scheme_continue_callback.h"
#include "src/scheme/scheme_handler_registry.h"
#include "src/scheme/scheme_read_callback.h"
#include "src/scheme/scheme_request_data.h"
#include "src/scheme/scheme_setup.h"

namespace platform {

namespace {

constexpr CefThreadId kWorker = TID_FILE_USER_BLOCKING;
constexpr size_t kChunkSize = 64 * 1024;
// Chunks moved per task before the worker lets other requests run.
constexpr int kChunksPerTask = 8;
constexpr int kMaxRedirects = 10;

// Errors without a counterpart, such as ERR_ACCESS_DENIED, become the general failure; Fail keeps
// the exact number in the message text.
WebKitNetworkError EngineErrorCode(cef_errorcode_t error) {
  switch (error) {
    case ERR_ABORTED:
      return WEBKIT_NETWORK_ERROR_CANCELLED;
    case ERR_FILE_NOT_FOUND:
      return WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST;
    case ERR_UNKNOWN_URL_SCHEME:
      return WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL;
    default:
      return WEBKIT_NETWORK_ERROR_FAILED;
  }
}

// A URL that does not parse gives an empty scheme.
std::string SchemeOf(const std::string& url) {
  CefURLParts parts;
  return CefParseURL(url, parts) ? parts.scheme.ToString() : std::string();
}

// "text/html" with charset "utf-8" gives "text/html; charset=utf-8". A charset without a MIME type
// is dropped, and the empty result makes SendHead set no content type.
std::string ContentType(CefRefPtr<CefResponse> response) {
  std::string type = response->GetMimeType().ToString();
  const std::string charset = response->GetCharset().ToString();
  if (!type.empty() && !charset.empty())
    type += "; charset=" + charset;
  return type;
}

}  // namespace

void SchemeRequestJob::WeakRefDeleter::operator()(GWeakRef* ref) const {
  // GLib keeps track of the address of a GWeakRef, so it must be cleared before its memory is
  // freed.
  g_weak_ref_clear(ref);
  delete ref;
}

// static
void SchemeRequestJob::Start(WebKitURISchemeRequest* request) {
  // This local reference keeps the job alive through Dispatch; afterwards the posted tasks and the
  // watch on the engine request do.
  CefRefPtr<SchemeRequestJob> job = new SchemeRequestJob(request);
  job->Dispatch(ToDisplayUrl(webkit_uri_scheme_request_get_uri(request)));
}

SchemeRequestJob::SchemeRequestJob(WebKitURISchemeRequest* request)
    : engine_request_(new GWeakRef) {
  // The job watches the request in two ways: this reference can be turned back into a strong one
  // by LiveRequest, while the notification below reports the moment the request goes away.
  g_weak_ref_init(engine_request_.get(), request);
  // The engine keeps its request until the load completes or stops, so its
  // end tells us when a load was cancelled. The watch holds a reference,
  // dropped when it fires.
  AddRef();
  g_object_weak_ref(G_OBJECT(request), &SchemeRequestJob::OnEngineRequestGone,
                    this);
  browser_ =
      BrowserImplForWebView(webkit_uri_scheme_request_get_web_view(request));
  frame_ = browser_ ? browser_->GetMainFrame() : nullptr;
  // Decided once, from the URL the engine asked for, and kept when a redirect changes the URL.
  main_frame_ = IsMainFrameRequest(request);
}

SchemeRequestJob::~SchemeRequestJob() = default;

// static
void SchemeRequestJob::OnEngineRequestGone(gpointer data,
                                           GObject* where_it_was) {
  auto* job = static_cast<SchemeRequestJob*>(data);
  // The flag is set before the task is posted. A worker stage that starts later sees the flag, and
  // one that had already passed its check is followed by CancelHandler. The bound task takes its
  // own reference, so the watch's reference can be dropped right after.
  job->engine_gone_ = true;
  CefPostTask(kWorker, base::BindOnce(&SchemeRequestJob::CancelHandler, job));
  job->Release();
}

// g_weak_ref_get returns a new strong reference, which Adopt takes over without adding another.
// The caller thus keeps the request alive for as long as it holds the result, or gets null once
// the request is gone.
GRefPtr<WebKitURISchemeRequest> SchemeRequestJob::LiveRequest() const {
  return GRefPtr<WebKitURISchemeRequest>::Adopt(
      static_cast<WebKitURISchemeRequest*>(
          g_weak_ref_get(engine_request_.get())));
}

void SchemeRequestJob::Dispatch(const std::string& url) {
  GRefPtr<WebKitURISchemeRequest> engine_request = LiveRequest();
  if (!engine_request)
    return;
  // Built anew on each Dispatch: after a redirect the handlers see the new URL, with the method
  // and headers of the engine's original request.
  request_ = CefRequestImpl::CreateReadOnly(
      RequestDataFromWebKit(engine_request.get(), url, main_frame_));
  // With a start position of 0, rfind can only match at the beginning, so this is a prefix test.
  if (url.rfind(kTestsPrefix, 0) == 0) {
    AskClient();
    return;
  }
  CefURLParts parts;
  if (!CefParseURL(url, parts)) {
    Fail(ERR_INVALID_URL);
    return;
  }
  // FramesMayAsk and SendHead both read scheme_, so it has to be set before either runs.
  scheme_ = parts.scheme.ToString();
  if (!FramesMayAsk()) {
    LOG(WARNING) << "Refused a \"" << scheme_
                 << "\" request of a view that shows frames of other origins";
    Fail(ERR_ACCESS_DENIED);
    return;
  }
  CefRefPtr<CefSchemeHandlerFactory> factory =
      SchemeHandlerRegistry::Get().Find(scheme_, parts.host.ToString());
  if (!factory) {
    Fail(ERR_UNKNOWN_URL_SCHEME);
    return;
  }
  CefPostTask(kWorker, base::BindOnce(&SchemeRequestJob::CreateFactoryHandler,
                                      this, factory));
}

bool SchemeRequestJob::FramesMayAsk() const {
  WebContext* context = WebContext::Get();
  // Without a web context there is no guard to ask, and the request is refused.
  return context && context->frame_guard().Allows(scheme_, browser_.get());
}

void SchemeRequestJob::AskClient() {
  // Any missing link in this chain (browser, host, client or handler) leaves request_handler_ null
  // and ends in the 404 answer.
  CefRefPtr<CefBrowserHost> host = browser_ ? browser_->GetHost() : nullptr;
  CefRefPtr<CefClient> client = host ? host->GetClient() : nullptr;
  CefRefPtr<CefRequestHandler> handler =
      client ? client->GetRequestHandler() : nullptr;
  bool disable_default_handling = false;
  request_handler_ = handler ? handler->GetResourceRequestHandler(
                                   browser_, frame_, request_, main_frame_,
                                   false, CefString(), disable_default_handling)
                             : nullptr;
  if (!request_handler_) {
    AnswerNotFound();
    return;
  }
  CefPostTask(TID_IO,
              base::BindOnce(&SchemeRequestJob::RunBeforeResourceLoad, this));
}

void SchemeRequestJob::RunBeforeResourceLoad() {
  if (engine_gone_)
    return;
  // Every outcome goes through the callback, so a handler that also calls
  // it later cannot continue the request twice.
  CefRefPtr<CefCallback> callback = new SchemeContinueCallback(
      base::BindOnce(&SchemeRequestJob::PostTakeClientHandler, this),
      base::BindOnce(&SchemeRequestJob::FailSoon, this, ERR_ABORTED));
  switch (request_handler_->OnBeforeResourceLoad(browser_, frame_, request_,
                                                 callback)) {
    case RV_CANCEL:
      callback->Cancel();
      break;
    case RV_CONTINUE:
      callback->Continue();
      break;
    // Nothing is posted here; the request moves on when the handler uses the callback.
    case RV_CONTINUE_ASYNC:
      break;
  }
}

// Reached from the continue callback, on whichever thread that was called; the post brings the
// next stage back to TID_IO.
void SchemeRequestJob::PostTakeClientHandler() {
  CefPostTask(TID_IO,
              base::BindOnce(&SchemeRequestJob::TakeClientHandler, this));
}

void SchemeRequestJob::TakeClientHandler() {
  if (engine_gone_)
    return;
  CefRefPtr<CefResourceHandler> handler =
      request_handler_->GetResourceHandler(browser_, frame_, request_);
  if (!handler) {
    CefPostTask(TID_UI,
                base::BindOnce(&SchemeRequestJob::AnswerNotFound, this));
    return;
  }
  CefPostTask(kWorker,
              base::BindOnce(&SchemeRequestJob::OpenHandler, this, handler));
}

void SchemeRequestJob::CreateFactoryHandler(
    CefRefPtr<CefSchemeHandlerFactory> factory) {
  if (engine_gone_)
    return;
  CefRefPtr<CefResourceHandler> handler =
      factory->Create(browser_, frame_, scheme_, request_);
  if (!handler) {
    FailSoon(ERR_UNKNOWN_URL_SCHEME);
    return;
  }
  OpenHandler(handler);
}

void SchemeRequestJob::OpenHandler(CefRefPtr<CefResourceHandler> handler) {
  // Stored before the flag is checked: if the engine drops the request just after the check, the
  // CancelHandler task it posts finds the handler here.
  handler_ = handler;
  if (engine_gone_) {
    CancelHandler();
    return;
  }
  CefRefPtr<CefCallback> callback = new SchemeContinueCallback(
      base::BindOnce(&SchemeRequestJob::PostReadHead, this),
      base::BindOnce(&SchemeRequestJob::FailSoon, this, ERR_ABORTED));
  bool handle_request = false;
  // A handler that declines in Open is dropped without a call to its Cancel, and the request fails
  // with ERR_ABORTED. If Open returns true but leaves handle_request false, the job waits for the
  // handler to use the callback.
  if (!handler_->Open(request_, handle_request, callback)) {
    handler_ = nullptr;
    callback->Cancel();
    return;
  }
  if (handle_request)
    callback->Continue();
}

// A handler may continue from inside Open. Posting lets Open return before GetResponseHeaders is
// called on the same handler.
void SchemeRequestJob::PostReadHead() {
  CefPostTask(kWorker, base::BindOnce(&SchemeRequestJob::ReadHead, this));
}

void SchemeRequestJob::ReadHead() {
  if (!handler_)
    return;
  if (engine_gone_) {
    CancelHandler();
    return;
  }
  CefRefPtr<CefResponse> response = CefResponse::Create();
  // A handler that leaves the length alone reports it as unknown, which the engine's response also
  // expresses as -1.
  int64_t length = -1;
  CefString redirect;
  handler_->GetResponseHeaders(response, length, redirect);
  // Checked before the socket is opened, since a redirect has no body to stream. The old handler
  // is released here because Dispatch may bring a new one.
  if (!redirect.empty()) {
    handler_ = nullptr;
    CefPostTask(TID_UI, base::BindOnce(&SchemeRequestJob::FollowRedirect, this,
                                       redirect.ToString()));
    return;
  }
  if (response->GetError() != ERR_NONE) {
    handler_ = nullptr;
    FailSoon(response->GetError());
    return;
  }
  if (!socket_.Open()) {
    // The handler is still waiting to be read, so it is told to stop before the failure is
    // reported.
    CancelHandler();
    FailSoon(ERR_INSUFFICIENT_RESOURCES);
    return;
  }
  ResponseHead head;
  // A handler that set no status gets 200.
  head.status = response->GetStatus() > 0 ? response->GetStatus() : 200;
  head.status_text = response->GetStatusText().ToString();
  head.content_type = ContentType(response);
  response->GetHeaderMap(head.headers);
  head.length = length;
  // The engine gets the reading end while the worker starts to fill the other. The two can
  // overlap: bytes written before the engine reads wait in the socket, and a full socket leads to
  // WaitWritable.
  CefPostTask(TID_UI, base::BindOnce(&SchemeRequestJob::SendHead, this, head,
                                     socket_.TakeInputStream()));
  buffer_.resize(kChunkSize);
  Pump();
}

void SchemeRequestJob::Pump() {
  if (!handler_)
    return;
  if (engine_gone_) {
    CancelHandler();
    return;
  }
  for (int chunk = 0; chunk < kChunksPerTask; ++chunk) {
    // Writing comes first because the buffer may still hold bytes from an earlier read. When the
    // socket is full, buffered_ and written_ stay as they are: with 65536 bytes buffered and 20000
    // written, the next Pump goes on from byte 20000.
    switch (socket_.Write(buffer_.data(), buffered_, written_)) {
      case ResponseSocket::WriteResult::kWouldBlock:
        WaitWritable();
        return;
      case ResponseSocket::WriteResult::kClosed:
        CancelHandler();
        return;
      case ResponseSocket::WriteResult::kWritten:
        break;
    }
    buffered_ = written_ = 0;
    int bytes_read = 0;
    CefRefPtr<CefResourceReadCallback> callback = new SchemeReadCallback(
        base::BindOnce(&SchemeRequestJob::PostReadDone, this));
    if (!handler_->Read(buffer_.data(), static_cast<int>(buffer_.size()),
                        bytes_read, callback)) {
      EndBody();
      return;
    }
    // The handler may fill buffer_ after Read has returned, so the buffer must not be resized or
    // reused until OnReadDone runs.
    if (bytes_read <= 0)
      return;  // the callback brings the bytes
    // A handler that reports more than the buffer holds is cut to the buffer's size, so Write does
    // not read past its end.
    buffered_ = std::min(static_cast<size_t>(bytes_read), buffer_.size());
  }
  // Eight chunks of 64 KiB make at most 512 KiB per task. The last chunk read is still in the
  // buffer, and the next Pump writes it first.
  CefPostTask(kWorker, base::BindOnce(&SchemeRequestJob::Pump, this));
}

void SchemeRequestJob::PostReadDone(int bytes_read) {
  CefPostTask(kWorker,
              base::BindOnce(&SchemeRequestJob::OnReadDone, this, bytes_read));
}

void SchemeRequestJob::OnReadDone(int bytes_read) {
  // The request may have been cancelled while the read was pending; the late bytes are then
  // ignored.
  if (!handler_)
    return;
  if (bytes_read <= 0) {
    // An error ends the body early; the engine sees what was sent so far.
    EndBody();
    return;
  }
  buffered_ = std::min(static_cast<size_t>(bytes_read), buffer_.size());
  written_ = 0;
  Pump();
}

void SchemeRequestJob::WaitWritable() {
  writable_source_ = socket_.CreateWritableSource();
  // This reference belongs to the source, whose destroy notification releases it. It keeps the
  // data pointer valid when OnWritable runs.
  AddRef();
  g_source_set_callback(
      writable_source_.get(), G_SOURCE_FUNC(&SchemeRequestJob::OnWritable),
      this,
      [](gpointer data) { static_cast<SchemeRequestJob*>(data)->Release(); });
  // The UI loop only watches the socket; the bytes move on the worker.
  g_source_attach(writable_source_.get(), nullptr);
}

// static
gboolean SchemeRequestJob::OnWritable(int fd,
                                      GIOCondition condition,
                                      gpointer data) {
  // The bound task takes its own reference to the job before G_SOURCE_REMOVE lets the source give
  // up its one.
  CefPostTask(kWorker, base::BindOnce(&SchemeRequestJob::Pump,
                                      static_cast<SchemeRequestJob*>(data)));
  return G_SOURCE_REMOVE;
}

void SchemeRequestJob::CancelHandler() {
  if (!handler_)
    return;
  // Moving the handler out empties handler_ before Cancel runs, so a second call returns at once
  // and Cancel reaches the handler only once.
  CefRefPtr<CefResourceHandler> handler = std::move(handler_);
  writable_source_.reset();
  socket_.Close();
  handler->Cancel();
}

// Used when the handler has no more to give, so its Cancel is not called. Closing the socket ends
// the stream that the engine reads.
void SchemeRequestJob::EndBody() {
  handler_ = nullptr;
  writable_source_.reset();
  socket_.Close();
}

void SchemeRequestJob::FailSoon(cef_errorcode_t error) {
  CefPostTask(TID_UI, base::BindOnce(&SchemeRequestJob::Fail, this, error));
}

void SchemeRequestJob::Fail(cef_errorcode_t error) {
  GRefPtr<WebKitURISchemeRequest> engine_request = LiveRequest();
  // The engine request may be finished only once, so the first answer wins. An error that arrives
  // after SendHead changes nothing.
  if (!engine_request || answered_)
    return;
  answered_ = true;
  GUniquePtr<GError> gerror(g_error_new(WEBKIT_NETWORK_ERROR,
                                        EngineErrorCode(error), "net error %d",
                                        static_cast<int>(error)));
  webkit_uri_scheme_request_finish_error(engine_request.get(), gerror.get());
}

void SchemeRequestJob::AnswerNotFound() {
  // Nobody serves this "http://tests/" resource: an empty 404, as a server
  // would answer, so that pages and fetch() see a plain missing file.
  GRefPtr<GInputStream> empty =
      GRefPtr<GInputStream>::Adopt(g_memory_input_stream_new());
  ResponseHead head;
  head.status = 404;
  head.status_text = "Not Found";
  head.content_type = "text/plain";
  head.length = 0;
  SendHead(head, empty);
}

void SchemeRequestJob::SendHead(const ResponseHead& head,
                                const GRefPtr<GInputStream>& body) {
  GRefPtr<WebKitURISchemeRequest> engine_request = LiveRequest();
  if (!engine_request || answered_)
    return;
  answered_ = true;
  GRefPtr<WebKitURISchemeResponse> response =
      GRefPtr<WebKitURISchemeResponse>::Adopt(
          webkit_uri_scheme_response_new(body.get(), head.length));
  webkit_uri_scheme_response_set_status(
      response.get(), static_cast<guint>(head.status),
      head.status_text.empty() ? nullptr : head.status_text.c_str());
  if (!head.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(response.get(),
                                                head.content_type.c_str());
  }
  // The handler's headers pass through unchanged: access rules such as
  // Access-Control-Allow-Origin are the handler's decision.
  SoupMessageHeaders* headers =
      soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending keeps repeated names, such as several Set-Cookie headers, as separate entries.
  for (const auto& [name, value] : head.headers) {
    soup_message_headers_append(headers, name.ToString().c_str(),
                                value.ToString().c_str());
  }
  // Comes after the handler's headers, so that for a restricted scheme "no-store" replaces a
  // Cache-Control value the handler set.
  WebContext* context = WebContext::Get();
  if (context && context->frame_guard().IsRestricted(scheme_))
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
  // Takes over |headers|.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(engine_request.get(),
                                                 response.get());
}

void SchemeRequestJob::FollowRedirect(const std::string& url) {
  if (!LiveRequest())
    return;
  // The tenth redirect is still followed; the eleventh raises the count to 11 and fails.
  if (++redirects_ > kMaxRedirects) {
    Fail(ERR_TOO_MANY_REDIRECTS);
    return;
  }
  // The engine does not follow redirects of scheme responses. A document
  // load becomes a load of the new URL, so the address shows it; other
  // resources are served from the new URL in place, within their scheme.
  if (main_frame_ && frame_) {
    frame_->LoadURL(url);
    // The original load still needs an answer; ERR_ABORTED reaches the engine as a cancelled load,
    // not as a failed one.
    Fail(ERR_ABORTED);
    return;
  }
  const std::string current = request_->GetURL().ToString();
  if (SchemeOf(url) != SchemeOf(current) ||
      (url.rfind(kTestsPrefix, 0) == 0) !=
          (current.rfind(kTestsPrefix, 0) == 0)) {
    Fail(ERR_UNSAFE_REDIRECT);
    return;
  }
  // Going through Dispatch again applies the frame guard and the factory lookup to the new URL as
  // well.
  Dispatch(url);
}

}  // namespace platform
