#include "updater/update_hook.h"

namespace client {

bool HandleUpdate(bool is_test) {
  // No updater is built into this version: nothing is ever pending, so the
  // start always goes on.
  return false;
}

}  // namespace client
