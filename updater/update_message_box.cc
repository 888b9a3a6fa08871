/*
 * Shows a modal alert and folds each result other than its two button codes into 2.
 */
#include "updater/update_message_box.h"

#include "include/cef_alert.h"

namespace client {

int MessageBox(const char* title, const char* message, bool force) {
  const int result =
      CefShowModalAlert(title, message, "启动升级", force ? "" : "取消升级");
  return result == 0 || result == 1 ? result : 2;
}

}  // namespace client
