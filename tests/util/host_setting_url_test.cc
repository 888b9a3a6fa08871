#include "util/host_setting_url.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_settings.h"
#include "util/app_settings.h"

namespace client {
namespace {

TEST(HostSettingUrlTest, GivesTheBaseUrlOfEachFormOfSetting) {
  struct Case {
    const char* value;
    const char* url;
  } cases[] = {
      // A bare host goes over https.
      {"log.solvenda.example", "https://log.solvenda.example"},
      {"127.0.0.1:8080", "https://127.0.0.1:8080"},
      {"localhost:8080", "https://localhost:8080"},
      // A scheme is kept as given, whichever it is.
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"https://log.solvenda.example", "https://log.solvenda.example"},
      {"HTTP://Upper.example", "HTTP://Upper.example"},
      {"svn+ssh://host", "svn+ssh://host"},
      // A path may follow; trailing slashes go so that "/path" can follow.
      {"http://127.0.0.1:8080/base/", "http://127.0.0.1:8080/base"},
      {"log.solvenda.example//", "https://log.solvenda.example"},
      // Blanks around the value are not part of it.
      {"  http://127.0.0.1:8080 \n", "http://127.0.0.1:8080"},
      // "://" later in the text, or after no valid scheme, is no scheme.
      {"host/next=http://other", "https://host/next=http://other"},
      {"1http://host", "https://1http://host"},
      {"://host", "https://://host"},
      {"ht tp://host", "https://ht tp://host"},
      // Nothing named, nothing to reach.
      {"", ""},
      {" \t", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HostSettingUrl(c.value), c.url) << '"' << c.value << '"';
}

TEST(HostSettingUrlTest, ServiceHostsGoOverHttpsUnlessTheSettingsSayHttp) {
  // What goes to these hosts (logs, user numbers, device addresses) never
  // goes in the clear by default.
  for (const char* key :
       {AppSettings::kLogUploadHost, AppSettings::kStatisticsHost}) {
    AppSettings::Get()->Reset();
    const std::string built_in = AppSettings::Get()->GetUrl(key);
    EXPECT_EQ(built_in.rfind("https://", 0), 0u) << key << ": " << built_in;

    struct Case {
      const char* value;
      const char* url;
    } cases[] = {
        {"127.0.0.1:8080", "https://127.0.0.1:8080"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
    };
    for (const Case& c : cases) {
      test_support::ScopedSettings settings(key, c.value);
      ASSERT_TRUE(settings.loaded());
      EXPECT_EQ(AppSettings::Get()->GetUrl(key), c.url)
          << key << ": " << c.value;
    }
  }
}

TEST(HostSettingUrlTest, TheUploadApiGoesOverHttpsUnlessTheSettingsSayHttp) {
  for (const char* key :
       {AppSettings::kUploadApiHost, AppSettings::kUploadApiTestHost}) {
    SCOPED_TRACE(key);
    AppSettings::Get()->Reset();
    const std::string built_in = AppSettings::Get()->GetUrl(key);
    EXPECT_EQ(built_in.rfind("https://", 0), 0u) << built_in;
    for (const char* value : {"127.0.0.1:8080", "http://127.0.0.1:8080"}) {
      test_support::ScopedSettings settings(key, value);
      ASSERT_TRUE(settings.loaded());
      EXPECT_EQ(AppSettings::Get()->GetUrl(key),
                value[0] == 'h' ? value : std::string("https://") + value);
    }
  }
}

}  // namespace
}  // namespace client
