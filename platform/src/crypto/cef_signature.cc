/*
 * Hashes files with SHA-256 and creates, reads and uses Ed25519 keys through OpenSSL. Keys and
 * signatures cross this interface as raw bytes in strings; each call builds the OpenSSL objects it
 * needs and unique_ptr deleters free them on every return. Failure is reported as false or an
 * empty string, and output strings are written only after the work has succeeded.
 */
#include "include/cef_signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct EvpPkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct EvpMdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct EvpPkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct FileClose {
  void operator()(FILE* file) const { fclose(file); }
};

using Pkey = std::unique_ptr<EVP_PKEY, EvpPkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, EvpMdCtxFree>;

constexpr size_t kReadBlock = 65536;

// An encrypted key is refused rather than asked for on the terminal.
int NoPassphrase(char*, int, int, void*) {
  return -1;
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Turns raw bytes into an OpenSSL key that the caller owns. A wrong length gives null, which
// callers treat like any other failure to make a key.
Pkey PrivateKey(const std::string& raw) {
  if (raw.size() != kCefEd25519KeySize)
    return nullptr;
  return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                           Bytes(raw), raw.size()));
}

bool RawPublicKey(EVP_PKEY* key, std::string* public_key) {
  // The size goes in as the buffer's capacity and comes back as the number of bytes written, so it
  // is checked again after the call.
  size_t size = kCefEd25519KeySize;
  std::string raw(size, '\0');
  if (EVP_PKEY_get_raw_public_key(
          key, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1 ||
      size != kCefEd25519KeySize) {
    return false;
  }
  *public_key = std::move(raw);
  return true;
}

bool RawPrivateKey(EVP_PKEY* key, std::string* private_key) {
  size_t size = kCefEd25519KeySize;
  std::string raw(size, '\0');
  if (EVP_PKEY_get_raw_private_key(
          key, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1 ||
      size != kCefEd25519KeySize) {
    return false;
  }
  *private_key = std::move(raw);
  return true;
}

}  // namespace

// Reads the file block by block, so memory use does not grow with its size. An empty file gives
// the digest of zero bytes, not an empty string; an empty string means failure.
std::string CefSha256FileHex(const CefString& path) {
  std::unique_ptr<FILE, FileClose> file(fopen(path.ToString().c_str(), "rb"));
  MdCtx ctx(EVP_MD_CTX_new());
  if (!file || !ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
    return {};
  std::vector<unsigned char> block(kReadBlock);
  for (;;) {
    const size_t n = fread(block.data(), 1, block.size(), file.get());
    if (n > 0 && EVP_DigestUpdate(ctx.get(), block.data(), n) != 1)
      return {};
    // A short read means end of file or an error, and ferror below tells which. A file of 70000
    // bytes is read as 65536 and then 4464. One of exactly 65536 needs a second read that returns
    // 0, which is why the update is skipped for n == 0.
    if (n < block.size())
      break;
  }
  // A read error must not pass for the digest of a shorter file.
  if (ferror(file.get()))
    return {};
  unsigned char digest[EVP_MAX_MD_SIZE] = {};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1)
    return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0F];
  }
  return hex;
}

bool CefEd25519Verify(const std::string& public_key,
                      const std::string& message,
                      const std::string& signature) {
  // Lengths are checked before OpenSSL sees the data, so malformed input is simply a failed
  // verification.
  if (public_key.size() != kCefEd25519KeySize ||
      signature.size() != kCefEd25519SignatureSize) {
    return false;
  }
  Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                       Bytes(public_key), public_key.size()));
  MdCtx ctx(EVP_MD_CTX_new());
  if (!key || !ctx ||
      EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) !=
          1) {
    return false;
  }
  // Ed25519 signs the message itself in one pass (no prehash).
  return EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(),
                          Bytes(message), message.size()) == 1;
}

bool CefEd25519Sign(const std::string& private_key,
                    const std::string& message,
                    std::string* signature) {
  Pkey key = PrivateKey(private_key);
  MdCtx ctx(EVP_MD_CTX_new());
  // The digest argument is null because Ed25519 fixes its own hash; naming one here would make the
  // initialisation fail.
  if (!key || !ctx ||
      EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) !=
          1) {
    return false;
  }
  // In and out value: the room in the buffer before the call, the signature's length after it.
  size_t size = kCefEd25519SignatureSize;
  std::string out(size, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(out.data()),
                     &size, Bytes(message), message.size()) != 1 ||
      size != kCefEd25519SignatureSize) {
    return false;
  }
  *signature = std::move(out);
  return true;
}

bool CefEd25519GenerateKeyPair(std::string* private_key,
                               std::string* public_key) {
  std::unique_ptr<EVP_PKEY_CTX, EvpPkeyCtxFree> ctx(
      EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  // Must start as null, which tells EVP_PKEY_keygen to allocate the key; the Pkey below then takes
  // ownership.
  EVP_PKEY* generated = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
      EVP_PKEY_keygen(ctx.get(), &generated) != 1) {
    return false;
  }
  Pkey key(generated);
  // Both halves are extracted into locals first, so a failure on the second cannot leave the
  // caller with a new private key beside an old public one.
  std::string raw_private;
  std::string raw_public;
  if (!RawPrivateKey(key.get(), &raw_private) ||
      !RawPublicKey(key.get(), &raw_public)) {
    return false;
  }
  *private_key = std::move(raw_private);
  *public_key = std::move(raw_public);
  return true;
}

// The public key is derived from the private one, so no stored copy is needed. A private key of
// the wrong length gives false.
bool CefEd25519PublicKeyOf(const std::string& private_key,
                           std::string* public_key) {
  Pkey key = PrivateKey(private_key);
  return key && RawPublicKey(key.get(), public_key);
}

bool CefEd25519PrivateKeyFromPem(const std::string& pem,
                                 std::string* private_key) {
  std::unique_ptr<BIO, BioFree> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio)
    return false;
  Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, &NoPassphrase, nullptr));
  // The PEM reader also accepts other key types, such as RSA, so the type is checked before the
  // raw bytes are taken.
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519)
    return false;
  return RawPrivateKey(key.get(), private_key);
}
