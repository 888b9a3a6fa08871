/*
 * Reads an Ed25519 private key from text and signs update packages with it. The signature covers a
 * message made of the package's SHA-256 digest, version and file name, so a package offered under
 * another version or name needs a new signature.
 */
#include "tools/update_signer/update_signing.h"

#include "include/cef_parser.h"
#include "include/cef_signature.h"
#include "updater/package_signature.h"

namespace update_signing {

std::string PrivateKeyFromText(const std::string& text) {
  std::string key;
  if (text.find("-----BEGIN") != std::string::npos)
    return CefEd25519PrivateKeyFromPem(text, &key) ? key : std::string();
  // Text without a PEM header is decoded as a bare key of the expected size.
  return client::browser::tavri::DecodeKeyText(text, kCefEd25519KeySize);
}

std::string SignPackage(const std::string& path,
                        const std::string& version,
                        const std::string& file_name,
                        const std::string& private_key) {
  const std::string digest = CefSha256FileHex(path);
  if (digest.empty())
    return {};
  std::string signature;
  if (!CefEd25519Sign(private_key,
                      client::browser::tavri::PackageSignedMessage(
                          digest, version, file_name),
                      &signature)) {
    return {};
  }
  return CefBase64Encode(signature.data(), signature.size()).ToString();
}

std::string DescriptionXml(const std::string& md5,
                           const std::string& signature) {
  // Nothing is escaped here: Base64 holds no XML markup characters, and |md5| must be as plain.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><updatercfg><zipmd5>" +
         md5 + "</zipmd5><zipsignature>" + signature +
         "</zipsignature></updatercfg>";
}

}  // namespace update_signing
