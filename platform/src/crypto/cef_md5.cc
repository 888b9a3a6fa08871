/*
 * Computes MD5 digests through OpenSSL's EVP interface and writes bytes as lowercase hex. A
 * context goes from CefMD5AllocAndInit through any number of updates to CefMD5FinalAndFree, which
 * ends its life.
 */
#include "include/cef_md5.h"

#include <openssl/evp.h>

#include <memory>
#include <utility>

namespace {

struct EvpMdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

struct CefMD5Context {
  std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree> ctx;
};

CefMD5Context* CefMD5AllocAndInit() {
  std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree> ctx(EVP_MD_CTX_new());
  // MD5 may be unavailable, for example under a FIPS-only provider.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
    return nullptr;
  return new CefMD5Context{std::move(ctx)};
}

void CefMD5Update(CefMD5Context* context, const void* data, size_t length) {
  if (!context || !data || length == 0)
    return;
  EVP_DigestUpdate(context->ctx.get(), data, length);
}

// Ownership is taken before the checks, so the context is freed on each path, even with a null
// digest. It must not be used afterwards.
void CefMD5FinalAndFree(CefMD5Context* context, CefMD5Digest* digest) {
  std::unique_ptr<CefMD5Context> owned(context);
  if (!owned || !digest)
    return;
  // A failed digest reads as all zeros rather than as stale memory.
  *digest = {};
  unsigned int size = 0;
  unsigned char out[EVP_MAX_MD_SIZE] = {};
  if (EVP_DigestFinal_ex(owned->ctx.get(), out, &size) != 1 ||
      size != sizeof(digest->a)) {
    return;
  }
  for (unsigned int i = 0; i < size; ++i)
    digest->a[i] = out[i];
}

std::string HexEncode(const void* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  if (!bytes)
    return out;
  out.reserve(size * 2);
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size; ++i) {
    // The high four bits come first: the byte 0x3f gives '3', then 'f'.
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 0x0F];
  }
  return out;
}
