// The message that tells the page where the shared area is: a
// "TavriCustomMsg" process message (arguments 0, 0, true, and the JSON
// text {"funcName":"ScreenRelayPos","params":{"h","screen_id","w","x","y"}})
// that the renderer side hands to the page's onCefCallback as an object.
//
// Threading: any thread.
#ifndef BRIDGE_SCREEN_RELAY_MESSAGE_H_
#define BRIDGE_SCREEN_RELAY_MESSAGE_H_

#include "include/cef_process_message.h"

namespace client::browser::tavri {

CefRefPtr<CefProcessMessage> BuildScreenRelayMessage(float x,
                                                     float y,
                                                     float w,
                                                     float h,
                                                     unsigned screen_id);

}  // namespace client::browser::tavri

#endif  // BRIDGE_SCREEN_RELAY_MESSAGE_H_
