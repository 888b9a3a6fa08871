/*
 * Converts recursively in both directions between script values and GVariants. Encode picks a
 * helper by script type, Decode by exact variant type, and the container helpers call back into
 * them with depth + 1. Null from a nested item makes the whole conversion null, so a partly
 * converted message is not returned. Strings depend on an earlier step: WellFormed looks in the
 * context's global object for the function that InstallWellFormedText puts there. The List readers
 * need no script context, since they unbox and type-check a single item.
 */
#include "web_extension/core/message_codec.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "src/glib/g_unique_ptr.h"

namespace web_extension {
namespace {

// A sparse script array can claim billions of items; refuse such a length
// instead of walking it.
constexpr double kMaxArrayLength = 1 << 24;

// The global that InstallWellFormedText defines.
constexpr char kWellFormedFunction[] = "__solvendaWellFormed";
// The function it holds: the engine's toWellFormed, applied through the
// engine's own Reflect.apply, both captured before page script runs.
constexpr char kWellFormedSource[] =
    "(function (apply, toWellFormed) {"
    "  return function (text) { return apply(toWellFormed, text, []); };"
    "})(Reflect.apply, String.prototype.toWellFormed)";

GVariant* Encode(JSCValue* value, int depth);

// |value| without lone surrogates, when the context can tell; else |value|.
GRefPtr<JSCValue> WellFormed(JSCValue* value) {
  JSCContext* context = jsc_value_get_context(value);
  GRefPtr<JSCValue> global =
      GRefPtr<JSCValue>::Adopt(jsc_context_get_global_object(context));
  GRefPtr<JSCValue> function = GRefPtr<JSCValue>::Adopt(
      jsc_value_object_get_property(global.get(), kWellFormedFunction));
  // The property reads as undefined where InstallWellFormedText has not run; the text then goes on
  // unchanged.
  if (function && IsFunctionValue(function.get())) {
    GRefPtr<JSCValue> fixed = GRefPtr<JSCValue>::Adopt(jsc_value_function_call(
        function.get(), JSC_TYPE_VALUE, value, G_TYPE_NONE));
    // An engine without toWellFormed still gets the function installed, but calling it throws.
    // Clearing the exception keeps it from lingering in the page's context, and the original value
    // is used instead.
    if (jsc_context_get_exception(context))
      jsc_context_clear_exception(context);
    if (fixed && jsc_value_is_string(fixed.get()))
      return fixed;
  }
  return GRefPtr<JSCValue>::Ref(value);
}

// A string variant that takes |text| over: checked once here, where
// g_variant_new_string would check and copy it again.
GVariant* TakeValidString(GUniqueChars text) {
  // The count includes the terminating NUL, which belongs to a serialized GVariant string: "abc"
  // gives 4. It has to be taken before release() empties |text|.
  const size_t size = std::strlen(text.get()) + 1;
  GRefPtr<GBytes> bytes =
      GRefPtr<GBytes>::Adopt(g_bytes_new_take(text.release(), size));
  // TRUE skips GVariant's own validation, so |text| must already be valid UTF-8; both calls in
  // EncodeString see to that. The variant keeps its own reference to the bytes.
  return g_variant_new_from_bytes(G_VARIANT_TYPE_STRING, bytes.get(),
                                  /*trusted=*/TRUE);
}

GVariant* EncodeString(JSCValue* value) {
  GUniqueChars text(jsc_value_to_string(WellFormed(value).get()));
  if (!text)
    return nullptr;
  if (g_utf8_validate(text.get(), -1, nullptr))
    return TakeValidString(std::move(text));
  // Text that is still not valid UTF-8 is repaired with U+FFFD in place of the bad bytes, rather
  // than failing the whole message.
  return TakeValidString(GUniqueChars(g_utf8_make_valid(text.get(), -1)));
}

// A script number has no integer type, so the value decides: 3.0 goes as int32 3, while 2.5, NaN
// and 2147483648 (one past the int32 maximum) go as doubles. The range test must precede the cast,
// because converting an out-of-range double to an integer is undefined in C++.
GVariant* EncodeNumber(JSCValue* value) {
  const double number = jsc_value_to_double(value);
  const bool integral = std::isfinite(number) && std::trunc(number) == number;
  if (integral && number >= std::numeric_limits<gint32>::min() &&
      number <= std::numeric_limits<gint32>::max()) {
    return g_variant_new_int32(static_cast<gint32>(number));
  }
  return g_variant_new_double(number);
}

// The bytes are copied into the variant, so script may change its buffer afterwards. A size of 0
// gives a valid empty "ay", not a failure.
GVariant* EncodeBytes(const void* data, size_t size) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, size ? data : nullptr,
                                   size, 1);
}

