// The domain configuration's answer and its stored login address: only an
// http or https address with a host is taken, every other answer is logged
// and ignored, and the stored file holds exactly the address.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"
#include "updater/domain_conf.h"

namespace {

using client::browser::tavri::IsUsableLoginUrl;
using client::browser::tavri::LoginUrlOfResponse;

std::string Answer(const std::string& login_url_json) {
  return R"({"code":0,"data":{"more":{"loginUrl":)" + login_url_json + "}}}";
}

TEST(DomainConfTest, TakesOnlyAUsableLoginAddress) {
  struct Case {
    std::string response;
    std::string expected;
  } cases[] = {
      {Answer(R"("https://a.example/course/index.html?v=%lld#/studentLogin")"),
       "https://a.example/course/index.html?v=%lld#/studentLogin"},
      {Answer(R"("http://127.0.0.1:8080/login")"),
       "http://127.0.0.1:8080/login"},
      // Per-cent signs that are no escape go to the page as they are.
      {Answer(R"("https://a.example/login?a=%s&b=%d%2F")"),
       "https://a.example/login?a=%s&b=%d%2F"},
      {Answer(R"("")"), ""},                    // empty
      {Answer("\"javascript:alert(1)\""), ""},  // not http or https
      {Answer(R"("file:///etc/passwd")"), ""},
      {Answer(R"("https:///no-host")"), ""},
      {Answer(R"("/relative/path")"), ""},
      {Answer("42"), ""},  // not a string
      {R"({"data":{"more":{}}})", ""},
      {R"({"data":{"more":"x"}})", ""},
      {R"({"data":{}})", ""},
      {R"({"data":[]})", ""},
      {R"({"other":1})", ""},
      {"[1]", ""},
      {"not json", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoginUrlOfResponse(c.response), c.expected) << c.response;
  EXPECT_TRUE(IsUsableLoginUrl("HTTPS://Host.Example/x"));
  EXPECT_FALSE(IsUsableLoginUrl("ftp://host.example/"));
}

TEST(DomainConfTest, TheFileHoldsExactlyTheAddress) {
  const std::string path = client::browser::tavri::DomainConfFilePath();
  ASSERT_TRUE(test_support::WriteFile(path, "a much longer earlier address"));
  ASSERT_TRUE(client::browser::tavri::StoreLoginUrl("https://b.example/l"));
  EXPECT_EQ(test_support::ReadFile(path), "https://b.example/l");
}

}  // namespace
