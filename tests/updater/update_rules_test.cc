// The updater's small rules: which versions are newer, the report's base-36
// time stamps, the configuration file's text read back, and the package
// signature's format and checks.
#include <string>

#include <gtest/gtest.h>

#include "include/cef_signature.h"
#include "tests/support/temp_home.h"
#include "tools/update_signer/update_signing.h"
#include "updater/package_signature.h"
#include "updater/radix.h"
#include "updater/update_config.h"
#include "updater/version_rule.h"

namespace {

using client::browser::tavri::CheckPackageSignature;
using client::browser::tavri::IsNewerVersion;
using client::browser::tavri::PackageSignatureCheck;

// Every row is held against 11.14.3.0902. The first part that differs decides, and parts count as
// numbers, so 903 and 0903 are both newer than 0902. 11.13.9.9999 loses at its second part, 13
// against 14, whatever follows. Text with fewer than four parts is never newer: 11.15 is refused
// although 15 is above 14.
TEST(VersionRuleTest, NewerIsDecidedByTheFirstFourParts) {
  struct Case {
    const char* offered;
    bool newer;
  } cases[] = {
      {"11.14.3.0902", false},  // equal
      {"11.14.3.903", true},
      {"11.14.3.0903", true},
      {"11.15.0.0", true},
      {"12.0.0.0", true},
      {"11.14.3.0901", false},
      {"11.13.9.9999", false},
      {"11.15", false},           // too few parts
      {"11143", false},           // no "."
      {"11.14.3.0902.1", false},  // only four parts count
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsNewerVersion(c.offered, "11.14.3.0902"), c.newer) << c.offered;
}

// The digits run 0-9 and then a-z, so 35 is the last single digit and 36 is the first to need two.
// Zero and negative numbers give empty text, so a caller must not count on getting "0".
TEST(RadixTest, Base36Digits) {
  EXPECT_EQ(converIntRadix(35, 36), "z");
  EXPECT_EQ(converIntRadix(36, 36), "10");
  EXPECT_EQ(converIntRadix(0, 36), "");
  EXPECT_EQ(converIntRadix(-5, 36), "");
  EXPECT_EQ(converIntRadix(1700000000000LL, 36), "loyw3v28");
}

// The values hold characters that XML reserves (& < > and quotes), so equality after the round
// trip shows that writing escapes them and reading undoes it. A parser turns a raw CR LF into a
// single LF, so the carriage return survives only if it is written as a character reference.
TEST(UpdateConfigTest, TheFileReadsBackWhatWasWritten) {
  client::browser::tavri::UpdateConfig written;
  written.zipenv = "prod";
  written.version = "11.14.3.0903";
  written.force_update = "1";
  written.zipurl = "https://cdn.example/p.zip?a=1&b=<2>";
  written.zipmd5 = "0123456789abcdef0123456789abcdef";
  written.zipsignature = "c2lnbmF0dXJl";
  // Line ends and a tab, which the file keeps on one line.
  written.update_gray = "gray & 'quoted'\r\n\tnext";
  written.deploy_type = "8";
  const std::string text = client::browser::tavri::UpdateConfigText(written);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check:
  // the root element opens the text and zipenv comes before version.
  EXPECT_EQ(text.rfind("<updatercfg><zipenv>prod</zipenv><version>", 0), 0u);
  test_support::TempDir dir;
  const std::string path = dir.path() + "/updatercfg.xml";
  ASSERT_TRUE(test_support::WriteFile(path, text));
  client::browser::tavri::UpdateConfig read;
  ASSERT_TRUE(client::browser::tavri::ParseCfgXml(path, &read));
  EXPECT_EQ(read.zipurl, written.zipurl);
  EXPECT_EQ(read.update_gray, written.update_gray);
  EXPECT_EQ(read.version, written.version);
  EXPECT_EQ(read.zipsignature, written.zipsignature);
  EXPECT_EQ(read.deploy_type, written.deploy_type);
  // A file that is not there makes the parse fail.
  EXPECT_FALSE(
      client::browser::tavri::ParseCfgXml(dir.path() + "/none", &read));
  // Well-formed XML is not enough, the root element must be the expected one.
  ASSERT_TRUE(test_support::WriteFile(path, "<other/>"));
  EXPECT_FALSE(client::browser::tavri::ParseCfgXml(path, &read));
}

// The signature covers the package's bytes, its version and its name together, so changing any of
// the three makes it fail.
TEST(PackageSignatureTest, SignedForOnePackageVersionAndName) {
  std::string private_key;
  std::string public_key;
  ASSERT_TRUE(CefEd25519GenerateKeyPair(&private_key, &public_key));
  test_support::TempDir dir;
  const std::string package = dir.path() + "/p.zip";
  const std::string other = dir.path() + "/q.zip";
  ASSERT_TRUE(test_support::WriteFile(package, "package bytes"));
  ASSERT_TRUE(test_support::WriteFile(other, "other bytes"));
  const std::string signature =
      update_signing::SignPackage(package, "1.2.3.4", "p.zip", private_key);
  ASSERT_FALSE(signature.empty());

  // This second pair is just as well formed as the first, so checking with its public key reaches
  // the verification itself and gives kBad, not kNoKey.
  std::string stranger_private;
  std::string stranger_public;
  ASSERT_TRUE(CefEd25519GenerateKeyPair(&stranger_private, &stranger_public));
  // Each row after the first changes one argument of the valid call, so the result it expects can
  // be put down to that argument alone.
  struct Case {
    const char* what;
    std::string path, version, name, signature, key;
    PackageSignatureCheck expected;
  } cases[] = {
      {"as signed", package, "1.2.3.4", "p.zip", signature, public_key,
       PackageSignatureCheck::kValid},
      {"other bytes", other, "1.2.3.4", "p.zip", signature, public_key,
       PackageSignatureCheck::kBad},
      {"another version", package, "1.2.3.5", "p.zip", signature, public_key,
       PackageSignatureCheck::kBad},
      {"another name", package, "1.2.3.4", "q.zip", signature, public_key,
       PackageSignatureCheck::kBad},
      {"another key", package, "1.2.3.4", "p.zip", signature, stranger_public,
       PackageSignatureCheck::kBad},
      {"no signature", package, "1.2.3.4", "p.zip", "", public_key,
       PackageSignatureCheck::kMissing},
      {"not Base64", package, "1.2.3.4", "p.zip", "!!", public_key,
       PackageSignatureCheck::kMalformed},
      {"no key", package, "1.2.3.4", "p.zip", signature, "",
       PackageSignatureCheck::kNoKey},
      {"no package", dir.path() + "/none", "1.2.3.4", "p.zip", signature,
       public_key, PackageSignatureCheck::kUnreadable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        CheckPackageSignature(c.path, c.version, c.name, c.signature, c.key),
        c.expected)
        << c.what;
  }
}

// The second argument of DecodeKeyText is the key's length in bytes. Text that does not decode to
// exactly that many gives an empty string.
TEST(PackageSignatureTest, KeysAreReadAsHexBase64OrPem) {
  const std::string raw(32, '\x5a');
  // 64 hex digits make 32 bytes. Read as Base64 the same text would make 48, so here only the hex
  // reading fits.
  EXPECT_EQ(client::browser::tavri::DecodeKeyText(std::string(64, '5'), 32),
            std::string(32, '\x55'));
  EXPECT_EQ(client::browser::tavri::DecodeKeyText(
                "WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=", 32),
            raw);
  // Valid hex, but only two bytes long.
  EXPECT_TRUE(client::browser::tavri::DecodeKeyText("5a5a", 32).empty());
  EXPECT_TRUE(
      client::browser::tavri::DecodeKeyText(std::string(64, 'x'), 32).empty());
  // The build's key is one.
  EXPECT_EQ(client::browser::tavri::BuiltInUpdateKey().size(), 32u);
  // Without a key path set by the build the test ends here, and the comparison of the key pair
  // below is not made.
  if (std::string(SOLVENDA_UPDATE_TEST_PRIVATE_KEY).empty())
    return;
  const std::string pem =
      test_support::ReadFile(SOLVENDA_UPDATE_TEST_PRIVATE_KEY);
  const std::string key = update_signing::PrivateKeyFromText(pem);
  std::string public_key;
  // The public half is computed from the private key and must equal the built-in one, so replacing
  // only one of the two keys fails the test.
  ASSERT_TRUE(CefEd25519PublicKeyOf(key, &public_key));
  EXPECT_EQ(public_key, client::browser::tavri::BuiltInUpdateKey());
  EXPECT_TRUE(update_signing::PrivateKeyFromText("not a key").empty());
}

}  // namespace
