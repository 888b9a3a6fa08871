#include "src/wrapper/message_router_browser_side.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "src/ipc/router_messages.h"
#include "src/wrapper/message_router_callback.h"

namespace platform {

namespace {

constexpr int kUnhandledErrorCode = -1;
constexpr char kUnhandledErrorMessage[] = "Unhandled request";

// Query arguments: page query id, request, persistent.
constexpr size_t kQueryArgumentCount = 3;
// Cancel arguments: page query id.
constexpr size_t kCancelArgumentCount = 1;

bool HasQueryShape(CefRefPtr<CefListValue> arguments) {
  return arguments && arguments->GetSize() == kQueryArgumentCount &&
         arguments->GetType(0) == VTYPE_INT &&
         arguments->GetType(1) == VTYPE_STRING &&
         arguments->GetType(2) == VTYPE_BOOL;
}

bool HasCancelShape(CefRefPtr<CefListValue> arguments) {
  return arguments && arguments->GetSize() == kCancelArgumentCount &&
         arguments->GetType(0) == VTYPE_INT;
}

// True when |frame| is the frame with |ancestor_id| or lies inside it: a
// navigation there takes the frame's document away too.
bool IsSameOrInside(CefRefPtr<CefFrame> frame, const std::string& ancestor_id) {
  for (; frame; frame = frame->GetParent()) {
    if (frame->GetIdentifier().ToString() == ancestor_id)
      return true;
  }
  return false;
}

PendingQueryTable::Filter OfBrowser(int browser_id) {
  return [browser_id](const PendingQuery& query) {
    return query.browser_id == browser_id;
  };
}

}  // namespace

// Unretained: only this router owns the channel, and replies reach it on the
// UI thread, where the router dies, so the channel never outlives it.
MessageRouterBrowserSide::MessageRouterBrowserSide()
    : channel_(std::make_shared<ReplyChannel>(
          base::BindRepeating(&MessageRouterBrowserSide::OnReply,
                              base::Unretained(this)))) {}

MessageRouterBrowserSide::~MessageRouterBrowserSide() = default;

bool MessageRouterBrowserSide::AddHandler(Handler* handler, bool first) {
  REQUIRE_UI_THREAD();
  if (!handler || HasHandler(handler))
    return false;
  if (first)
    handlers_.insert(handlers_.begin(), handler);
  else
    handlers_.push_back(handler);
  return true;
}

bool MessageRouterBrowserSide::RemoveHandler(Handler* handler) {
  REQUIRE_UI_THREAD();
  if (!handler || !HasHandler(handler))
    return false;
  CancelPending(nullptr, handler);
  std::erase(handlers_, handler);
  return true;
}

void MessageRouterBrowserSide::CancelPending(CefRefPtr<CefBrowser> browser,
                                             Handler* handler) {
  REQUIRE_UI_THREAD();
  const std::optional<int> browser_id =
      browser ? std::optional<int>(browser->GetIdentifier()) : std::nullopt;
  CancelWhere(
      [browser_id, handler](const PendingQuery& query) {
        return (!browser_id || query.browser_id == *browser_id) &&
               (!handler || query.handler == handler);
      },
      /*tell_page=*/true);
}

int MessageRouterBrowserSide::GetPendingCount(CefRefPtr<CefBrowser> browser,
                                              Handler* handler) {
  REQUIRE_UI_THREAD();
  const std::optional<int> browser_id =
      browser ? std::optional<int>(browser->GetIdentifier()) : std::nullopt;
  return static_cast<int>(
      pending_.Count([browser_id, handler](const PendingQuery& query) {
        return (!browser_id || query.browser_id == *browser_id) &&
               (!handler || query.handler == handler);
      }));
}

void MessageRouterBrowserSide::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  if (browser)
    CancelWhere(OfBrowser(browser->GetIdentifier()), /*tell_page=*/false);
}

void MessageRouterBrowserSide::OnRenderProcessTerminated(
    CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  if (browser)
    CancelWhere(OfBrowser(browser->GetIdentifier()), /*tell_page=*/false);
}

void MessageRouterBrowserSide::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                              CefRefPtr<CefFrame> frame) {
  REQUIRE_UI_THREAD();
  if (!browser || !frame)
    return;
  const int browser_id = browser->GetIdentifier();
  if (frame->IsMain()) {
    CancelWhere(OfBrowser(browser_id), /*tell_page=*/true);
    return;
  }
  const std::string frame_id = frame->GetIdentifier().ToString();
  CancelWhere(
      [browser_id, frame_id](const PendingQuery& query) {
        return query.browser_id == browser_id &&
               IsSameOrInside(query.frame, frame_id);
      },
      /*tell_page=*/true);
}

bool MessageRouterBrowserSide::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  REQUIRE_UI_THREAD();
  if (!message)
    return false;
  const std::string name = message->GetName().ToString();
  const bool is_query = name == ipc::router::kQueryMessage;
  const bool is_cancel = name == ipc::router::kCancelMessage;
  if (!is_query && !is_cancel)
    return false;
  // Ours from here on: whatever is wrong with it, nobody else should act on
  // it either.
  if (source_process != PID_RENDERER || !browser || !frame)
    return true;
  if (is_query)
    ReceiveQuery(browser, frame, message->GetArgumentList());
  else
    ReceiveCancel(browser, frame, message->GetArgumentList());
  return true;
}

bool MessageRouterBrowserSide::HasHandler(Handler* handler) const {
  REQUIRE_UI_THREAD();
  return std::find(handlers_.begin(), handlers_.end(), handler) !=
         handlers_.end();
}

