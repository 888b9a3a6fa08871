/*
 * Translates CEF values to GVariants and back by recursion over the value tree. Encode and Decode
 * each pick a case by type and hand containers to list and dictionary helpers, which call them
 * again for every child with the depth raised by one. A failure anywhere returns null, and each
 * enclosing level passes it on, so callers get a whole tree or nothing. The public functions at
 * the end start the recursion at depth 0.
 */
#include "src/ipc/value_variant.h"

#include <string>

#include "src/glib/g_unique_ptr.h"

namespace ipc {
namespace {

// Declared early because the list and dictionary encoders and this function call each other.
GVariant* Encode(CefRefPtr<CefValue> value, int depth);

// GVariant strings must be valid UTF-8; CefString's conversion already
// replaces broken surrogates, this guards the rest.
GVariant* EncodeString(const std::string& text) {
  // With an explicit length, validation also fails on an embedded NUL. Such a string takes the
  // repair path, where the NUL becomes U+FFFD, instead of being cut short by the NUL-terminated
  // call.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return g_variant_new_string(text.c_str());
  GUniqueChars valid(
      g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  return g_variant_new_string(valid.get());
}

// A null or empty binary becomes an empty "ay", not a failure. GLib copies the bytes into the new
// variant, so the source need not outlive it.
GVariant* EncodeBinary(CefRefPtr<CefBinaryValue> binary) {
  const size_t size = binary ? binary->GetSize() : 0;
  const void* data = size ? binary->GetRawData() : nullptr;
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, data, size, 1);
}

// Returns a floating "av" or null; |depth| counts enclosing containers.
GVariant* EncodeList(CefRefPtr<CefListValue> list, int depth) {
  // The outermost container has depth 0, so with kMaxDepth at 32 depths 0 to 32 pass and a
  // container at depth 33 fails. Scalars are not checked, so the deepest allowed container may
  // still hold them.
  if (!list || depth > kMaxDepth)
    return nullptr;
  GVariantBuilder builder;
  // Giving the full type lets an empty list end as a valid empty "av"; without children there
  // would be nothing to infer it from.
  g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
  for (size_t i = 0; i < list->GetSize(); ++i) {
    GVariant* item = Encode(list->GetValue(i), depth + 1);
    if (!item) {
      // An unfinished builder owns the items added so far; clearing it releases them.
      g_variant_builder_clear(&builder);
      return nullptr;
    }
    // The "v" format boxes the item and takes over its floating reference, so it needs no release
    // here.
    g_variant_builder_add(&builder, "v", item);
  }
  return g_variant_builder_end(&builder);
}

// Same scheme and depth rule as EncodeList, with one "{sv}" entry per key.
GVariant* EncodeDictionary(CefRefPtr<CefDictionaryValue> dict, int depth) {
  if (!dict || depth > kMaxDepth)
    return nullptr;
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const CefString& key : keys) {
    GVariant* item = Encode(dict->GetValue(key), depth + 1);
    if (!item) {
      g_variant_builder_clear(&builder);
      return nullptr;
    }
    GVariant* name = EncodeString(key.ToString());
    // The "@" makes the builder take |name| as a ready GVariant instead of a C string, so the key
    // keeps the repair done by EncodeString.
    g_variant_builder_add(&builder, "{@sv}", name, item);
  }
  return g_variant_builder_end(&builder);
}

// A floating variant of the wire encoding, or null.
GVariant* Encode(CefRefPtr<CefValue> value, int depth) {
  if (!value)
    return nullptr;
  switch (value->GetType()) {
    case VTYPE_NULL:
      // The empty maybe gives null a wire form of its own, distinct from the null pointer that
      // signals failure.
      return g_variant_new_maybe(G_VARIANT_TYPE_VARIANT, nullptr);
    case VTYPE_BOOL:
      return g_variant_new_boolean(value->GetBool());
    case VTYPE_INT:
      return g_variant_new_int32(value->GetInt());
    case VTYPE_DOUBLE:
      return g_variant_new_double(value->GetDouble());
    case VTYPE_STRING:
      return EncodeString(value->GetString().ToString());
    case VTYPE_BINARY:
      return EncodeBinary(value->GetBinary());
    case VTYPE_DICTIONARY:
      // The depth is passed on unchanged; the container helpers raise it for their children.
      return EncodeDictionary(value->GetDictionary(), depth);
    case VTYPE_LIST:
      return EncodeList(value->GetList(), depth);
    case VTYPE_INVALID:
      break;
  }
  return nullptr;
}

CefRefPtr<CefValue> Decode(GVariant* variant, int depth);

// Checks the type itself, because ListFromVariant passes its variant in without looking at it.
CefRefPtr<CefListValue> DecodeList(GVariant* variant, int depth) {
  if (depth > kMaxDepth || !g_variant_is_of_type(variant, G_VARIANT_TYPE("av")))
    return nullptr;
  CefRefPtr<CefListValue> list = CefListValue::Create();
  const size_t count = g_variant_n_children(variant);
  for (size_t i = 0; i < count; ++i) {
    // Each child is a "v" box, so it takes two steps to reach the value: fetch the box, then open
    // it. Both calls return references that must be released.
    GUniquePtr<GVariant> boxed(g_variant_get_child_value(variant, i));
    GUniquePtr<GVariant> inner(g_variant_get_variant(boxed.get()));
    CefRefPtr<CefValue> item = Decode(inner.get(), depth + 1);
    if (!item || !list->SetValue(i, item))
      return nullptr;
  }
  return list;
}

// The variant must already be known to be "a{sv}", as DecodeContainer ensures; the child format
// below relies on it.
CefRefPtr<CefDictionaryValue> DecodeDictionary(GVariant* variant, int depth) {
  if (depth > kMaxDepth)
    return nullptr;
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  const size_t count = g_variant_n_children(variant);
  for (size_t i = 0; i < count; ++i) {
    const char* key = nullptr;
    GVariant* raw_inner = nullptr;
    // "&s" borrows the key from |variant|, so it must not be freed, while "v" returns a new
    // reference, which |inner| releases.
    g_variant_get_child(variant, i, "{&sv}", &key, &raw_inner);
    GUniquePtr<GVariant> inner(raw_inner);
    CefRefPtr<CefValue> item = Decode(inner.get(), depth + 1);
    if (!item || !dict->SetValue(key, item))
      return nullptr;
  }
  return dict;
}

// Expects an "ay" variant. The array pointer belongs to |variant|, and an empty array is passed on
// as null with size 0.
CefRefPtr<CefValue> DecodeBinary(GVariant* variant) {
  size_t size = 0;
  const void* data = g_variant_get_fixed_array(variant, &size, sizeof(guint8));
  CefRefPtr<CefBinaryValue> binary =
      CefBinaryValue::Create(size ? data : nullptr, size);
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetBinary(binary);
  return value;
}

// Accepts just the two container types of the wire encoding; a tuple or an "as" array, for
// instance, gives null.
CefRefPtr<CefValue> DecodeContainer(GVariant* variant, int depth) {
  CefRefPtr<CefValue> value = CefValue::Create();
  if (g_variant_is_of_type(variant, G_VARIANT_TYPE("av"))) {
    CefRefPtr<CefListValue> list = DecodeList(variant, depth);
    return list && value->SetList(list) ? value : nullptr;
  }
  if (g_variant_is_of_type(variant, G_VARIANT_TYPE("a{sv}"))) {
    CefRefPtr<CefDictionaryValue> dict = DecodeDictionary(variant, depth);
    return dict && value->SetDictionary(dict) ? value : nullptr;
  }
  return nullptr;
}

CefRefPtr<CefValue> Decode(GVariant* variant, int depth) {
  if (!variant)
    return nullptr;
  // Order matters: "ay" and "mv" are containers to GVariant too, so bytes are taken out first and
  // maybes excluded below, or DecodeContainer would refuse both.
  if (g_variant_is_of_type(variant, G_VARIANT_TYPE("ay")))
    return DecodeBinary(variant);
  if (g_variant_is_container(variant) &&
      !g_variant_is_of_type(variant, G_VARIANT_TYPE("mv"))) {
    return DecodeContainer(variant, depth);
  }
  // A new CefValue holds null until it is set, which is why the empty maybe can return it
  // untouched.
  CefRefPtr<CefValue> value = CefValue::Create();
  if (g_variant_is_of_type(variant, G_VARIANT_TYPE("mv"))) {
    // Only the empty maybe means null; a filled one is not a wire value.
    return g_variant_n_children(variant) == 0 ? value : nullptr;
  }
  if (g_variant_is_of_type(variant, G_VARIANT_TYPE_BOOLEAN))
    value->SetBool(g_variant_get_boolean(variant));
  else if (g_variant_is_of_type(variant, G_VARIANT_TYPE_INT32))
    value->SetInt(g_variant_get_int32(variant));
  else if (g_variant_is_of_type(variant, G_VARIANT_TYPE_DOUBLE))
    value->SetDouble(g_variant_get_double(variant));
  else if (g_variant_is_of_type(variant, G_VARIANT_TYPE_STRING))
    value->SetString(g_variant_get_string(variant, nullptr));
  else
    return nullptr;
  return value;
}

}  // namespace

GRefPtr<GVariant> ListToVariant(CefRefPtr<CefListValue> list) {
  return GRefPtr<GVariant>::Adopt(EncodeList(list, 0));
}

// The null test must come first, since DecodeList inspects the variant's type at once.
CefRefPtr<CefListValue> ListFromVariant(GVariant* variant) {
  if (!variant)
    return nullptr;
  return DecodeList(variant, 0);
}

GRefPtr<GVariant> ValueToVariant(CefRefPtr<CefValue> value) {
  return GRefPtr<GVariant>::Adopt(Encode(value, 0));
}

CefRefPtr<CefValue> ValueFromVariant(GVariant* variant) {
  return Decode(variant, 0);
}

}  // namespace ipc