GVariant* EncodeTypedArray(JSCValue* value) {
  GRefPtr<JSCValue> buffer =
      GRefPtr<JSCValue>::Adopt(jsc_value_typed_array_get_buffer(value));
  const size_t offset = jsc_value_typed_array_get_offset(value);
  const size_t size = jsc_value_typed_array_get_size(value);
  size_t buffer_size = 0;
  const auto* data = static_cast<const guint8*>(
      buffer ? jsc_value_array_buffer_get_data(buffer.get(), &buffer_size)
             : nullptr);
  // Offset and size both count bytes, not elements. Four 16-bit items starting at byte 8 of a
  // 16-byte buffer give 8 + 8 = 16, which still fits. A view without data, or one reaching past
  // its buffer, is sent as empty bytes.
  if (!data || offset + size > buffer_size)
    return EncodeBytes(nullptr, 0);
  return EncodeBytes(data + offset, size);
}

GVariant* EncodeArrayBuffer(JSCValue* value) {
  size_t size = 0;
  const void* data = jsc_value_array_buffer_get_data(value, &size);
  return EncodeBytes(data, data ? size : 0);
}

// A floating "av", or null.
GVariant* EncodeArray(JSCValue* array, int depth) {
  // The outermost container has depth 0, so containers at depths 0 to 32 pass and one at depth 33
  // fails. A cyclic array ends here too, instead of recursing until the stack runs out.
  if (depth > kMaxDepth)
    return nullptr;
  GRefPtr<JSCValue> length_value =
      GRefPtr<JSCValue>::Adopt(jsc_value_object_get_property(array, "length"));
  const double length = jsc_value_to_double(length_value.get());
  // Written as a negated range so that a NaN length is refused as well. A length of 16777216
  // passes and 16777217 does not, which also keeps the cast to guint below in range.
  if (!(length >= 0 && length <= kMaxArrayLength))
    return nullptr;
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  for (guint i = 0; i < static_cast<guint>(length); ++i) {
    GRefPtr<JSCValue> item = GRefPtr<JSCValue>::Adopt(
        jsc_value_object_get_property_at_index(array, i));
    GVariant* encoded = Encode(item.get(), depth + 1);
    if (!encoded) {
      // The builder owns the items added so far; since g_variant_builder_end is not reached on
      // this path, they have to be released here.
      g_variant_builder_clear(&builder);
      return nullptr;
    }
    // Adding consumes the floating reference of |encoded|, so there is nothing to release
    // afterwards.
    g_variant_builder_add(&builder, "v", encoded);
  }
  return g_variant_builder_end(&builder);
}

// A floating "a{sv}" of the object's enumerable properties, or null.
GVariant* EncodeObject(JSCValue* object, int depth) {
  if (depth > kMaxDepth)
    return nullptr;
  GUniqueStrv names(jsc_value_object_enumerate_properties(object));
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  // |names| may be null for an object without enumerable properties; the loop is then skipped and
  // the result is an empty dictionary.
  for (char** name = names.get(); name && *name; ++name) {
    GRefPtr<JSCValue> item =
        GRefPtr<JSCValue>::Adopt(jsc_value_object_get_property(object, *name));
    GVariant* encoded = Encode(item.get(), depth + 1);
    if (!encoded || !g_utf8_validate(*name, -1, nullptr)) {
      // The value was encoded but its name is not valid UTF-8. The builder has not taken the
      // variant yet and its reference is still floating, so it is sunk first and then dropped to
      // free it.
      if (encoded)
        g_variant_unref(g_variant_ref_sink(encoded));
      g_variant_builder_clear(&builder);
      return nullptr;
    }
    g_variant_builder_add(&builder, "{sv}", *name, encoded);
  }
  return g_variant_builder_end(&builder);
}

// A floating variant of the wire encoding, or null.
GVariant* Encode(JSCValue* value, int depth) {
  if (!value)
    return nullptr;
  // Both share one encoding, so an undefined that is sent and decoded again comes back as null.
  if (jsc_value_is_undefined(value) || jsc_value_is_null(value))
    return g_variant_new_maybe(G_VARIANT_TYPE_VARIANT, nullptr);
  if (jsc_value_is_boolean(value))
    return g_variant_new_boolean(jsc_value_to_boolean(value));
  if (jsc_value_is_number(value))
    return EncodeNumber(value);
  if (jsc_value_is_string(value))
    return EncodeString(value);
  // Typed arrays, ArrayBuffers and arrays are objects too, so they must be tested before the
  // general object case; otherwise they would be sent as dictionaries of their properties.
  if (jsc_value_is_typed_array(value))
    return EncodeTypedArray(value);
  if (jsc_value_is_array_buffer(value))
    return EncodeArrayBuffer(value);
  if (jsc_value_is_array(value))
    return EncodeArray(value, depth);
  // The object test has to come first: the engine's function test throws for a value that is no
  // object.
  if (!jsc_value_is_object(value) || jsc_value_is_function(value))
    return nullptr;
  return EncodeObject(value, depth);
}