void MessageRouterBrowserSide::ReceiveQuery(CefRefPtr<CefBrowser> browser,
                                            CefRefPtr<CefFrame> frame,
                                            CefRefPtr<CefListValue> arguments) {
  REQUIRE_UI_THREAD();
  if (!HasQueryShape(arguments) || !frame->IsValid())
    return;
  PendingQuery query;
  query.id = next_id_++;
  query.browser = browser;
  query.frame = frame;
  query.browser_id = browser->GetIdentifier();
  query.frame_id = frame->GetIdentifier().ToString();
  query.page_query_id = arguments->GetInt(0);
  query.persistent = arguments->GetBool(2);
  const int64_t id = query.id;
  // A page id that is still open would make the page's later cancel
  // ambiguous; the extension never reuses one, so such a query is dropped.
  if (!pending_.Add(std::move(query)))
    return;
  Dispatch(id, arguments->GetString(1));
}

void MessageRouterBrowserSide::ReceiveCancel(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefListValue> arguments) {
  REQUIRE_UI_THREAD();
  if (!HasCancelShape(arguments))
    return;
  const std::optional<int64_t> id = pending_.FindByPage(
      browser->GetIdentifier(), frame->GetIdentifier().ToString(),
      arguments->GetInt(0));
  if (!id)
    return;
  CefRefPtr<MessageRouterBrowserSide> keep_alive(this);
  std::optional<PendingQuery> query = pending_.Take(*id);
  if (query && query->handler)
    query->handler->OnQueryCanceled(query->browser, query->frame, query->id);
}

void MessageRouterBrowserSide::Dispatch(int64_t id, const CefString& request) {
  REQUIRE_UI_THREAD();
  CefRefPtr<MessageRouterBrowserSide> keep_alive(this);
  // A handler may add or remove handlers while it runs: walk a copy and
  // skip the ones that are gone.
  const std::vector<Handler*> handlers = handlers_;
  for (Handler* handler : handlers) {
    if (!HasHandler(handler))
      continue;
    // The query may have ended while an earlier handler ran (a cancel from
    // inside OnQuery); nobody else gets it then.
    if (!pending_.SetHandler(id, handler))
      return;
    const PendingQuery query = *pending_.Find(id);
    CefRefPtr<MessageRouterCallback> callback =
        new MessageRouterCallback(channel_, id, query.persistent);
    if (handler->OnQuery(query.browser, query.frame, id, request,
                         query.persistent, callback.get())) {
      return;
    }
    callback->Detach();
  }
  std::optional<PendingQuery> query = pending_.Take(id);
  if (query)
    SendResponse(*query, {false, kUnhandledErrorCode, kUnhandledErrorMessage});
}

void MessageRouterBrowserSide::OnReply(int64_t id, const QueryReply& reply) {
  REQUIRE_UI_THREAD();
  const PendingQuery* open = pending_.Find(id);
  if (!open)
    return;
  CefRefPtr<MessageRouterBrowserSide> keep_alive(this);
  const bool ends = !reply.success || !open->persistent;
  if (!open->frame->IsValid()) {
    // The frame is gone, so a persistent query could never be answered
    // again: end it and tell its handler to stop.
    std::optional<PendingQuery> query = pending_.Take(id);
    if (!ends && query->handler)
      query->handler->OnQueryCanceled(query->browser, query->frame, id);
    return;
  }
  if (!ends) {
    const PendingQuery query = *open;
    SendResponse(query, reply);
    return;
  }
  std::optional<PendingQuery> query = pending_.Take(id);
  SendResponse(*query, reply);
}

void MessageRouterBrowserSide::CancelWhere(
    const PendingQueryTable::Filter& filter,
    bool tell_page) {
  REQUIRE_UI_THREAD();
  CefRefPtr<MessageRouterBrowserSide> keep_alive(this);
  for (int64_t id : pending_.Select(filter)) {
    // An earlier handler's OnQueryCanceled may have ended this one already.
    std::optional<PendingQuery> query = pending_.Take(id);
    if (!query)
      continue;
    if (query->handler)
      query->handler->OnQueryCanceled(query->browser, query->frame, id);
    if (tell_page)
      SendDone(*query);
  }
}

// static
void MessageRouterBrowserSide::SendResponse(const PendingQuery& query,
                                            const QueryReply& reply) {
  if (!query.frame->IsValid())
    return;
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(ipc::router::kResponseMessage);
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  arguments->SetInt(0, query.page_query_id);
  arguments->SetBool(1, reply.success);
  arguments->SetInt(2, reply.success ? 0 : reply.error_code);
  arguments->SetString(3, reply.payload);
  query.frame->SendProcessMessage(PID_RENDERER, message);
}

// static
void MessageRouterBrowserSide::SendDone(const PendingQuery& query) {
  if (!query.frame->IsValid())
    return;
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(ipc::router::kDoneMessage);
  message->GetArgumentList()->SetInt(0, query.page_query_id);
  query.frame->SendProcessMessage(PID_RENDERER, message);
}

}  // namespace platform

// static
CefRefPtr<CefMessageRouterBrowserSide> CefMessageRouterBrowserSide::Create(
    const CefMessageRouterConfig& config) {
  REQUIRE_UI_THREAD();
  // The web process installs the default function names and sends every
  // response as an ordinary message, so nothing in |config| changes how the
  // router works (see cef_message_router.h).
  return new platform::MessageRouterBrowserSide();
}
