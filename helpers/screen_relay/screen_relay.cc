/*
 * Passes the two exported C functions on to the process's single session, which moves the work to
 * the main thread.
 */
#include "helpers/screen_relay/screen_relay.h"

#include "helpers/screen_relay/relay_session.h"

extern "C" {

void showDesktopShareWindow(ScreenRelayPositionCallback callback,
                            void* context) {
  screen_relay::RelaySession::Get().Show(callback, context);
}

void closeDesktopShareWindow(void) {
  screen_relay::RelaySession::Get().Close();
}

}  // extern "C"
