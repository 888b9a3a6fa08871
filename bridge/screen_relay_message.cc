/*
 * Packs an area and its screen number into one process message, built from the inside out: the
 * params go into the push object, that goes into a CefValue, which CefWriteJSON requires, and the
 * resulting text becomes the last argument.
 */
#include "bridge/screen_relay_message.h"

#include "include/cef_parser.h"
#include "include/cef_values.h"

namespace client::browser::tavri {

CefRefPtr<CefProcessMessage> BuildScreenRelayMessage(float x,
                                                     float y,
                                                     float w,
                                                     float h,
                                                     unsigned screen_id) {
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetDouble("x", x);
  params->SetDouble("y", y);
  params->SetDouble("w", w);
  params->SetDouble("h", h);
  // The dictionary stores signed 32-bit integers, hence the cast; ids from 0 to 2147483647 arrive
  // unchanged.
  params->SetInt("screen_id", static_cast<int>(screen_id));
  CefRefPtr<CefDictionaryValue> push = CefDictionaryValue::Create();
  push->SetString("funcName", "ScreenRelayPos");
  // Fill params before this call: it hands the dictionary over to push and invalidates the old
  // reference.
  push->SetDictionary("params", params);
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(push);

  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create("TavriCustomMsg");
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetInt(0, 0);
  args->SetInt(1, 0);
  args->SetBool(2, true);
  args->SetString(3, CefWriteJSON(value, JSON_WRITER_DEFAULT));
  return message;
}

}  // namespace client::browser::tavri
