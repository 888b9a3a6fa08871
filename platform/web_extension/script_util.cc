/*
 * Wraps the JavaScriptCore calls that define properties and handle exceptions at the border with
 * page script.
 */
#include "web_extension/script_util.h"

namespace web_extension {

void DefineFixedProperty(JSCValue* object, const char* name, JSCValue* value) {
  // No flags set means not writable, enumerable or configurable.
  jsc_value_object_define_property_data(
      object, name, static_cast<JSCValuePropertyFlags>(0), value);
}

void ClearException(JSCContext* context) {
  if (context && jsc_context_get_exception(context))
    jsc_context_clear_exception(context);
}

void DropCallResult(JSCValue* function, GRefPtr<JSCValue> result) {
  result.reset();
  // The context comes from |function|, since |result| may be null.
  ClearException(jsc_value_get_context(function));
}

JSCValue* ThrowTypeError(const char* message) {
  if (JSCContext* context = jsc_context_get_current())
    jsc_context_throw_with_name(context, "TypeError", message);
  return nullptr;
}

}  // namespace web_extension
