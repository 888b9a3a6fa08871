/*
 * Gives page script an object that shows recorded process messages and sends new ones. Install
 * builds that object for each new document and files its messages array under the frame id in a
 * shared State; Record, reached through the message table's fallback, appends to the array filed
 * for the message's frame. OnFrameId and OnSend are the script's way back, each working from the
 * FunctionData bound to its function. A frame's messages are recorded only between its Install and
 * a DropFrame or DropAll.
 */
#include "web_extension/test_probe.h"

#include <map>
#include <string>
#include <utility>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"
#include "web_extension/core/message_codec.h"
#include "web_extension/script_util.h"

namespace web_extension {

struct TestProbe::State {
  Sender send;
  // The |messages| array of each frame's current document.
  std::map<guint64, GRefPtr<JSCValue>> messages;
};

// Each script function owns one of these; the engine frees it through Delete when the function
// itself is destroyed.
struct TestProbe::FunctionData {
  // Weak, because page script can keep a function longer than the TestProbe lives; the function
  // must not keep the sender alive.
  std::weak_ptr<State> state;
  guint64 frame_id = 0;

  static void Delete(gpointer data) { delete static_cast<FunctionData*>(data); }
};

namespace {

// Gives null when script passed too few arguments. The result is borrowed from the array, so it
// must not be released.
JSCValue* Argument(GPtrArray* arguments, guint index) {
  if (!arguments || index >= arguments->len)
    return nullptr;
  return static_cast<JSCValue*>(g_ptr_array_index(arguments, index));
}

GRefPtr<JSCValue> NewObject(JSCContext* context) {
  return GRefPtr<JSCValue>::Adopt(
      jsc_value_new_object(context, nullptr, nullptr));
}

void SetProperty(JSCValue* object, const char* name, JSCValue* value) {
  const auto flags = static_cast<JSCValuePropertyFlags>(
      JSC_VALUE_PROPERTY_CONFIGURABLE | JSC_VALUE_PROPERTY_ENUMERABLE |
      JSC_VALUE_PROPERTY_WRITABLE);
  jsc_value_object_define_property_data(object, name, flags, value);
}

// Writing at the index equal to the length makes a script array grow by one: with length 2, the
// item lands at index 2 and the length becomes 3.
void Append(JSCValue* array, JSCValue* item) {
  GRefPtr<JSCValue> length =
      GRefPtr<JSCValue>::Adopt(jsc_value_object_get_property(array, "length"));
  jsc_value_object_set_property_at_index(
      array, static_cast<guint>(jsc_value_to_double(length.get())), item);
}

}  // namespace

TestProbe::TestProbe(Sender send) : state_(std::make_shared<State>()) {
  state_->send = std::move(send);
}

TestProbe::~TestProbe() = default;

void TestProbe::Install(guint64 frame_id, JSCContext* context) {
  GRefPtr<JSCValue> probe = NewObject(context);
  GRefPtr<JSCValue> messages =
      GRefPtr<JSCValue>::Adopt(jsc_value_new_array(context, G_TYPE_NONE));
  DefineFixedProperty(probe.get(), "messages", messages.get());
  struct Definition {
    const char* name;
    JSCValue* (*callback)(GPtrArray*, gpointer);
  };
  const Definition definitions[] = {
      {"frameId", &TestProbe::OnFrameId},
      {"send", &TestProbe::OnSend},
  };
  for (const Definition& definition : definitions) {
    // Allocated anew for each function, since each one deletes its own data; sharing one would
    // delete it twice.
    auto* data = new FunctionData{state_, frame_id};
    GRefPtr<JSCValue> function =
        GRefPtr<JSCValue>::Adopt(jsc_value_new_function_variadic(
            context, definition.name, G_CALLBACK(definition.callback), data,
            &FunctionData::Delete, JSC_TYPE_VALUE));
    DefineFixedProperty(probe.get(), definition.name, function.get());
  }
  GRefPtr<JSCValue> global =
      GRefPtr<JSCValue>::Adopt(jsc_context_get_global_object(context));
  DefineFixedProperty(global.get(), "__solvendaProbe", probe.get());
  // A new document in the same frame replaces the old array, so later messages reach the page now
  // shown. The probe object keeps its own reference through the "messages" property.
  state_->messages.insert_or_assign(frame_id, std::move(messages));
  ClearException(context);
}

void TestProbe::RegisterHandlers(RendererMessageTable& table) {
  // The lambda holds a bare pointer to this object, so the table must not dispatch after the
  // TestProbe is gone.
  table.SetFallback(
      [this](const RendererMessage& message) { Record(message); });
}

void TestProbe::DropFrame(guint64 frame_id) {
  state_->messages.erase(frame_id);
}

void TestProbe::DropAll() {
  state_->messages.clear();
}

void TestProbe::Record(const RendererMessage& message) {
  auto it = state_->messages.find(message.frame_id);
  if (it == state_->messages.end())
    return;
  JSCValue* messages = it->second.get();
  // The context is borrowed from the stored array, which keeps it alive while the entry is built.
  JSCContext* context = jsc_value_get_context(messages);
  GRefPtr<JSCValue> args;
  double bytes = 0;
  if (message.shared_memory) {
    args = GRefPtr<JSCValue>::Adopt(jsc_value_new_array(context, G_TYPE_NONE));
    bytes = static_cast<double>(g_variant_get_size(message.payload));
  } else {
    args = VariantListToArray(context, message.payload);
  }
  // Without an argument array the message is left out whole, so script does not meet an entry
  // lacking |args|.
  if (!args)
    return;
  GRefPtr<JSCValue> entry = NewObject(context);
  GRefPtr<JSCValue> name = GRefPtr<JSCValue>::Adopt(
      jsc_value_new_string(context, message.name.c_str()));
  GRefPtr<JSCValue> size =
      GRefPtr<JSCValue>::Adopt(jsc_value_new_number(context, bytes));
  SetProperty(entry.get(), "name", name.get());
  SetProperty(entry.get(), "args", args.get());
  SetProperty(entry.get(), "bytes", size.get());
  Append(messages, entry.get());
  ClearException(context);
}

// static
JSCValue* TestProbe::OnFrameId(GPtrArray*, gpointer data) {
  auto* function = static_cast<FunctionData*>(data);
  // Text rather than a number: script numbers are exact only up to 2^53, so 9007199254740993 would
  // arrive as 9007199254740992.
  GUniqueChars text(g_strdup_printf("%" G_GUINT64_FORMAT, function->frame_id));
  return jsc_value_new_string(jsc_context_get_current(), text.get());
}

// static
JSCValue* TestProbe::OnSend(GPtrArray* arguments, gpointer data) {
  auto* function = static_cast<FunctionData*>(data);
  JSCValue* name = Argument(arguments, 0);
  JSCValue* args = Argument(arguments, 1);
  if (!name || !jsc_value_is_string(name))
    return ThrowTypeError("send expects a message name");
  // A missing or undefined second argument means an empty list, so send("x") is valid; other
  // values, null included, go to ArrayToVariantList.
  GRefPtr<GVariant> encoded =
      args && !jsc_value_is_undefined(args)
          ? ArrayToVariantList(args)
          : GRefPtr<GVariant>::Adopt(
                g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0));
  if (!encoded)
    return ThrowTypeError("send: arguments cannot be sent");
  // The local strong reference keeps State, and the sender in it, alive during the call even if
  // the TestProbe is destroyed meanwhile. Once State is gone, send does nothing and still returns
  // undefined.
  std::shared_ptr<State> state = function->state.lock();
  GUniqueChars text(jsc_value_to_string(name));
  if (state && text)
    state->send(function->frame_id, text.get(), encoded.get());
  return jsc_value_new_undefined(jsc_context_get_current());
}

}  // namespace web_extension
