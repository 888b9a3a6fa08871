/*
 * Turns a pushed text message into one function call in the target frame. Dispatch() unpacks the
 * text, asks the owner for the frame's context, parses the text there and calls the page's
 * function with the resulting object. Each failed step ends the delivery without a report to the
 * sender.
 */
#include "web_extension/page_push_dispatcher.h"

#include <string>
#include <utility>

#include "src/ipc/page_push_message.h"
#include "web_extension/script_util.h"

namespace web_extension {
namespace {

// The JSON text of the message, or empty when the layout is not the push's.
std::string TextOf(GVariant* arguments) {
  // The count is checked first so that the index read below is in range.
  if (!g_variant_is_of_type(arguments, G_VARIANT_TYPE("av")) ||
      g_variant_n_children(arguments) !=
          static_cast<gsize>(ipc::page_push::kArgumentCount)) {
    return std::string();
  }
  GRefPtr<GVariant> boxed = GRefPtr<GVariant>::Adopt(
      g_variant_get_child_value(arguments, ipc::page_push::kTextIndex));
  // A child of an "av" is itself a box of type "v", so it has to be opened before the string type
  // can be tested.
  GRefPtr<GVariant> text =
      GRefPtr<GVariant>::Adopt(g_variant_get_variant(boxed.get()));
  if (!g_variant_is_of_type(text.get(), G_VARIANT_TYPE_STRING))
    return std::string();
  return g_variant_get_string(text.get(), nullptr);
}

}  // namespace

PagePushDispatcher::PagePushDispatcher(ContextOf context_of)
    : context_of_(std::move(context_of)) {}

// The handler keeps a raw |this|, so the dispatcher must exist whenever the table dispatches.
void PagePushDispatcher::RegisterHandlers(RendererMessageTable& table) {
  table.Register(ipc::page_push::kMessageName,
                 [this](const RendererMessage& message) { Dispatch(message); });
}

void PagePushDispatcher::Dispatch(const RendererMessage& message) const {
  if (message.shared_memory)
    return;
  const std::string text = TextOf(message.payload);
  if (text.empty())
    return;
  GRefPtr<JSCContext> context = context_of_(message.frame_id);
  if (!context)
    return;
  // Parsed as data: the text cannot run anything in the page.
  GRefPtr<JSCValue> object = GRefPtr<JSCValue>::Adopt(
      jsc_value_new_from_json(context.get(), text.c_str()));
  GRefPtr<JSCValue> global =
      GRefPtr<JSCValue>::Adopt(jsc_context_get_global_object(context.get()));
  GRefPtr<JSCValue> function =
      GRefPtr<JSCValue>::Adopt(jsc_value_object_get_property(
          global.get(), ipc::page_push::kPageFunction));
  // Arrays count as objects in JavaScript, so they are excluded separately: {"a":1} is delivered,
  // while [1] and 5 are not.
  if (object && jsc_value_is_object(object.get()) &&
      !jsc_value_is_array(object.get()) && function &&
      jsc_value_is_function(function.get())) {
    JSCValue* arguments[] = {object.get()};
    DropCallResult(function.get(),
                   GRefPtr<JSCValue>::Adopt(
                       jsc_value_function_callv(function.get(), 1, arguments)));
  }
  // Also covers the paths without a call: parsing bad JSON or reading the page's property can
  // leave an exception too.
  ClearException(context.get());
}

}  // namespace web_extension
