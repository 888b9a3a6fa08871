// The service side of signed update packages: reading the private key and
// signing a package for the version and file name it is offered under (the
// format the client checks, updater/package_signature.h).
//
// Threading: any thread; signing reads the package.
#ifndef TOOLS_UPDATE_SIGNER_UPDATE_SIGNING_H_
#define TOOLS_UPDATE_SIGNER_UPDATE_SIGNING_H_

#include <string>

namespace update_signing {

// The environment variable that may hold the private key's text instead of
// a file.
inline constexpr char kKeyEnvironment[] = "SOLVENDA_UPDATE_SIGNING_KEY";

// The private key (raw 32 bytes) of |text|: a PKCS #8 PEM ("openssl genpkey
// -algorithm ED25519"), or the 32-byte seed as hex or Base64. Empty when it
// is none of these.
std::string PrivateKeyFromText(const std::string& text);

// The Base64 signature of the package at |path| offered as |version| under
// |file_name|; empty when the package cannot be read or the key is not one.
std::string SignPackage(const std::string& path,
                        const std::string& version,
                        const std::string& file_name,
                        const std::string& private_key);

// The update's XML description that the service serves beside a package.
std::string DescriptionXml(const std::string& md5,
                           const std::string& signature);

}  // namespace update_signing

#endif  // TOOLS_UPDATE_SIGNER_UPDATE_SIGNING_H_
