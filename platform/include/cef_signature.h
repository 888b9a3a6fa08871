// Detached Ed25519 signatures (RFC 8032) and SHA-256 digests, for packages
// that must come from their publisher. Keys and signatures are raw bytes:
// a public key and a private key (its 32-byte seed) of kCefEd25519KeySize
// bytes, a signature of kCefEd25519SignatureSize bytes.
//
// Threading: any thread; the file digest blocks while it reads.
#ifndef PLATFORM_INCLUDE_CEF_SIGNATURE_H_
#define PLATFORM_INCLUDE_CEF_SIGNATURE_H_

#include <cstddef>
#include <string>

#include "include/cef_string.h"

inline constexpr size_t kCefEd25519KeySize = 32;
inline constexpr size_t kCefEd25519SignatureSize = 64;

// The SHA-256 of the file's bytes as 64 lower-case hexadecimal digits;
// empty when the file cannot be opened or read to its end.
std::string CefSha256FileHex(const CefString& path);

// Whether |signature| is a valid signature of |message| by the holder of
// |public_key|. False for keys or signatures of the wrong size.
bool CefEd25519Verify(const std::string& public_key,
                      const std::string& message,
                      const std::string& signature);

// Signs |message| with |private_key|; false (|signature| untouched) when
// the key is not a private key.
bool CefEd25519Sign(const std::string& private_key,
                    const std::string& message,
                    std::string* signature);

// A new key pair from the system's random source.
bool CefEd25519GenerateKeyPair(std::string* private_key,
                               std::string* public_key);

// The public key of |private_key|; false when it is not a private key.
bool CefEd25519PublicKeyOf(const std::string& private_key,
                           std::string* public_key);

// The private key of a PEM text ("BEGIN PRIVATE KEY", PKCS #8, as
// "openssl genpkey -algorithm ED25519" writes it); false for any other
// text or key type.
bool CefEd25519PrivateKeyFromPem(const std::string& pem,
                                 std::string* private_key);

#endif  // PLATFORM_INCLUDE_CEF_SIGNATURE_H_