GRefPtr<JSCValue> Decode(JSCContext* context, GVariant* variant, int depth);

GRefPtr<JSCValue> DecodeBytes(JSCContext* context, GVariant* variant) {
  size_t size = 0;
  // The pointer belongs to |variant| and may be null when there are no bytes, which is why the
  // copy below checks |size| first.
  const void* data = g_variant_get_fixed_array(variant, &size, sizeof(guint8));
  GRefPtr<JSCValue> array = GRefPtr<JSCValue>::Adopt(
      jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, size));
  size_t length = 0;
  void* target = jsc_value_typed_array_get_data(array.get(), &length);
  if (size && target && length == size)
    memcpy(target, data, size);
  return array;
}

GRefPtr<JSCValue> DecodeList(JSCContext* context, GVariant* list, int depth) {
  // Decode has matched the type already, but VariantListToArray passes its argument straight in,
  // so the type is checked here for both.
  if (depth > kMaxDepth || !g_variant_is_of_type(list, G_VARIANT_TYPE("av")))
    return nullptr;
  GRefPtr<JSCValue> array =
      GRefPtr<JSCValue>::Adopt(jsc_value_new_array(context, G_TYPE_NONE));
  const size_t count = g_variant_n_children(list);
  for (size_t i = 0; i < count; ++i) {
    // Each child of an "av" is itself a "v" box, so it takes two steps to reach the value. Both
    // calls return new references, released at the end of each round.
    GUniquePtr<GVariant> boxed(g_variant_get_child_value(list, i));
    GUniquePtr<GVariant> inner(g_variant_get_variant(boxed.get()));
    GRefPtr<JSCValue> item = Decode(context, inner.get(), depth + 1);
    if (!item)
      return nullptr;
    jsc_value_object_set_property_at_index(array.get(), static_cast<guint>(i),
                                           item.get());
  }
  return array;
}

GRefPtr<JSCValue> DecodeDictionary(JSCContext* context,
                                   GVariant* dict,
                                   int depth) {
  if (depth > kMaxDepth)
    return nullptr;
  GRefPtr<JSCValue> object =
      GRefPtr<JSCValue>::Adopt(jsc_value_new_object(context, nullptr, nullptr));
  // Defined rather than assigned, so that a key like "__proto__" stays an
  // ordinary own property.
  const auto flags = static_cast<JSCValuePropertyFlags>(
      JSC_VALUE_PROPERTY_CONFIGURABLE | JSC_VALUE_PROPERTY_ENUMERABLE |
      JSC_VALUE_PROPERTY_WRITABLE);
  const size_t count = g_variant_n_children(dict);
  for (size_t i = 0; i < count; ++i) {
    const char* key = nullptr;
    GVariant* raw_inner = nullptr;
    // "&s" borrows the key from |dict| without copying, so it must not be freed; "v" returns a new
    // reference, which |inner| takes over.
    g_variant_get_child(dict, i, "{&sv}", &key, &raw_inner);
    GUniquePtr<GVariant> inner(raw_inner);
    GRefPtr<JSCValue> item = Decode(context, inner.get(), depth + 1);
    if (!item)
      return nullptr;
    // A wire dictionary may repeat a key. The property is configurable, so a later entry redefines
    // the earlier one and the last value wins.
    jsc_value_object_define_property_data(object.get(), key, flags, item.get());
  }
  return object;
}

