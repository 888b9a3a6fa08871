/*
 * Checks which page addresses count as trusted by comparing what OriginOf, IsTrustedOrigin and
 * TrustedOrigins return with fixed tables. What is trusted is built up from settings held by a
 * ScopedSettings, from the start page a MainContextImpl takes off its command line, and from a
 * login address stored in a file. The trust tests therefore put the settings in place first, and
 * those about the start page query while their context is alive. No browser is opened; addresses
 * are only strings here.
 */
#include "bridge/trusted_origin.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_context_impl.h"
#include "include/cef_command_line.h"
#include "include/cef_file_util.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_home.h"
#include "updater/domain_conf.h"
#include "util/app_settings.h"

namespace client {
namespace {

// An origin is scheme, host and any port that is not the scheme's default, with the host in lower
// case. An address without such an origin gives an empty string.
TEST(OriginOfTest, NormalFormOfTheAddressesOrigin) {
  struct Case {
    const char* url;
    const char* origin;
  };
  // The first case loses its path, query and fragment and has its host lowered. Port 443 goes
  // because https implies it, while 8080 stays because http implies 80.
  const Case kCases[] = {
      {"https://Class.Example/room?id=1#top", "https://class.example"},
      {"https://class.example:443/", "https://class.example"},
      {"http://127.0.0.1:8080/page", "http://127.0.0.1:8080"},
      {"http://tests/SolvendaError", "http://tests"},
      {"https://class.example", "https://class.example"},
      {"data:text/html,hello", ""},
      {"about:blank", ""},
      {"not a url", ""},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(OriginOf(c.url), c.origin);
  }
}

TEST(TrustedOriginTest, InternalPagesAndServiceOriginsOnly) {
  // The entries are spaced unevenly around the commas, so the list also shows that blanks around
  // an entry do not become part of it.
  test_support::ScopedSettings settings(
      AppSettings::kServiceOrigins,
      " https://class.example , http://127.0.0.1:8080,test.example");
  ASSERT_TRUE(settings.loaded());
  struct Case {
    const char* url;
    bool trusted;
  };
  // Scheme, host and port must all match. The refused cases differ in just one of them, extend a
  // trusted host with a further domain, or merely carry a trusted address in the query.
  const Case kCases[] = {
      {"http://tests/SolvendaError", true},
      {"http://tests/", true},
      {"https://class.example/room?id=1", true},
      {"https://CLASS.example:443/x", true},
      {"http://127.0.0.1:8080/page", true},
      // A bare host in the setting means https.
      {"https://test.example/", true},
      {"http://test.example/", false},
      {"http://class.example/", false},
      {"https://class.example:8443/", false},
      {"https://class.example.evil.example/", false},
      {"https://evil.example/?u=https://class.example", false},
      {"http://127.0.0.1:8081/page", false},
      {"https://tests/", false},
      {"data:text/html,<p>x</p>", false},
      {"about:blank", false},
      {"local://ppt/x.png", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsTrustedOrigin(c.url), c.trusted);
  }
  // The built-in origin comes first although the setting does not name it, then the entries in the
  // setting's order, the bare host completed with https.
  EXPECT_EQ(TrustedOrigins(),
            (std::vector<std::string>{"http://tests", "https://class.example",
                                      "http://127.0.0.1:8080",
                                      "https://test.example"}));
}

TEST(TrustedOriginTest, WithoutTheSettingTheClassroomHostsAreTrusted) {
  // Only the two classroom hosts are set, not the list of service origins. They are bare hosts, so
  // they count for https and the http address below is refused.
  test_support::ScopedSettings settings(std::map<std::string, std::string>{
      {AppSettings::kClassroomHost, "class.example"},
      {AppSettings::kTestClassroomHost, "test-class.example"}});
  ASSERT_TRUE(settings.loaded());
  EXPECT_TRUE(IsTrustedOrigin("https://class.example/login"));
  EXPECT_TRUE(IsTrustedOrigin("https://test-class.example/login"));
  EXPECT_FALSE(IsTrustedOrigin("http://class.example/login"));
  EXPECT_FALSE(IsTrustedOrigin("https://other.example/login"));
}

TEST(TrustedOriginTest, TheStartPageTheUserNamedIsTrusted) {
  test_support::ScopedSettings settings(AppSettings::kServiceOrigins,
                                        "https://class.example");
  ASSERT_TRUE(settings.loaded());
  // The state before any context exists, so that the change below can only come from the start
  // page.
  EXPECT_FALSE(IsTrustedOrigin("http://127.0.0.1:9000/other"));
  EXPECT_EQ(TrustedOrigins(), (std::vector<std::string>{
                                  "http://tests", "https://class.example"}));

  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->AppendSwitchWithValue("url", "http://127.0.0.1:9000/start");
  auto context = std::make_unique<MainContextImpl>(command_line, true, true);
  // The path differs from the start page's: trust goes to the whole origin, while another port
  // remains a different origin.
  EXPECT_TRUE(IsTrustedOrigin("http://127.0.0.1:9000/other"));
  EXPECT_FALSE(IsTrustedOrigin("http://127.0.0.1:9001/start"));
  EXPECT_TRUE(IsTrustedOrigin("https://class.example/"));
  EXPECT_EQ(TrustedOrigins(),
            (std::vector<std::string>{"http://tests", "https://class.example",
                                      "http://127.0.0.1:9000"}));
}

TEST(TrustedOriginTest, TheStoredLoginAddressIsTrustedAsTheStartPage) {
  test_support::ScopedSettings settings(AppSettings::kServiceOrigins,
                                        "https://class.example");
  ASSERT_TRUE(settings.loaded());
  const std::string stored = browser::tavri::DomainConfFilePath();
  struct Case {
    std::string file;
    const char* command_line;
    std::vector<std::string> origins;
  } cases[] = {
      {"http://127.0.0.1:9100/course/index.html?v=%lld#/studentLogin",
       "solvenda",
       {"http://tests", "https://class.example", "http://127.0.0.1:9100"}},
      // Not an address a page may come from: the built-in start page.
      {"file:///etc/passwd",
       "solvenda",
       {"http://tests", "https://class.example",
        "https://www.solvenda.example"}},
      // The test environment starts on its own host.
      {"http://127.0.0.1:9100/login",
       "solvenda --IsTest",
       {"http://tests", "https://class.example",
        "https://test.solvenda.example"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.command_line);
    // The file is written before the context is made, so that the context finds this case's
    // address. Each round's context ends with the round and leaves nothing to the next.
    ASSERT_TRUE(test_support::WriteFile(stored, c.file));
    CefRefPtr<CefCommandLine> command_line =
        CefCommandLine::CreateCommandLine();
    command_line->InitFromString(c.command_line);
    auto context = std::make_unique<MainContextImpl>(command_line, true, true);
    EXPECT_EQ(TrustedOrigins(), c.origins);
  }
  // Removed so that later tests in this process do not start from the last case's address.
  CefDeleteFile(stored, false);
}

}  // namespace
}  // namespace client
