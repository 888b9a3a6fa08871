/*
 * Turns one packet of planar stereo floats into a CustomEvent fired on the window of the frame it
 * names. Dispatch() checks the payload, finds the frame's context through context_of_, copies each
 * channel into a new Float32Array and wraps both in the event's detail. A helper that fails
 * returns null and the packet is dropped without a report. RegisterHandlers() must run first, as
 * it ties Dispatch() to the message.
 */
#include "web_extension/audio_data_dispatcher.h"

#include <cstring>
#include <utility>

#include "web_extension/script_util.h"

namespace web_extension {
namespace {

constexpr gsize kBytesPerFrame = 2 * sizeof(float);

// A new Float32Array holding |count| floats from |samples|.
GRefPtr<JSCValue> FloatArray(JSCContext* context,
                             const guint8* samples,
                             gsize count) {
  // JSC hands over a reference with the new value; Adopt() takes that one over.
  GRefPtr<JSCValue> array = GRefPtr<JSCValue>::Adopt(
      jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_FLOAT32, count));
  if (!array || !jsc_value_is_typed_array(array.get()))
    return nullptr;
  gsize length = 0;
  void* memory = jsc_value_typed_array_get_data(array.get(), &length);
  // The length counts elements, not bytes, and must equal |count| for the memcpy() below to stay
  // in bounds.
  if (!memory || length != count)
    return nullptr;
  std::memcpy(memory, samples, count * sizeof(float));
  return array;
}

// {left, right, sampleRate} of one packet of |frames| planar frames.
GRefPtr<JSCValue> Detail(JSCContext* context,
                         const guint8* bytes,
                         gsize frames) {
  GRefPtr<JSCValue> left = FloatArray(context, bytes, frames);
  GRefPtr<JSCValue> right =
      FloatArray(context, bytes + frames * sizeof(float), frames);
  if (!left || !right)
    return nullptr;
  GRefPtr<JSCValue> detail =
      GRefPtr<JSCValue>::Adopt(jsc_value_new_object(context, nullptr, nullptr));
  GRefPtr<JSCValue> rate = GRefPtr<JSCValue>::Adopt(
      jsc_value_new_number(context, AudioDataDispatcher::kSampleRate));
  jsc_value_object_set_property(detail.get(), "left", left.get());
  jsc_value_object_set_property(detail.get(), "right", right.get());
  jsc_value_object_set_property(detail.get(), "sampleRate", rate.get());
  return detail;
}

// new CustomEvent(kEventName, {detail}) of the page's own world.
GRefPtr<JSCValue> NewEvent(JSCContext* context,
                           JSCValue* global,
                           JSCValue* detail) {
  GRefPtr<JSCValue> constructor = GRefPtr<JSCValue>::Adopt(
      jsc_value_object_get_property(global, "CustomEvent"));
  // Page script can replace or delete window.CustomEvent, so what comes back may not be a
  // constructor.
  if (!constructor || !jsc_value_is_constructor(constructor.get()))
    return nullptr;
  GRefPtr<JSCValue> options =
      GRefPtr<JSCValue>::Adopt(jsc_value_new_object(context, nullptr, nullptr));
  jsc_value_object_set_property(options.get(), "detail", detail);
  GRefPtr<JSCValue> type = GRefPtr<JSCValue>::Adopt(
      jsc_value_new_string(context, AudioDataDispatcher::kEventName));
  JSCValue* arguments[] = {type.get(), options.get()};
  return GRefPtr<JSCValue>::Adopt(
      jsc_value_constructor_callv(constructor.get(), 2, arguments));
}

}  // namespace

AudioDataDispatcher::AudioDataDispatcher(ContextOf context_of)
    : context_of_(std::move(context_of)) {}

void AudioDataDispatcher::RegisterHandlers(RendererMessageTable& table) {
  // The lambda holds a bare |this|, so the dispatcher must outlive every call of the handler.
  table.Register(kMessageName,
                 [this](const RendererMessage& message) { Dispatch(message); });
}

void AudioDataDispatcher::Dispatch(const RendererMessage& message) const {
  if (!message.shared_memory)
    return;
  gsize size = 0;
  // |bytes| points into the payload and is not freed here; FloatArray() copies from it.
  const auto* bytes = static_cast<const guint8*>(
      g_variant_get_fixed_array(message.payload, &size, 1));
  if (!bytes || size == 0 || size % kBytesPerFrame != 0)
    return;
  GRefPtr<JSCContext> context = context_of_(message.frame_id);
  if (!context)
    return;
  // A payload of 3840 bytes holds 3840 / 8 = 480 frames: left fills bytes 0 to 1919 and right
  // starts at 480 * 4 = 1920.
  GRefPtr<JSCValue> detail =
      Detail(context.get(), bytes, size / kBytesPerFrame);
  GRefPtr<JSCValue> global =
      GRefPtr<JSCValue>::Adopt(jsc_context_get_global_object(context.get()));
  GRefPtr<JSCValue> event =
      detail ? NewEvent(context.get(), global.get(), detail.get()) : nullptr;
  if (event && jsc_value_is_object(event.get())) {
    JSCValue* arguments[] = {event.get()};
    GRefPtr<JSCValue> dispatched =
        GRefPtr<JSCValue>::Adopt(jsc_value_object_invoke_methodv(
            global.get(), "dispatchEvent", 1, arguments));
  }
  // Reached also when the detail or the event could not be built, since those script calls may
  // raise exceptions too.
  ClearException(context.get());
}

}  // namespace web_extension
