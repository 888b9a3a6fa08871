// The page's network check against real transfers on 127.0.0.1: the three
// built-in hosts (from the settings) come first, then the page's list; each
// says whether it was reached, and one failure fails the whole check.
#include "bridge/dns_check.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "include/cef_parser.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_home.h"
#include "util/app_settings.h"
#include "util/build_config.h"

namespace {

using client::AppSettings;
using client::browser::tavri::DnsCheck;

// CefWriteJSON takes a CefValue, so the dictionary is wrapped in one first.
std::string Json(CefRefPtr<CefDictionaryValue> data) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(data);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

// Runs the check on a thread of its own and joins it before returning, so the captured references
// stay valid and the result is complete when it is read.
DnsCheck::Result RunOffTheMainThread(const std::vector<std::string>& hosts) {
  DnsCheck::Result result;
  std::thread([&] { result = DnsCheck::Run(hosts); }).join();
  return result;
}

class DnsCheckTest : public testing::Test {
 protected:
  // The settings are shared by the whole process: without the reset, hosts loaded by one test
  // would replace the build_config defaults that another expects.
  void TearDown() override { AppSettings::Get()->Reset(); }

  // Loads the three hosts through a settings file; false if writing or loading it fails. The names
  // go into the JSON unescaped, so they must hold no quotes or backslashes.
  bool UseHosts(const std::string& classroom,
                const std::string& live,
                const std::string& image) {
    const std::string path = dir_.path() + "/settings.json";
    return test_support::WriteFile(
               path, "{\"interactiveClassroomHost\":\"" + classroom +
                         "\",\"liveRoomHost\":\"" + live +
                         "\",\"imageHost\":\"" + image + "\"}") &&
           AppSettings::Get()->LoadFile(path);
  }

  test_support::TempDir dir_;
};

TEST_F(DnsCheckTest, TheBuiltInHostsComeFirstThenThePagesList) {
  EXPECT_EQ(DnsCheck::Hosts(nullptr),
            (std::vector<std::string>{build_config::kInteractiveClassroomHost,
                                      build_config::kLiveRoomHost,
                                      build_config::kImageHost}));
  // The 7 is no string and is dropped, while the names around it keep their order: three built-in
  // hosts and two from the page.
  CefRefPtr<CefValue> params = CefParseJSON(
      R"({"domainList": ["a.example", 7, "b.example"]})", JSON_PARSER_RFC);
  EXPECT_EQ(
      DnsCheck::Hosts(params->GetDictionary()),
      (std::vector<std::string>{
          build_config::kInteractiveClassroomHost, build_config::kLiveRoomHost,
          build_config::kImageHost, "a.example", "b.example"}));
  // Not a list: only the built-in hosts.
  params = CefParseJSON(R"({"domainList": "a.example"})", JSON_PARSER_RFC);
  EXPECT_EQ(DnsCheck::Hosts(params->GetDictionary()).size(), 3u);
}

TEST_F(DnsCheckTest, EachHostSaysWhetherItWasReached) {
  test_support::FakeHttpServer up;
  up.Route("/", test_support::FakeResponse{200, "ok"});
  std::string down;
  {
    // Lives only for this block; its address is kept as the host that cannot be reached.
    test_support::FakeHttpServer gone;
    down = gone.host();
  }
  ASSERT_TRUE(UseHosts(up.host(), up.host(), "http://" + up.host()));

  DnsCheck::Result all_up = RunOffTheMainThread(DnsCheck::Hosts(nullptr));
  EXPECT_TRUE(all_up.all_resolved);
  EXPECT_EQ(Json(all_up.data),
            "{\"domainDnsResult\":[{\"" + up.host() + "\":true},{\"" +
                up.host() + "\":true},{\"http://" + up.host() + "\":true}]}");

  // More hosts than probes run at once, one of them down.
  std::vector<std::string> hosts(DnsCheck::kParallelProbes + 2, up.host());
  // With N parallel probes there are N + 2 hosts, at 0 to N + 1; the one at N is down, with a
  // reachable one after it.
  hosts[DnsCheck::kParallelProbes] = down;
  DnsCheck::Result one_down = RunOffTheMainThread(hosts);
  EXPECT_FALSE(one_down.all_resolved);
  CefRefPtr<CefListValue> list = one_down.data->GetList("domainDnsResult");
  ASSERT_EQ(list->GetSize(), hosts.size());
  for (size_t i = 0; i < hosts.size(); ++i) {
    SCOPED_TRACE(i);
    CefRefPtr<CefDictionaryValue> entry = list->GetDictionary(i);
    // GetBool also gives false for a missing key, so this is what shows that the unreachable
    // host's entry is not empty.
    EXPECT_EQ(entry->GetSize(), 1u);
    EXPECT_EQ(entry->GetBool(hosts[i]), i != DnsCheck::kParallelProbes);
  }
}

}  // namespace
