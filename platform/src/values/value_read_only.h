// Marks values as read-only: for trees the platform hands out that nobody may
// change (every setter then fails; see cef_values.h). The whole tree below the
// value becomes read-only, including containers shared with other handles.
//
// Threading: call before the value is shared with other threads.
#ifndef PLATFORM_SRC_VALUES_VALUE_READ_ONLY_H_
#define PLATFORM_SRC_VALUES_VALUE_READ_ONLY_H_

#include "include/cef_values.h"

namespace value_read_only {

void MakeReadOnly(CefRefPtr<CefValue> value);
void MakeReadOnly(CefRefPtr<CefDictionaryValue> value);
void MakeReadOnly(CefRefPtr<CefListValue> value);

}  // namespace value_read_only

#endif  // PLATFORM_SRC_VALUES_VALUE_READ_ONLY_H_
