#include "util/eye_care.h"

namespace tavri_util {

void CloseEyeCare() {
  // Eye care is not switched on anywhere yet, so there is no tint to undo.
}

}  // namespace tavri_util
