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

TEST(MaskUrlSecretsTest, LeavesNoPartOfALongSecretInTheText) {
  const std::string secret = "Zm9vYmFyLXNlY3JldC10b2tlbi12YWx1ZQ";
  const std::string masked =
      tavri_util::MaskUrlSecrets("x://h/?sid=" + secret + "&token=" + secret);
  EXPECT_EQ(masked.find(secret.substr(2)), std::string::npos) << masked;
}

}  // namespace
