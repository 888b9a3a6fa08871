/*
 * Connects page script to the browser's query router. A call from the page gets an id, has its
 * callbacks stored under frame and id, and goes out through the sender; a later response with that
 * id takes the callbacks out and runs one of them. The bridge owns the shared state, and the JS
 * functions hold only weak references to it, so a function that page script still keeps after the
 * bridge is gone finds no state and sends nothing.
 */
#include "web_extension/query_bridge.h"

#include <initializer_list>
#include <optional>
#include <utility>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"
#include "src/ipc/router_messages.h"
#include "web_extension/core/message_codec.h"
#include "web_extension/script_util.h"

namespace web_extension {

struct QueryBridge::State {
  Sender send;
  QueryCallbackTable callbacks;
  // Query ids are unique per page while it lives; 0 is never used.
  int last_query_id = 0;

  int NextQueryId() {
    // Wraps before the addition could overflow: after 2147483647 comes 1, which skips 0, the value
    // OnQuery() returns when the bridge is gone.
    last_query_id = last_query_id == G_MAXINT32 ? 1 : last_query_id + 1;
    return last_query_id;
  }
};

// What a JS function of the bridge knows: its frame, and the bridge while
// it lives.
struct QueryBridge::FunctionData {
  std::weak_ptr<State> state;
  guint64 frame_id = 0;

  // Destroy notify for the JS function, which owns its data.
  static void Delete(gpointer data) { delete static_cast<FunctionData*>(data); }
};

namespace {

// Property |name| of |object| when it is a function, else null.
GRefPtr<JSCValue> FunctionProperty(JSCValue* object, const char* name) {
  GRefPtr<JSCValue> value =
      GRefPtr<JSCValue>::Adopt(jsc_value_object_get_property(object, name));
  if (!IsFunctionValue(value.get()))
    return nullptr;
  return value;
}

// An "av" of |items|; floating ones are consumed.
GRefPtr<GVariant> List(std::initializer_list<GVariant*> items) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  for (GVariant* item : items)
    g_variant_builder_add(&builder, "v", item);
  return GRefPtr<GVariant>::Adopt(g_variant_builder_end(&builder));
}

// Borrowed from the array. Null when the page passed too few arguments: cefQuery() without any has
// length 0, so index 0 gives null and the caller throws.
JSCValue* Argument(GPtrArray* arguments, guint index) {
  if (!arguments || index >= arguments->len)
    return nullptr;
  return static_cast<JSCValue*>(g_ptr_array_index(arguments, index));
}

JSCValue* Undefined() {
  JSCContext* context = jsc_context_get_current();
  return context ? jsc_value_new_undefined(context) : nullptr;
}

}  // namespace

QueryBridge::QueryBridge(Sender send) : state_(std::make_shared<State>()) {
  state_->send = std::move(send);
}

QueryBridge::~QueryBridge() = default;

void QueryBridge::Install(guint64 frame_id, JSCContext* context) {
  GRefPtr<JSCValue> global =
      GRefPtr<JSCValue>::Adopt(jsc_context_get_global_object(context));
  struct Definition {
    const char* name;
    JSCValue* (*callback)(GPtrArray*, gpointer);
  };
  const Definition definitions[] = {
      {ipc::router::kQueryFunction, &QueryBridge::OnQuery},
      {ipc::router::kCancelFunction, &QueryBridge::OnCancel},
  };
  for (const Definition& definition : definitions) {
    // Each function gets its own data, because each one deletes its data when it is destroyed; a
    // shared object would be deleted twice.
    auto* data = new FunctionData{state_, frame_id};
    GRefPtr<JSCValue> function =
        GRefPtr<JSCValue>::Adopt(jsc_value_new_function_variadic(
            context, definition.name, G_CALLBACK(definition.callback), data,
            &FunctionData::Delete, JSC_TYPE_VALUE));
    DefineFixedProperty(global.get(), definition.name, function.get());
  }
  ClearException(context);
}

// The handlers hold a raw |this|, unlike the JS functions, so the bridge must exist whenever the
// table dispatches.
void QueryBridge::RegisterHandlers(RendererMessageTable& table) {
  table.Register(
      ipc::router::kResponseMessage,
      [this](const RendererMessage& message) { OnResponse(message); });
  table.Register(ipc::router::kDoneMessage,
                 [this](const RendererMessage& message) { OnDone(message); });
}

void QueryBridge::DropFrame(guint64 frame_id) {
  state_->callbacks.RemoveFrame(frame_id);
}

void QueryBridge::DropAll() {
  state_->callbacks.Clear();
}

