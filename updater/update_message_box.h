// The alert that offers an installation at start-up or exit.
//
// Threading: the main thread (it blocks there until answered).
#ifndef UPDATER_UPDATE_MESSAGE_BOX_H_
#define UPDATER_UPDATE_MESSAGE_BOX_H_

namespace client {

// A native alert with |title|, |message|, the default button "启动升级" and,
// unless |force|, the alternate button "取消升级". 0 for the default button,
// 1 for the alternate one, 2 when the alert could not be shown or was
// closed without a choice.
int MessageBox(const char* title, const char* message, bool force);

}  // namespace client

#endif  // UPDATER_UPDATE_MESSAGE_BOX_H_
