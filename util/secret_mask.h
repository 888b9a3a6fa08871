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

// |text| with these replaced by MaskSecret of them, in plain and in
// percent-encoded form (a link's target inside a link):
// - the user-info of every address ("https://user:password@host"),
// - the value of every parameter whose name holds "token", "sid", "pwd",
//   "passwd", "password" or "secret" ("auth_token=...", "loginPwd=...").
// Parts masked already stay as they are, so masking twice changes nothing.
std::string MaskUrlSecrets(const std::string& text);

}  // namespace tavri_util

#endif  // UTIL_SECRET_MASK_H_