// static
JSCValue* QueryBridge::OnQuery(GPtrArray* arguments, gpointer data) {
  auto* function = static_cast<FunctionData*>(data);
  JSCValue* options = Argument(arguments, 0);
  if (!options || !jsc_value_is_object(options))
    return ThrowTypeError("cefQuery expects an object");
  GRefPtr<JSCValue> request = GRefPtr<JSCValue>::Adopt(
      jsc_value_object_get_property(options, "request"));
  if (!request || !jsc_value_is_string(request.get()))
    return ThrowTypeError("cefQuery: request must be a string");
  GRefPtr<JSCValue> persistent_value = GRefPtr<JSCValue>::Adopt(
      jsc_value_object_get_property(options, "persistent"));
  // Follows JavaScript truthiness: a missing property is undefined and gives false, while 1 or
  // "no" gives true.
  const bool persistent =
      persistent_value && jsc_value_to_boolean(persistent_value.get());

  // The lock keeps the state alive to the end of the call, even if the bridge goes meanwhile.
  // Without a bridge the page gets 0, which is no query's id.
  std::shared_ptr<State> state = function->state.lock();
  if (!state)
    return jsc_value_new_number(jsc_context_get_current(), 0);

  QueryCallbackTable::Callbacks callbacks;
  // A property that is missing or not a function is stored as null, and OnResponse() tests for
  // that before calling.
  callbacks.on_success = FunctionProperty(options, "onSuccess");
  callbacks.on_failure = FunctionProperty(options, "onFailure");
  callbacks.persistent = persistent;
  GRefPtr<GVariant> encoded_request = ValueToVariant(request.get());
  const int query_id = state->NextQueryId();
  // Stored before the message is sent, so that a reply can always find its callbacks.
  state->callbacks.Add(function->frame_id, query_id, std::move(callbacks));
  GRefPtr<GVariant> message =
      List({g_variant_new_int32(query_id), encoded_request.get(),
            g_variant_new_boolean(persistent)});
  state->send(function->frame_id, ipc::router::kQueryMessage, message.get());
  return jsc_value_new_number(jsc_context_get_current(), query_id);
}

// static
JSCValue* QueryBridge::OnCancel(GPtrArray* arguments, gpointer data) {
  auto* function = static_cast<FunctionData*>(data);
  JSCValue* id_value = Argument(arguments, 0);
  if (!id_value || !jsc_value_is_number(id_value))
    return ThrowTypeError("cefQueryCancel expects a query id");
  std::shared_ptr<State> state = function->state.lock();
  const double id = jsc_value_to_double(id_value);
  // The range is tested on the double, since converting one that does not fit an int is undefined.
  // NaN fails both comparisons. 2.9 passes and is cut to 2, while 0.5 and 3000000000 are ignored
  // without an error.
  const bool valid = id >= 1 && id <= G_MAXINT32;
  const int query_id = valid ? static_cast<int>(id) : 0;
  // The browser is told only when Remove() reports a removal, so cancelling the same id twice
  // sends one message. The frame id comes from the function's own data, not from the page's
  // argument.
  if (state && valid && state->callbacks.Remove(function->frame_id, query_id)) {
    GRefPtr<GVariant> message = List({g_variant_new_int32(query_id)});
    state->send(function->frame_id, ipc::router::kCancelMessage, message.get());
  }
  return Undefined();
}

void QueryBridge::OnResponse(const RendererMessage& message) {
  std::optional<int> query_id = ListInt(message.payload, 0);
  std::optional<bool> success = ListBool(message.payload, 1);
  std::optional<int> error_code = ListInt(message.payload, 2);
  std::optional<std::string> payload = ListString(message.payload, 3);
  // All four fields are required, even the error code of a success; otherwise the message is
  // ignored and the query stays pending.
  if (message.shared_memory || !query_id || !success || !error_code ||
      !payload) {
    return;
  }
  // Taken out first: the callback may start or cancel queries.
  std::optional<QueryCallbackTable::Callbacks> callbacks =
      state_->callbacks.TakeForResponse(message.frame_id, *query_id, *success);
  if (!callbacks)
    return;
  // For example [7, false, 3, "gone"] calls onFailure(3, "gone") of query 7, and [7, true, 0,
  // "ok"] calls onSuccess("ok"). The argument list is pairs of type and value, ended by
  // G_TYPE_NONE.
  if (*success && callbacks->on_success) {
    JSCValue* function = callbacks->on_success.get();
    DropCallResult(
        function, GRefPtr<JSCValue>::Adopt(jsc_value_function_call(
                      function, G_TYPE_STRING, payload->c_str(), G_TYPE_NONE)));
  } else if (!*success && callbacks->on_failure) {
    JSCValue* function = callbacks->on_failure.get();
    DropCallResult(function,
                   GRefPtr<JSCValue>::Adopt(jsc_value_function_call(
                       function, G_TYPE_INT, *error_code, G_TYPE_STRING,
                       payload->c_str(), G_TYPE_NONE)));
  }
}

// Ends a query without calling the page. Nothing is sent back, unlike in OnCancel(), because the
// browser is the side that ended it.
void QueryBridge::OnDone(const RendererMessage& message) {
  std::optional<int> query_id = ListInt(message.payload, 0);
  if (message.shared_memory || !query_id)
    return;
  state_->callbacks.Remove(message.frame_id, *query_id);
}

}  // namespace web_extension
