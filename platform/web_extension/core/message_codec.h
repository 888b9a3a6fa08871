// Converts process-message arguments between page script and the "av" wire
// encoding of ipc_messages.h: one GVariant per value, bool "b", int "i",
// double "d", string "s", binary "ay", null "mv" (empty), dictionary "a{sv}"
// and list "av".
//
// Script → wire: booleans, strings, null and undefined (as null), numbers
// (integral ones in int32 range as "i", others as "d"), arrays, ArrayBuffers
// and typed arrays (as bytes) and plain objects (their own enumerable
// properties). Functions and nesting deeper than kMaxDepth fail the whole
// conversion, which also stops cyclic objects.
//
// Script strings are UTF-16 and may hold lone surrogates, which the
// engine's UTF-8 conversion stops at; each is sent as U+FFFD instead, with
// the rest of the string, once InstallWellFormedText has run in the
// context.
//
// Wire → script: the reverse, bytes as a Uint8Array. Decoding is strict: any
// other variant type fails, since the data comes from another process.
//
// Threading: the thread that owns the JSCContext (the web process's main
// thread); the plain GVariant readers work on any thread.
#ifndef PLATFORM_WEB_EXTENSION_CORE_MESSAGE_CODEC_H_
#define PLATFORM_WEB_EXTENSION_CORE_MESSAGE_CODEC_H_

#include <glib.h>
#include <jsc/jsc.h>

#include <cstddef>
#include <optional>
#include <string>

#include "src/glib/g_ref_ptr.h"

namespace web_extension {

// Same limit as the browser side (ipc::kMaxDepth), which keeps whole
// messages within GVariant's nesting limit for data from another process.
inline constexpr int kMaxDepth = 32;

// Gives |context|'s global object the fixed function that string encoding
// uses to replace lone surrogates, taken from the engine's own
// String.prototype.toWellFormed before any page script can change it. Call
// for each new document before its script runs.
void InstallWellFormedText(JSCContext* context);

// Whether |value| is a function. The engine's own test throws (and
// records) a TypeError for a value that is no object, which costs a stack
// trace each time; this one asks only objects.
bool IsFunctionValue(JSCValue* value);

// One value in the wire encoding; null when |value| cannot be sent.
GRefPtr<GVariant> ValueToVariant(JSCValue* value);
// An "av" from a script array; null when |array| is not an array or one of
// its items cannot be sent.
GRefPtr<GVariant> ArrayToVariantList(JSCValue* array);

// A script value in |context|; null when |variant| is not a wire value.
GRefPtr<JSCValue> VariantToValue(JSCContext* context, GVariant* variant);
// A script array from an "av"; null when |list| is not a well-formed "av".
GRefPtr<JSCValue> VariantListToArray(JSCContext* context, GVariant* list);

// Typed reads of item |index| of an "av"; empty when the list is shorter or
// the item has another type.
std::optional<int> ListInt(GVariant* list, size_t index);
std::optional<bool> ListBool(GVariant* list, size_t index);
std::optional<std::string> ListString(GVariant* list, size_t index);

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_CORE_MESSAGE_CODEC_H_
