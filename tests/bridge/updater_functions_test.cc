// The updater functions of the bridge as the page calls them, with the
// handler's start-up work against a fake update service and domain
// configuration: the start asks both update endpoints and stores the
// configured login address; the functions reply as the page expects.
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "diagnostics/file_logger.h"
#include "include/cef_file_util.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/main_context_env.h"
#include "tests/support/temp_home.h"
#include "updater/domain_conf.h"
#include "util/app_settings.h"
#include "util/client_version.h"
#include "util/tavri_util.h"

namespace test_support {
namespace {

class UpdaterFunctionsTest : public BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    server_.Route("/page.html", Html(std::string(kAskScript) + "<p>page</p>"));
    server_.Route("/client/heartbeat", [this](const RecordedRequest&) {
      std::lock_guard<std::mutex> lock(mutex_);
      return FakeResponse{200, answer_, "application/json"};
    });
    server_.Route("/client/hotfixPatch",
                  FakeResponse{200, R"({"code":500,"msg":"none"})"});
    server_.Route("/conf/v1/appMatrix/domain/config",
                  FakeResponse{200,
                               "{\"data\":{\"more\":{\"loginUrl\":\"" +
                                   server_.url("/login") + "\"}}}",
                               "application/json"});
    settings_.reset();
    settings_ =
        std::make_unique<ScopedSettings>(std::map<std::string, std::string>{
            {client::AppSettings::kServiceOrigins, "http://" + server_.host()},
            {client::AppSettings::kUpdateHost, "http://" + server_.host()},
            {client::AppSettings::kDomainConfAddresses, server_.url("/conf")}});
    ASSERT_TRUE(settings_->loaded());
  }

  void SetAnswer(const std::string& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
  }

  // The update service's answer, read on its threads.
  std::mutex mutex_;
  std::string answer_ = R"({"code":500,"msg":"none"})";
};

TEST_F(UpdaterFunctionsTest, TheStartAsksTheServicesAndTheFunctionsReply) {
  const std::string stored = client::browser::tavri::DomainConfFilePath();
  CefDeleteFile(stored, false);
  const int stored_lines = MainContextEnv::CountInLog("succeeded");
  ASSERT_TRUE(Open(server_.url("/page.html")));
  // The first handler's start-up work: both updaters ask, the domain
  // configuration is stored.
  ASSERT_TRUE(RunUntil(
      [&] {
        return MainContextEnv::CountInLog("succeeded") > stored_lines &&
               MainContextEnv::CountInLog("msg:none") >= 2;
      },
      60000));
  EXPECT_EQ(ReadFile(stored), server_.url("/login"));

  const std::string version = client::ClientVersion();
  EXPECT_EQ(Ask("'{\"funcName\":\"GetVersion\"}'"),
            "{\"code\":0,\"data\":{\"machineId\":\"" +
                tavri_util::GetDeviceID() + "\",\"proVersion\":\"" + version +
                "\",\"version\":\"" + version + "\"}}");
  EXPECT_EQ(Ask("'{\"funcName\":\"GetNewCefVersion\"}'"),
            "{\"code\":0,\"data\":{\"new_version\":\"" + version + "\"}}");
  // Before any accepted check there is nothing to download or install.
  EXPECT_EQ(Ask("'{\"funcName\":\"UpdateCef\"}'"),
            ReplyText(-1, "No download url address"));
  EXPECT_EQ(Ask("'{\"funcName\":\"InstallNewClient\"}'"),
            ReplyText(-1, "Install file does not exit"));

  // A check names the page's user to both endpoints; the version the
  // service named is told from then on.
  const int refused = MainContextEnv::CountInLog("not support rollback");
  SetAnswer(R"({"code":200,"data":{"version":"1.0.0.1","updates":[{"url":"a"},)"
            R"({"url":"b"}]}})");
  const size_t before = server_.requests().size();
  EXPECT_EQ(Ask("'{\"funcName\":\"CheckUpdate\","
                "\"params\":{\"userNumber\":\"s-9\"}}'"),
            ReplyText(0, ""));
  ASSERT_TRUE(RunUntil(
      [&] {
        return MainContextEnv::CountInLog("not support rollback") > refused;
      },
      60000));
  int checks = 0;
  const std::vector<RecordedRequest> requests = server_.requests();
  for (size_t i = before; i < requests.size(); ++i) {
    if (requests[i].path.rfind("/client/", 0) != 0)
      continue;
    ++checks;
    EXPECT_NE(requests[i].body.find("\"userid\":\"s-9\""), std::string::npos);
  }
  EXPECT_EQ(checks, 2);
  EXPECT_TRUE(MainContextEnv::LogHas("userNumber:s-9"));
  EXPECT_EQ(Ask("'{\"funcName\":\"GetNewCefVersionTea\"}'"),
            "{\"code\":0,\"data\":{\"new_version\":\"1.0.0.1\"}}");
}

}  // namespace
}  // namespace test_support
