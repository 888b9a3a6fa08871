/*
 * Pins the user agent text and the version numbers that go into it. ParseKernelRelease() fills an
 * OsVersion from a release string, GetOsVersion() describes the running kernel, and
 * BuildUserAgent() formats the result.
 */
#include "app/user_agent.h"

#include <sys/utsname.h>

#include <string>

#include <gtest/gtest.h>

#include "util/build_config.h"

namespace {

using client::OsVersion;

TEST(UserAgentTest, HasTheServiceFormatWithTheGivenNumbers) {
  OsVersion os;
  os.major = 14;
  os.minor = 5;
  os.bugfix = 0;
  os.architecture = "x86_64";
  // The whole string is compared, including the spaces around the slashes. Version and suffix come
  // from build_config, so changing them does not break the test.
  const std::string expected =
      std::string(
          "Mozilla / 5.0 (X11; Linux 14_5_0, x86_64) AppleWebKit / "
          "537.36 (KHTML, like Gecko) Chrome / 133.0.6943.35 Safari / "
          "537.36 (NarvolinkClient-Linux-solvenda-") +
      build_config::kVersion + build_config::kBuildSuffix + ")";
  EXPECT_EQ(client::BuildUserAgent(os), expected);
}

TEST(UserAgentTest, UnknownNumbersStayZero) {
  const std::string agent = client::BuildUserAgent(OsVersion());
  EXPECT_NE(agent.find("(X11; Linux 0_0_0, )"), std::string::npos) << agent;
}

TEST(UserAgentTest, ReadsTheLeadingNumbersOfAKernelRelease) {
  struct Case {
    std::string release;
    int major;
    int minor;
    int bugfix;
  } cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
      {"4.19.260+", 4, 19, 260},
      {"6.8", 6, 8, 0},
      {"6", 6, 0, 0},
      {"6.x.1", 6, 0, 0},
      {"", 0, 0, 0},
      {"abc", 0, 0, 0},
  };
  for (const Case& c : cases) {
    OsVersion version;
    client::ParseKernelRelease(c.release, version);
    EXPECT_EQ(version.major, c.major) << c.release;
    EXPECT_EQ(version.minor, c.minor) << c.release;
    EXPECT_EQ(version.bugfix, c.bugfix) << c.release;
  }
}

TEST(UserAgentTest, DescribesTheRunningKernel) {
  struct utsname name;
  ASSERT_EQ(uname(&name), 0);
  OsVersion expected;
  client::ParseKernelRelease(name.release, expected);
  const OsVersion actual = client::GetOsVersion();
  EXPECT_EQ(actual.major, expected.major);
  EXPECT_EQ(actual.minor, expected.minor);
  EXPECT_EQ(actual.bugfix, expected.bugfix);
  EXPECT_EQ(actual.architecture, name.machine);
  // Without this, a parser that always gave zeros would pass the comparisons above.
  EXPECT_GT(actual.major, 0);
  EXPECT_EQ(client::GetUserAgent(), client::BuildUserAgent(actual));
}

}  // namespace
