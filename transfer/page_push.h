// How a transfer service below the bridge tells a page of an outcome: the
// bridge hands its push helper (browser_callback::CallJSCode) down when it
// makes the service. The push runs |function_name|'s handler in |frame|
// with |params|; a null frame drops it.
//
// Threading: the push may be called from any thread.
#ifndef TRANSFER_PAGE_PUSH_H_
#define TRANSFER_PAGE_PUSH_H_

#include <string>

#include "include/base/cef_callback.h"
#include "include/cef_frame.h"
#include "include/cef_values.h"

namespace client::browser::tavri {

using PagePush =
    base::RepeatingCallback<void(CefRefPtr<CefFrame> frame,
                                 const std::string& function_name,
                                 CefRefPtr<CefDictionaryValue> params)>;

}  // namespace client::browser::tavri

#endif  // TRANSFER_PAGE_PUSH_H_
