/*
 * Checks the text of usage reports without sending one. A filled UsageReport goes through
 * BuildUsageReportQuery, or through LoggedReportUrl for the form written to the log, and the
 * result is compared with fixed text. Where single values are blanked or replaced, Keys reads the
 * key names back from the query and their order is compared with the list for that kind of report.
 */
#include "sysinfo/usage_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/usage_report_keys.h"

namespace client::browser::tavri {
namespace {

// Fills both kinds alike, including the user number, role and address that the login query must
// leave out or replace. Spaces, slashes, colons, brackets and an @ in the values make the encoding
// visible.
UsageReport SampleReport(UsageReport::Kind kind) {
  UsageReport report;
  report.kind = kind;
  report.partner_id = "10000001";
  report.host_name = "desk-1";
  // Appears twice in the query, as time and as play_index.
  report.time_ms = 1700000000123;
  report.first_mac = "aa:bb:cc:dd:ee:ff";
  report.pc_version = "11.14.3.0902";
  report.info_type = "01";
  report.os_name = "Debian GNU/Linux";
  report.os_version = "12";
  report.cpu_brand = "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz";
  report.total_memory_mb = 16384;
  report.free_memory_mb = 8192;
  report.login_token = "tok";
  report.hardware_manufacturer = "LENOVO";
  report.hardware_model_name = "ThinkPad X1";
  report.processors = 8;
  report.user_number = "u1001";
  report.user_role = 2;
  report.login_url =
      "https://www.solvenda.example/course/index.html?token=abc&x=1";
  return report;
}

// The keys of |query| ("?a=1&b=2") in order.
std::vector<std::string> Keys(const std::string& query) {
  std::vector<std::string> keys;
  // Starts behind the question mark. For "?a=1&b=2" the first pair ends at 4 and the second starts
  // at 5 and ends at 8, the length; the next start, 9, ends the loop.
  size_t at = 1;
  // With <= a trailing & still yields an empty last key, so a stray separator shows up in the
  // comparison.
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos)
      end = query.size();
    const std::string pair = query.substr(at, end - at);
    // A pair without an equals sign is taken whole as the key.
    keys.push_back(pair.substr(0, pair.find('=')));
    at = end + 1;
  }
  return keys;
}

const std::vector<std::string>& kLoginKeys = test_support::kLoginReportKeys;

const std::vector<std::string>& kEnterRoomKeys =
    test_support::kEnterRoomReportKeys;

// The sample's user number is u1001, yet a login report sends 0. Round brackets stay as they are,
// while the space, comma, slash, colon and @ are encoded.
TEST(UsageReportTest, LoginQueryHasItsKeysInOrderWithEncodedValues) {
  EXPECT_EQ(BuildUsageReportQuery(SampleReport(UsageReport::Kind::kLogin)),
            "?partner_id=10000001&client_type=1&hostname=desk-1"
            "&time=1700000000123&device_id=aa%3Abb%3Acc%3Add%3Aee%3Aff"
            "&pc_version=11.14.3.0902&sdk_version=0&user_number=0&info_type=01"
            "&type=0&os=Debian%20GNU%2FLinux%2C12"
            "&cpu=Intel(R)%20Core(TM)%20i7-8650U%20CPU%20%40%201.90GHz"
            "&ram=total%3A16.00GB%2Cfree%3A8.00GB&play_index=1700000000123"
            "&login_token=tok&product=zelvo&arch=&update_result=-1"
            "&sys_manufacturer=&hardware_manufacturer=LENOVO"
            "&hardware_model_namer=ThinkPad%20X1&os_version=12"
            "&os_name=Debian%20GNU%2FLinux&nb_processors=8&gpu_name=");
}

// The address has a query of its own; its ?, = and & are encoded, so "&x=1" arrives as "%26x%3D1"
// and stays part of the url value.
TEST(UsageReportTest, EnterRoomQueryAddsUserRoleAndUrlAndDropsUpdateResult) {
  EXPECT_EQ(
      BuildUsageReportQuery(SampleReport(UsageReport::Kind::kEnterRoom)),
      "?partner_id=10000001&client_type=1&hostname=desk-1"
      "&time=1700000000123&device_id=aa%3Abb%3Acc%3Add%3Aee%3Aff"
      "&pc_version=11.14.3.0902&sdk_version=0&user_number=u1001&user_role=2"
      "&info_type=01&type=0&os=Debian%20GNU%2FLinux%2C12"
      "&cpu=Intel(R)%20Core(TM)%20i7-8650U%20CPU%20%40%201.90GHz"
      "&ram=total%3A16.00GB%2Cfree%3A8.00GB&play_index=1700000000123"
      "&login_token=tok&product=zelvo"
      "&url=https%3A%2F%2Fwww.solvenda.example%2Fcourse%2Findex.html"
      "%3Ftoken%3Dabc%26x%3D1"
      "&arch=&sys_manufacturer=&hardware_manufacturer=LENOVO"
      "&hardware_model_namer=ThinkPad%20X1&os_version=12"
      "&os_name=Debian%20GNU%2FLinux&nb_processors=8&gpu_name=");
}

