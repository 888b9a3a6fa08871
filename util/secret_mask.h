// Masked forms of secrets for the log: a token, a cookie value or a link
// that may carry credentials never appears there in the clear.
//
// Threading: any thread.
#ifndef UTIL_SECRET_MASK_H_
#define UTIL_SECRET_MASK_H_

#include <string>

namespace tavri_util {

// "ab***(len=12)": the length, and the first two characters only when the
// secret is long enough that they give little away.
std::string MaskSecret(const std::string& secret);

// |text| with the value of every "token", "auth_token" and "sid" parameter
// (also in percent-encoded "key%3Dvalue" form) replaced by MaskSecret of it.
std::string MaskUrlSecrets(const std::string& text);

}  // namespace tavri_util

#endif  // UTIL_SECRET_MASK_H_
