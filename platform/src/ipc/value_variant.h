// Converts process-message arguments between CefListValue and the "av" wire
// encoding of ipc_messages.h: one GVariant per value, bool "b", int "i",
// double "d", string "s", binary "ay", null "mv" (empty), dictionary "a{sv}"
// and list "av", nested the same way.
//
// Decoding is strict: a variant of any other type, or nesting deeper than
// kMaxDepth, fails the whole conversion, since the data comes from another
// process.
//
// Threading: any thread; the values follow the rules of cef_values.h.
#ifndef PLATFORM_SRC_IPC_VALUE_VARIANT_H_
#define PLATFORM_SRC_IPC_VALUE_VARIANT_H_

#include <glib.h>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_values.h"

namespace ipc {

// Containers nested deeper than this are refused both ways. Each level
// costs two GVariant levels (the container and its "v" boxes), and the
// message wrapping adds a few more; GVariant refuses data from another
// process nested beyond 128 levels, which a limit above 61 would exceed.
inline constexpr int kMaxDepth = 32;

// An "av" variant; null when |list| is null or nests too deeply.
GRefPtr<GVariant> ListToVariant(CefRefPtr<CefListValue> list);
// A writable list; null when |variant| is not a well-formed "av".
CefRefPtr<CefListValue> ListFromVariant(GVariant* variant);

// One value in the wire encoding; null for an invalid value.
GRefPtr<GVariant> ValueToVariant(CefRefPtr<CefValue> value);
// Null when |variant| is not one of the wire types.
CefRefPtr<CefValue> ValueFromVariant(GVariant* variant);

}  // namespace ipc

#endif  // PLATFORM_SRC_IPC_VALUE_VARIANT_H_