// Only the kind is set. Keys without a value are still sent, the processor becomes "unknown", and
// the system is just the encoded comma between an empty name and an empty version.
TEST(UsageReportTest, EmptyFactsKeepTheShapeAndNameAnUnknownCpu) {
  for (auto kind : {UsageReport::Kind::kLogin, UsageReport::Kind::kEnterRoom}) {
    UsageReport report;
    report.kind = kind;
    const std::string query = BuildUsageReportQuery(report);
    EXPECT_EQ(Keys(query),
              kind == UsageReport::Kind::kLogin ? kLoginKeys : kEnterRoomKeys);
    EXPECT_NE(query.find("&cpu=unknown&"), std::string::npos) << query;
    EXPECT_NE(query.find("&os=%2C&"), std::string::npos) << query;
    EXPECT_NE(query.find("&ram=total%3A0.00GB%2Cfree%3A0.00GB&"),
              std::string::npos)
        << query;
  }
}

TEST(UsageReportTest, NoValueCanAddAKeyOrEndTheQuery) {
  // What a launch link, the page or the machine may put into a value.
  const std::string hostile = "a&user_number=1#frag ment+%41\n?=/";
  // Each entry puts the text into one field, so a failure names the field by its index. Lambdas
  // without captures convert to these plain function pointers.
  std::vector<void (*)(UsageReport&, const std::string&)> setters = {
      [](UsageReport& r, const std::string& v) { r.login_token = v; },
      [](UsageReport& r, const std::string& v) { r.user_number = v; },
      [](UsageReport& r, const std::string& v) { r.host_name = v; },
      [](UsageReport& r, const std::string& v) { r.login_url = v; },
      [](UsageReport& r, const std::string& v) { r.os_name = v; },
      [](UsageReport& r, const std::string& v) { r.cpu_brand = v; },
      [](UsageReport& r, const std::string& v) { r.partner_id = v; },
  };
  for (size_t i = 0; i < setters.size(); ++i) {
    UsageReport report = SampleReport(UsageReport::Kind::kEnterRoom);
    setters[i](report, hostile);
    const std::string query = BuildUsageReportQuery(report);
    // An & let through would show here as a second user_number key.
    EXPECT_EQ(Keys(query), kEnterRoomKeys) << "setter " << i;
    // The search starts at 1 to pass over the query's own question mark. The characters &, = and %
    // are not searched for, since the query itself uses them.
    EXPECT_EQ(query.find_first_of("# \n+?", 1), std::string::npos) << query;
  }
}

// Megabytes are divided by 1024 and rounded, not cut: 7823 gives 7.6396 and so 7.64, 1023 gives
// 0.999 and so 1.00, and 1 gives 0.00.
TEST(UsageReportTest, RamIsInGigabytesWithTwoDecimals) {
  struct Case {
    int total_mb;
    int free_mb;
    const char* text;
  } cases[] = {
      {16384, 8192, "total:16.00GB,free:8.00GB"},
      {7823, 1, "total:7.64GB,free:0.00GB"},
      {1536, 1023, "total:1.50GB,free:1.00GB"},
      {0, 0, "total:0.00GB,free:0.00GB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatRam(c.total_mb, c.free_mb), c.text) << c.total_mb;
}

TEST(UsageReportTest, LoggedAddressHasNoPercentAndNoSecrets) {
  UsageReport report = SampleReport(UsageReport::Kind::kEnterRoom);
  report.login_token = "secret-login-token-1234";
  report.login_url =
      "https://www.solvenda.example/classroom/index.html?token=abcdef123456"
      "&room=7";
  const std::string line =
      LoggedReportUrl("https://stat.solvenda.example", "/video/info", report);

  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(
      line.rfind("https://stat.solvenda.example/video/info?partner_id=", 0), 0u)
      << line;
  EXPECT_EQ(line.find('%'), std::string::npos) << line;
  EXPECT_EQ(line.find("secret-login-token-1234"), std::string::npos) << line;
  EXPECT_EQ(line.find("abcdef123456"), std::string::npos) << line;
  // What is no secret stays readable.
  EXPECT_NE(line.find("&user_number=u1001&user_role=2&"), std::string::npos)
      << line;
  // The address's "room=7" is encoded to "room%3D7", and a hyphen then takes the place of the
  // percent sign.
  EXPECT_NE(line.find("room-3D7"), std::string::npos) << line;
  // A token keeps its first two characters, followed by three stars.
  EXPECT_NE(line.find("&login_token=se***"), std::string::npos) << line;
}

}  // namespace
}  // namespace client::browser::tavri
