#include "util/app_settings.h"

#include <sys/stat.h>

#include <ios>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"
#include "util/build_config.h"

namespace {

using client::AppSettings;

class AppSettingsTest : public testing::Test {
 protected:
  void TearDown() override { AppSettings::Get()->Reset(); }

  bool Load(const std::string& json) {
    const std::string path = dir_.path() + "/settings.json";
    return test_support::WriteFile(path, json) &&
           AppSettings::Get()->LoadFile(path);
  }

  test_support::TempDir dir_;
};

TEST_F(AppSettingsTest, StartsFromTheBuildSettings) {
  AppSettings* settings = AppSettings::Get();
  EXPECT_EQ(settings->ClassroomHost(), build_config::kClassroomHost);
  EXPECT_EQ(settings->TestClassroomHost(), build_config::kTestClassroomHost);
  EXPECT_EQ(settings->ProbeHost(), build_config::kProbeHost);
  EXPECT_EQ(settings->ServicePhone(), build_config::kServicePhone);
  EXPECT_EQ(settings->ServiceOrigins(),
            std::string("https://") + build_config::kClassroomHost +
                ",https://" + build_config::kTestClassroomHost);
}

TEST_F(AppSettingsTest, TheServiceOriginsFollowTheHosts) {
  ASSERT_TRUE(Load(R"({"classroomHost": "127.0.0.1:8080",
                       "testClassroomHost": "test.local"})"));
  EXPECT_EQ(AppSettings::Get()->ServiceOriginList(),
            (std::vector<std::string>{"https://127.0.0.1:8080",
                                      "https://test.local"}));
}

TEST_F(AppSettingsTest, AFileMayNameTheServiceOrigins) {
  ASSERT_TRUE(Load(
      R"({"serviceOrigins": " http://127.0.0.1:9000 ,, https://b.example\t",)"
      R"( "probeHost": "127.0.0.1:9"})"));
  EXPECT_EQ(
      AppSettings::Get()->ServiceOriginList(),
      (std::vector<std::string>{"http://127.0.0.1:9000", "https://b.example"}));
  EXPECT_EQ(AppSettings::Get()->ProbeHost(), "127.0.0.1:9");
}

TEST_F(AppSettingsTest, TheServiceHostsAreTheHostsOfItsOrigins) {
  ASSERT_TRUE(Load(R"({"serviceOrigins":
      "http://127.0.0.1:9000, class.example.com:8443, https://Example.org"})"));
  EXPECT_EQ(AppSettings::Get()->ServiceOriginUrls(),
            (std::vector<std::string>{"http://127.0.0.1:9000",
                                      "https://class.example.com:8443",
                                      "https://Example.org"}));
  struct Case {
    const char* host;
    bool service;
  };
  const Case cases[] = {
      {"127.0.0.1", true},         {"class.example.com", true},
      {"CLASS.example.com", true}, {"example.org", true},
      {"example.com", false},      {"a.class.example.com", false},
      {"localhost", false},        {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AppSettings::Get()->IsServiceHost(c.host), c.service) << c.host;
}

TEST_F(AppSettingsTest, ThePasswordComesOnlyFromAPrivateFile) {
  const struct {
    mode_t mode;
    const char* expected_password;
  } cases[] = {{0600, "s3cret"}, {0400, "s3cret"}, {0640, ""}, {0604, ""}};
  const std::string path = dir_.path() + "/settings.json";
  for (const auto& c : cases) {
    AppSettings::Get()->Reset();
    ASSERT_TRUE(test_support::WriteFile(
        path, R"({"proxyUser": "student", "proxyPassword": "s3cret"})"));
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    ASSERT_TRUE(AppSettings::Get()->LoadFile(path));
    EXPECT_EQ(AppSettings::Get()->GetString(AppSettings::kProxyPassword),
              c.expected_password)
        << std::oct << c.mode;
    // The rest of the file counts either way.
    EXPECT_EQ(AppSettings::Get()->GetString(AppSettings::kProxyUser),
              "student");
  }
}

TEST_F(AppSettingsTest, ABadFileChangesNothing) {
  EXPECT_FALSE(Load(R"(["classroomHost", "x"])"));
  EXPECT_FALSE(Load("{not json"));
  EXPECT_FALSE(AppSettings::Get()->LoadFile(dir_.path() + "/missing.json"));
  EXPECT_EQ(AppSettings::Get()->ClassroomHost(), build_config::kClassroomHost);
}

}  // namespace
