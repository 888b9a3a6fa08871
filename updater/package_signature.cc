/*
 * Decides whether a package file, its version and its name match an Ed25519 signature.
 * CheckPackageSignature tests the key and the signature's form first, then hashes the file,
 * rebuilds the signed text with PackageSignedMessage and verifies it. DecodeKeyText serves both
 * the key and the signature, and its empty result stands for every kind of unusable text.
 */
#include "updater/package_signature.h"

#include <cctype>

#include "include/cef_parser.h"
#include "include/cef_signature.h"
#include "include/cef_values.h"
#include "util/build_config.h"

namespace client::browser::tavri {
namespace {

constexpr char kSignaturePrefix[] = "solvenda-update-v1\n";

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  const char lower =
      static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f')
    return lower - 'a' + 10;
  return -1;
}

std::string DecodeHex(const std::string& text) {
  // Half a byte cannot be decoded, and the loop below reads pairs without a further bounds test.
  if (text.size() % 2 != 0)
    return {};
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0)
      return {};
    // For "4f" this is 4 << 4 | 15, which is 79.
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string PackageSignedMessage(const std::string& sha256_hex,
                                 const std::string& version,
                                 const std::string& file_name) {
  // The signer must produce exactly these bytes; a change to the order, the prefix or a newline
  // makes existing signatures fail.
  return kSignaturePrefix + sha256_hex + "\n" + version + "\n" + file_name +
         "\n";
}

std::string DecodeKeyText(const std::string& text, size_t size) {
  const std::string trimmed = Trimmed(text);
  // The length picks the form: 32 bytes are 64 hex digits, or 44 characters of padded Base64. A
  // 64-character text with a character that is no hex digit goes on to Base64, where it yields at
  // most 48 bytes and is refused for its size.
  if (trimmed.size() == size * 2) {
    std::string bytes = DecodeHex(trimmed);
    if (bytes.size() == size)
      return bytes;
  }
  CefRefPtr<CefBinaryValue> binary = CefBase64Decode(trimmed);
  if (!binary || binary->GetSize() != size)
    return {};
  std::string bytes(size, '\0');
  binary->GetData(bytes.data(), size, 0);
  return bytes;
}

std::string BuiltInUpdateKey() {
  return DecodeKeyText(build_config::kUpdatePublicKey, kCefEd25519KeySize);
}

PackageSignatureCheck CheckPackageSignature(const std::string& path,
                                            const std::string& version,
                                            const std::string& file_name,
                                            const std::string& signature,
                                            const std::string& public_key) {
  // An absent or malformed built-in key arrives here as an empty string, so such a build accepts
  // no package.
  if (public_key.size() != kCefEd25519KeySize)
    return PackageSignatureCheck::kNoKey;
  if (Trimmed(signature).empty())
    return PackageSignatureCheck::kMissing;
  const std::string raw = DecodeKeyText(signature, kCefEd25519SignatureSize);
  if (raw.empty())
    return PackageSignatureCheck::kMalformed;
  // The digest is computed from the file itself, and only after the cheaper checks have passed.
  const std::string digest = CefSha256FileHex(path);
  if (digest.empty())
    return PackageSignatureCheck::kUnreadable;
  const std::string message = PackageSignedMessage(digest, version, file_name);
  return CefEd25519Verify(public_key, message, raw)
             ? PackageSignatureCheck::kValid
             : PackageSignatureCheck::kBad;
}

// With no default case, a compiler that checks switches can point out a newly added result; the
// last return covers values outside the enum.
const char* DescribeSignatureCheck(PackageSignatureCheck check) {
  switch (check) {
    case PackageSignatureCheck::kValid:
      return "signature verified";
    case PackageSignatureCheck::kMissing:
      return "the package has no signature";
    case PackageSignatureCheck::kMalformed:
      return "the package's signature is not Base64 of 64 bytes";
    case PackageSignatureCheck::kBad:
      return "the package's signature does not verify";
    case PackageSignatureCheck::kNoKey:
      return "no update key is built in";
    case PackageSignatureCheck::kUnreadable:
      return "the package cannot be read";
  }
  return "unknown";
}

}  // namespace client::browser::tavri
