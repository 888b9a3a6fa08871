// The messages between the browser process and the web-process extension,
// defined once for both sides: a name and a GVariant type string each.
// Receivers check the type string before reading a message and drop
// messages that do not match.
//
// Frame ids are the web engine's 64-bit frame ids ("t"); the browser process
// shows them as decimal text. Only the web process reports frames, so a
// frame's identity and URL never come from page script.
#ifndef PLATFORM_SRC_IPC_IPC_MESSAGES_H_
#define PLATFORM_SRC_IPC_IPC_MESSAGES_H_

namespace ipc {

struct MessageDef {
  const char* name;
  const char* type;
};

// Web process → browser process.

// A frame got a new document (it was created or it navigated); sent from
// window-object-cleared before the document's scripts run. A main-frame
// document means that every other frame of the page is gone.
// (frame id, is main frame, document URL, frame name)
inline constexpr MessageDef kFrameDocument{"Frame.Document", "(tbss)"};
// A frame was removed from its page. (frame id)
inline constexpr MessageDef kFrameDestroyed{"Frame.Destroyed", "(t)"};
// A process message from a frame to the browser.
// (frame id, message name, arguments as "av" — see value_variant.h)
inline constexpr MessageDef kProcessMessageToBrowser{"Process.ToBrowser",
                                                     "(tsv)"};

// Browser process → web process.

// Runs script in a frame. (frame id, code, script URL, start line)
inline constexpr MessageDef kExecuteJavaScript{"Frame.ExecuteJavaScript",
                                               "(tssi)"};
// Navigates a frame. (frame id, URL)
inline constexpr MessageDef kLoadUrl{"Frame.LoadURL", "(ts)"};
// A process message to a frame. (frame id, message name, is shared memory,
// payload: "av" arguments, or "ay" bytes for shared memory)
inline constexpr MessageDef kProcessMessageToRenderer{"Process.ToRenderer",
                                                      "(tsbv)"};

// Switches the page's network access off (true) or back on: while off,
// every request to the network (ipc/network_url.h) is cancelled. (offline)
inline constexpr MessageDef kPageSetOffline{"Page.SetOffline", "(b)"};

// Initialisation data of the extension, from the browser process.
// (internal scheme for "http://tests/" pages, switches of the web process
// command line as "a{ss}")
inline constexpr char kExtensionInitType[] = "(sa{ss})";

}  // namespace ipc

#endif  // PLATFORM_SRC_IPC_IPC_MESSAGES_H_
