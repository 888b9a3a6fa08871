/* The screen-relay library (libscreen_relay.so, in the installed tree's
 * Frameworks folder). While the user shares the desktop, it shows a frame
 * window on top of everything that marks the shared area: the user moves it
 * by its top bar and resizes it by its edges, and the inside of the frame
 * lets the desktop show and take clicks. The library reports the area
 * inside the frame to a callback whenever it changes.
 *
 * The host loads it with dlopen and finds the two functions by name. It
 * must have initialised GTK 3 and run the default GLib main context on one
 * thread, the main thread, where the window lives.
 *
 * Threading: both functions may be called from any thread; they hand their
 * work to the main thread and return at once. The callback runs on the main
 * thread. Once closeDesktopShareWindow, or a showDesktopShareWindow with
 * another callback, has returned, the earlier callback is never called
 * again (a call in progress on the main thread is waited for). The callback
 * must not block. */
#ifndef HELPERS_SCREEN_RELAY_SCREEN_RELAY_H_
#define HELPERS_SCREEN_RELAY_SCREEN_RELAY_H_

#define SCREEN_RELAY_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* The shared area, in the desktop's coordinates (logical pixels, origin at
 * the top left of the desktop), and the screen it is on: the index of the
 * monitor that holds most of it, in the display's list of monitors, from 0.
 * |context| is the one given to showDesktopShareWindow. */
/* A C header: no "using". NOLINTNEXTLINE(modernize-use-using) */
typedef void (*ScreenRelayPositionCallback)(float x,
                                            float y,
                                            float w,
                                            float h,
                                            unsigned screen_id,
                                            void* context);

/* Shows the window (centred on the primary monitor when it was not shown)
 * and reports its area to |callback| with |context| now and at every
 * change; a window already shown stays where it is. Replaces an earlier
 * callback. A null callback shows the window without reports. */
SCREEN_RELAY_EXPORT void showDesktopShareWindow(
    ScreenRelayPositionCallback callback,
    void* context);

/* Closes the window and forgets the callback. Harmless when not shown. */
SCREEN_RELAY_EXPORT void closeDesktopShareWindow(void);

#ifdef __cplusplus
}
#endif

#endif /* HELPERS_SCREEN_RELAY_SCREEN_RELAY_H_ */
