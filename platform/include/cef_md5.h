// MD5 digests (RFC 1321).
//
// Threading: one context per thread; the functions themselves are
// thread-safe.
#ifndef PLATFORM_INCLUDE_CEF_MD5_H_
#define PLATFORM_INCLUDE_CEF_MD5_H_

#include <cstddef>
#include <cstdint>
#include <string>

struct CefMD5Context;

struct CefMD5Digest {
  uint8_t a[16];
};

// Null when the digest cannot be set up.
CefMD5Context* CefMD5AllocAndInit();
void CefMD5Update(CefMD5Context* context, const void* data, size_t length);
// Writes the digest and frees the context.
void CefMD5FinalAndFree(CefMD5Context* context, CefMD5Digest* digest);
// Lower-case hexadecimal text of |size| bytes.
std::string HexEncode(const void* bytes, size_t size);

#endif  // PLATFORM_INCLUDE_CEF_MD5_H_
