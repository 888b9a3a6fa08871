// The start-up and shut-down hook of the updater.
//
// Threading: the main thread, before the browser layer starts and after the
// main loop ends.
#ifndef UPDATER_UPDATE_HOOK_H_
#define UPDATER_UPDATE_HOOK_H_

namespace client {

// True when an update installation has been started and the process must
// end at once. |is_test| selects the test environment's update service.
bool HandleUpdate(bool is_test);

}  // namespace client

#endif  // UPDATER_UPDATE_HOOK_H_
