/*
 * Checks the settings object that the whole process shares: it starts from the values of the
 * build, and a JSON file loaded on top replaces those it names. Most tests write a file into a
 * temporary folder, load it and read back either a plain value or one worked out from several,
 * such as the service origins. Others cover which files are refused and what is withheld from a
 * file that others can read. As the object outlives each test, it has to be reset between them.
 */
#include "util/app_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
  // Without this, hosts loaded by one test would still be set when the next one expects the
  // build's values.
  void TearDown() override { AppSettings::Get()->Reset(); }

  // The file name is fixed, so a second call in the same test overwrites the first file. The
  // result is true only if both the writing and the loading succeed.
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

TEST_F(AppSettingsTest, TheNetworkCheckHostsComeInTheirOrder) {
  EXPECT_EQ(AppSettings::Get()->NetworkCheckHosts(),
            (std::vector<std::string>{build_config::kInteractiveClassroomHost,
                                      build_config::kLiveRoomHost,
                                      build_config::kImageHost}));
  // Only the middle host is named, so the other two keep the build's values and the order stays
  // the same.
  ASSERT_TRUE(Load(R"({"liveRoomHost": "127.0.0.1:9"})"));
  EXPECT_EQ(
      AppSettings::Get()->NetworkCheckHosts(),
      (std::vector<std::string>{build_config::kInteractiveClassroomHost,
                                "127.0.0.1:9", build_config::kImageHost}));
}

TEST_F(AppSettingsTest, TheServiceOriginsFollowTheHosts) {
  ASSERT_TRUE(Load(R"({"classroomHost": "127.0.0.1:8080",
                       "testClassroomHost": "test.local"})"));
  EXPECT_EQ(AppSettings::Get()->ServiceOriginList(),
            (std::vector<std::string>{"https://127.0.0.1:8080",
                                      "https://test.local"}));
}

TEST_F(AppSettingsTest, AFileMayNameTheServiceOrigins) {
  // In a raw string \t stays two characters, which the JSON parser turns into a tab. Blanks around
  // an entry are trimmed, the empty entry between the two commas is dropped, and a given http
  // scheme is kept.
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
  // An entry without a scheme gets https, while its port and the case of its letters stay as
  // written.
  EXPECT_EQ(AppSettings::Get()->ServiceOriginUrls(),
            (std::vector<std::string>{"http://127.0.0.1:9000",
                                      "https://class.example.com:8443",
                                      "https://Example.org"}));
  struct Case {
    const char* host;
    bool service;
  };
  // Hosts are compared whole, without port and regardless of case. Neither the parent domain
  // example.com nor the subdomain a.class.example.com counts, and localhost is not taken for
  // 127.0.0.1.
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
  // A read bit for the group (0640) or for others (0604) is enough to withhold the password.
  const struct {
    mode_t mode;
    const char* expected_password;
  } cases[] = {{0600, "s3cret"}, {0400, "s3cret"}, {0640, ""}, {0604, ""}};
  const std::string path = dir_.path() + "/settings.json";
  for (const auto& c : cases) {
    // Otherwise the password loaded from the 0600 file could still be set when the 0640 row
    // expects none.
    AppSettings::Get()->Reset();
    // A fresh file each time: the one before may be read-only to its owner.
    std::remove(path.c_str());
    ASSERT_TRUE(test_support::WriteFile(
        path, R"({"proxyUser": "student", "proxyPassword": "s3cret"})"));
    // Set after writing, because chmod gives exactly this mode whatever the umask is.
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
  // Valid JSON, but the top level must be an object.
  EXPECT_FALSE(Load(R"(["classroomHost", "x"])"));
  EXPECT_FALSE(Load("{not json"));
  // Not UTF-8: the host would load with its bad bytes replaced.
  EXPECT_FALSE(Load("{\"classroomHost\": \"h\xff\xfe.example.com\"}"));
  EXPECT_FALSE(AppSettings::Get()->LoadFile(dir_.path() + "/missing.json"));
  EXPECT_EQ(AppSettings::Get()->ClassroomHost(), build_config::kClassroomHost);
}

TEST_F(AppSettingsTest, OnlyARegularFileIsRead) {
  // The regular file, the link's target and the oversized file all name this same host, so a
  // refusal comes from the kind or size of the file and not from its text.
  const std::string good = R"({"classroomHost": "127.0.0.1:9000"})";
  const std::string regular = dir_.path() + "/regular.json";
  ASSERT_TRUE(test_support::WriteFile(regular, good));
  const std::string fifo = dir_.path() + "/fifo.json";
  // Nobody writes into it: opening it the ordinary way waits for ever.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir_.path() + "/link.json";
  ASSERT_EQ(symlink(regular.c_str(), link.c_str()), 0);
  const std::string folder = dir_.path() + "/folder.json";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string huge = dir_.path() + "/huge.json";
  // The x's alone are 1 << 20 = 1048576 bytes, the whole limit, so the JSON around them takes the
  // file over it.
  ASSERT_TRUE(test_support::WriteFile(
      huge, R"({"classroomHost": "127.0.0.1:9000", "x": ")" +
                std::string(1 << 20, 'x') + "\"}"));
  struct Case {
    std::string path;
    bool loaded;
    const char* warning;  // null: none
  } cases[] = {
      {regular, true, nullptr},
      {fifo, false, "is not a regular file"},
      {"/dev/null", false, "is not a regular file"},
      {folder, false, "is not a regular file"},
      {link, false, "is a symbolic link"},
      {huge, false, "is larger than 1048576 bytes"},
      {dir_.path() + "/absent.json", false, nullptr},
  };
  for (const Case& c : cases) {
    // The first row loads a host, which would otherwise still be there when the refused rows
    // expect the build's.
    AppSettings::Get()->Reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(AppSettings::Get()->LoadFile(c.path), c.loaded) << c.path;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(AppSettings::Get()->ClassroomHost(),
              c.loaded ? "127.0.0.1:9000" : build_config::kClassroomHost)
        << c.path;
    if (c.warning) {
      EXPECT_NE(said.find(c.path + " ignored, it " + c.warning),
                std::string::npos)
          << said;
    } else {
      // A file that is simply absent is a normal case: loading returns false but prints no such
      // warning.
      EXPECT_EQ(said.find("ignored"), std::string::npos) << said;
    }
  }
}

}  // namespace
