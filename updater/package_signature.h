// The signature that an update package must carry: Ed25519 (RFC 8032) by
// the publisher's key over the text
//   "solvenda-update-v1\n" <SHA-256 of the package, 64 lower-case hex digits>
//   "\n" <version> "\n" <package file name> "\n"
// written as Base64 (the standard alphabet) in <zipsignature>. Binding the
// version and the name keeps a signed package from being offered as
// another version (an older one, say) or under another name.
//
// The public key is built in (SOLVENDA_UPDATE_PUBLIC_KEY, 32 bytes as hex
// or Base64); the private key never is.
//
// Threading: any thread; the check reads the package.
#ifndef UPDATER_PACKAGE_SIGNATURE_H_
#define UPDATER_PACKAGE_SIGNATURE_H_

#include <string>

namespace client::browser::tavri {

enum class PackageSignatureCheck {
  kValid,
  kMissing,     // no signature given
  kMalformed,   // not Base64 of 64 bytes
  kBad,         // does not verify for this package, version and name
  kNoKey,       // the client has no usable public key built in
  kUnreadable,  // the package cannot be read
};

// What the signature covers, for a package whose SHA-256 is |sha256_hex|.
std::string PackageSignedMessage(const std::string& sha256_hex,
                                 const std::string& version,
                                 const std::string& file_name);

// |size| bytes from |text| written as hexadecimal (either case) or Base64;
// empty when it is neither or has another length.
std::string DecodeKeyText(const std::string& text, size_t size);

// The public key built into the client; empty when none is.
std::string BuiltInUpdateKey();

// Checks |signature| (Base64) of the package at |path| offered as
// |version| under |file_name| against |public_key| (raw bytes).
PackageSignatureCheck CheckPackageSignature(const std::string& path,
                                            const std::string& version,
                                            const std::string& file_name,
                                            const std::string& signature,
                                            const std::string& public_key);

// A short text for the log.
const char* DescribeSignatureCheck(PackageSignatureCheck check);

}  // namespace client::browser::tavri

#endif  // UPDATER_PACKAGE_SIGNATURE_H_
