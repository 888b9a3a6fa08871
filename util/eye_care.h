// The eye-care display tint.
//
// Threading: any thread.
#ifndef UTIL_EYE_CARE_H_
#define UTIL_EYE_CARE_H_

namespace tavri_util {

// Turns the eye-care tint off before a window closes.
void CloseEyeCare();

}  // namespace tavri_util

#endif  // UTIL_EYE_CARE_H_
