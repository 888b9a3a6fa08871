// The browser process's entry: the fixed start-up and shut-down order of the
// client around the main message loop.
//
// Threading: the process's main thread, which becomes the UI thread. Tasks
// posted to TID_UI before the call run once the loop runs.
#ifndef APP_CLIENT_MAIN_H_
#define APP_CLIENT_MAIN_H_

namespace client {

// Runs the client; returns the process's exit status.
int RunMain(int argc, char** argv);

}  // namespace client

#endif  // APP_CLIENT_MAIN_H_
