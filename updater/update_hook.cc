#include "updater/update_hook.h"

#include "include/base/thread_checks.h"

namespace client {

bool HandleUpdate(bool is_test) {
  REQUIRE_UI_THREAD();
  // No updater is built into this version: nothing is ever pending, so the
  // start always goes on.
  return false;
}

}  // namespace client