// Types are compared for equality, so only the exact wire types get through: an int64 or an "as",
// for example, falls to the end and yields null, which fails the containers around it.
GRefPtr<JSCValue> Decode(JSCContext* context, GVariant* variant, int depth) {
  if (!variant)
    return nullptr;
  const GVariantType* type = g_variant_get_type(variant);
  auto adopt = [](JSCValue* value) { return GRefPtr<JSCValue>::Adopt(value); };
  if (g_variant_type_equal(type, G_VARIANT_TYPE_BOOLEAN))
    return adopt(
        jsc_value_new_boolean(context, g_variant_get_boolean(variant)));
  if (g_variant_type_equal(type, G_VARIANT_TYPE_INT32))
    return adopt(jsc_value_new_number(context, g_variant_get_int32(variant)));
  if (g_variant_type_equal(type, G_VARIANT_TYPE_DOUBLE))
    return adopt(jsc_value_new_number(context, g_variant_get_double(variant)));
  if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
    return adopt(
        jsc_value_new_string(context, g_variant_get_string(variant, nullptr)));
  }
  if (g_variant_type_equal(type, G_VARIANT_TYPE("ay")))
    return DecodeBytes(context, variant);
  if (g_variant_type_equal(type, G_VARIANT_TYPE("mv"))) {
    // Only the empty maybe means null; a filled one is not a wire value.
    if (g_variant_n_children(variant) != 0)
      return nullptr;
    return adopt(jsc_value_new_null(context));
  }
  if (g_variant_type_equal(type, G_VARIANT_TYPE("av")))
    return DecodeList(context, variant, depth);
  if (g_variant_type_equal(type, G_VARIANT_TYPE("a{sv}")))
    return DecodeDictionary(context, variant, depth);
  return nullptr;
}

// Item |index| of an "av", unboxed; null when there is none.
GUniquePtr<GVariant> ListItem(GVariant* list, size_t index) {
  if (!list || !g_variant_is_of_type(list, G_VARIANT_TYPE("av")) ||
      index >= g_variant_n_children(list)) {
    return nullptr;
  }
  GUniquePtr<GVariant> boxed(g_variant_get_child_value(list, index));
  return GUniquePtr<GVariant>(g_variant_get_variant(boxed.get()));
}

}  // namespace

bool IsFunctionValue(JSCValue* value) {
  return value && jsc_value_is_object(value) && jsc_value_is_function(value);
}

void InstallWellFormedText(JSCContext* context) {
  if (!context)
    return;
  // Evaluation captures Reflect.apply and toWellFormed as they are at this moment, so running it
  // after page script would capture whatever the page had put in their place.
  GRefPtr<JSCValue> function = GRefPtr<JSCValue>::Adopt(
      jsc_context_evaluate(context, kWellFormedSource, -1));
  if (function && IsFunctionValue(function.get())) {
    GRefPtr<JSCValue> global =
        GRefPtr<JSCValue>::Adopt(jsc_context_get_global_object(context));
    // Non-writable and non-configurable: the page cannot swap it.
    jsc_value_object_define_property_data(global.get(), kWellFormedFunction,
                                          static_cast<JSCValuePropertyFlags>(0),
                                          function.get());
  }
  // Clears an error from the evaluation or from defining the property, so that the new document
  // does not start with a pending exception.
  if (jsc_context_get_exception(context))
    jsc_context_clear_exception(context);
}

GRefPtr<GVariant> ValueToVariant(JSCValue* value) {
  return GRefPtr<GVariant>::Adopt(Encode(value, 0));
}

GRefPtr<GVariant> ArrayToVariantList(JSCValue* array) {
  if (!array || !jsc_value_is_array(array))
    return nullptr;
  return GRefPtr<GVariant>::Adopt(EncodeArray(array, 0));
}

GRefPtr<JSCValue> VariantToValue(JSCContext* context, GVariant* variant) {
  if (!context)
    return nullptr;
  return Decode(context, variant, 0);
}

GRefPtr<JSCValue> VariantListToArray(JSCContext* context, GVariant* list) {
  if (!context || !list)
    return nullptr;
  return DecodeList(context, list, 0);
}

std::optional<int> ListInt(GVariant* list, size_t index) {
  GUniquePtr<GVariant> item = ListItem(list, index);
  if (!item || !g_variant_is_of_type(item.get(), G_VARIANT_TYPE_INT32))
    return std::nullopt;
  return g_variant_get_int32(item.get());
}

std::optional<bool> ListBool(GVariant* list, size_t index) {
  GUniquePtr<GVariant> item = ListItem(list, index);
  if (!item || !g_variant_is_of_type(item.get(), G_VARIANT_TYPE_BOOLEAN))
    return std::nullopt;
  return g_variant_get_boolean(item.get()) != FALSE;
}

std::optional<std::string> ListString(GVariant* list, size_t index) {
  GUniquePtr<GVariant> item = ListItem(list, index);
  if (!item || !g_variant_is_of_type(item.get(), G_VARIANT_TYPE_STRING))
    return std::nullopt;
  gsize length = 0;
  const char* text = g_variant_get_string(item.get(), &length);
  // Copied because |text| points into |item|, which is released on return.
  return std::string(text, length);
}

}  // namespace web_extension
