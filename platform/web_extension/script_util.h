// Small helpers for calling into page script from the extension.
//
// Threading: the web process's main thread.
#ifndef PLATFORM_WEB_EXTENSION_SCRIPT_UTIL_H_
#define PLATFORM_WEB_EXTENSION_SCRIPT_UTIL_H_

#include <jsc/jsc.h>

#include "src/glib/g_ref_ptr.h"

namespace web_extension {

// Defines |name| on |object| as a non-writable, non-configurable,
// non-enumerable property, so that page script cannot replace it.
void DefineFixedProperty(JSCValue* object, const char* name, JSCValue* value);

// Drops an exception that page script left in |context|: the extension
// never lets page errors travel into its own code.
void ClearException(JSCContext* context);

// The result of a call into page script, with any exception dropped.
void DropCallResult(JSCValue* function, GRefPtr<JSCValue> result);

// Throws a TypeError into the script that called an extension function.
// Returns null, the value such a function then returns.
JSCValue* ThrowTypeError(const char* message);

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_SCRIPT_UTIL_H_
