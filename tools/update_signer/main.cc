// Signs an update package for the update service:
//   solvenda_update_signer --package=<zip> --version=<version>
//       [--name=<file name>] [--key-file=<private key>] [--xml]
// The private key (PEM, or the seed as hex or Base64) comes from the file
// or, without one, from $SOLVENDA_UPDATE_SIGNING_KEY; it is never stored
// with the sources. The name defaults to the package's own file name. Prints
// the Base64 signature, or with --xml the update's XML description with the
// package's MD5 and the signature.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "tools/update_signer/update_signing.h"
#include "util/md5_ctx_new.h"

namespace {

std::map<std::string, std::string> ParseOptions(int argc, char* argv[]) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0)
      continue;
    const size_t equals = arg.find('=');
    if (equals == std::string::npos)
      options[arg.substr(2)] = "";
    else
      options[arg.substr(2, equals - 2)] = arg.substr(equals + 1);
  }
  return options;
}

bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

int Usage() {
  std::cerr << "usage: solvenda_update_signer --package=<zip> "
               "--version=<version> [--name=<file name>] "
               "[--key-file=<private key>] [--xml]\n"
               "The key comes from --key-file or $"
            << update_signing::kKeyEnvironment << ".\n";
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::map<std::string, std::string> options = ParseOptions(argc, argv);
  const std::string package = options["package"];
  const std::string version = options["version"];
  if (package.empty() || version.empty())
    return Usage();
  std::string key_text;
  if (!options["key-file"].empty()) {
    if (!ReadText(options["key-file"], &key_text)) {
      std::cerr << "cannot read " << options["key-file"] << "\n";
      return 1;
    }
  } else if (const char* env = getenv(update_signing::kKeyEnvironment)) {
    key_text = env;
  } else {
    return Usage();
  }
  const std::string key = update_signing::PrivateKeyFromText(key_text);
  if (key.empty()) {
    std::cerr << "the key is not an Ed25519 private key\n";
    return 1;
  }
  std::string name = options["name"];
  if (name.empty())
    name = std::filesystem::path(package).filename().string();
  const std::string signature =
      update_signing::SignPackage(package, version, name, key);
  if (signature.empty()) {
    std::cerr << "cannot read " << package << "\n";
    return 1;
  }
  if (options.count("xml")) {
    std::cout << update_signing::DescriptionXml(
                     MD5_CTX_NEW::GetFileMd5(package), signature)
              << "\n";
  } else {
    std::cout << signature << "\n";
  }
  return 0;
}
