#include "util/secret_mask.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(MaskSecretTest, ShowsTheLengthAndAtMostTwoCharacters) {
  struct Case {
    std::string secret;
    std::string expected;
  } cases[] = {
      {"", "***(len=0)"},
      {"abc", "***(len=3)"},
      {"1234567", "***(len=7)"},
      {"12345678", "12***(len=8)"},
      {"s3cr3t-session-value", "s3***(len=20)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tavri_util::MaskSecret(c.secret), c.expected) << c.secret;
}

TEST(MaskUrlSecretsTest, MasksTheValuesOfCredentialParameters) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"https://h/p?token=abcdefghij&x=1",
       "https://h/p?token=ab***(len=10)&x=1"},
      {"https://h/p?auth_token=abcdefghij;sid=12345678#top",
       "https://h/p?auth_token=ab***(len=10);sid=12***(len=8)#top"},
      {"https://h/p?TOKEN=abcdefghij", "https://h/p?TOKEN=ab***(len=10)"},
      // Percent-encoded links keep their secrets encoded, but not readable.
      {"solvenda://open?urlpath=https%3A%2F%2Fh%2Fp%3Ftoken%3Dabcdefghij%26x",
       "solvenda://open?urlpath=https%3A%2F%2Fh%2Fp%3Ftoken%3Dab***(len=10)"
       "%26x"},
      {"--url=https://h/p?a=b", "--url=https://h/p?a=b"},
      {"token=", "token=***(len=0)"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tavri_util::MaskUrlSecrets(c.text), c.expected) << c.text;
}

TEST(MaskUrlSecretsTest, MasksTheUserInfoOfEveryAddress) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"url:http://alice:s3cr3tPW@127.0.0.1:8080/p",
       "url:http://al***(len=14)@127.0.0.1:8080/p"},
      {"https://tok@h/", "https://***(len=3)@h/"},
      // The last "@" of the authority ends the user-info; a password may
      // hold "@", "&" or ";".
      {"ftp://u:p@ss&w;rd@h?q", "ftp://u:***(len=11)@h?q"},
      {"a http://h/p?mail=x@y b", "a http://h/p?mail=x@y b"},
      {"from=http://h, to=https://u:pw@k#f",
       "from=http://h, to=https://***(len=4)@k#f"},
      // Inside a link, percent-encoded.
      {"solvenda://open?urlpath=https%3A%2F%2Falice%3As3cr3t%40h%2Fp",
       "solvenda://open?urlpath=https%3A%2F%2Fal***(len=14)%40h%2Fp"},
      {"http://@h/", "http://@h/"},
      {"no address here @ all", "no address here @ all"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tavri_util::MaskUrlSecrets(c.text), c.expected) << c.text;
}

TEST(MaskUrlSecretsTest, MasksPasswordLikeParameters) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"https://h/login?user=bob&pwd=hunter22&x=1",
       "https://h/login?user=bob&pwd=hu***(len=8)&x=1"},
      {"?loginPwd=abc", "?loginPwd=***(len=3)"},
      {"password=correct-horse passwd=battery1",
       "password=co***(len=13) passwd=ba***(len=8)"},
      {"client_secret=0123456789#x", "client_secret=01***(len=10)#x"},
      {"urlpath=h%3Fpwd%3Dhunter22%26a", "urlpath=h%3Fpwd%3Dhu***(len=8)%26a"},
      // A password-like key inside a user-info is masked with it.
      {"http://u:pwd=secretvalue@h/", "http://u:***(len=20)"},
      {"user=bob&pw=1", "user=bob&pw=1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tavri_util::MaskUrlSecrets(c.text), c.expected) << c.text;
}

TEST(MaskUrlSecretsTest, MaskingTwiceChangesNothing) {
  for (const std::string text :
       {"http://alice:s3cr3tPW@h/?token=abcdefghij&pwd=x",
        "solvenda://open?urlpath=https%3A%2F%2Fu%3Ap%40h%3Fsid%3D12345678"}) {
    const std::string once = tavri_util::MaskUrlSecrets(text);
    EXPECT_NE(once, text);
    EXPECT_EQ(tavri_util::MaskUrlSecrets(once), once);
  }
}

TEST(MaskUrlSecretsTest, LeavesNoPartOfALongSecretInTheText) {
  const std::string secret = "Zm9vYmFyLXNlY3JldC10b2tlbi12YWx1ZQ";
  const std::string masked =
      tavri_util::MaskUrlSecrets("x://h/?sid=" + secret + "&token=" + secret);
  EXPECT_EQ(masked.find(secret.substr(2)), std::string::npos) << masked;
}

}  // namespace
