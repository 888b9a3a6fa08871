// What the cookie manager reads from launch links: the target URL, its host,
// the Base64 credentials, the popup flag and the number of cookies they
// make (only for the service's hosts); which links it refuses. No browser
// is running here, so the store refuses every cookie; the count is what the
// manager asked for.
#include "bridge/tavri_cookie_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostics/file_logger.h"
#include "include/cef_command_line.h"
#include "include/cef_file_enumerator.h"
#include "include/cef_parser.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_home.h"
#include "util/app_settings.h"
#include "util/url_popup_rule.h"

namespace {

using client::browser::tavri::TavriCookieManager;

std::string B64(const std::string& text) {
  // Standard Base64 can hold '+', '/' and '='. Link() percent-encodes those again, so a credential
  // crosses two encodings before the manager reads it.
  return CefBase64Encode(text.data(), text.size()).ToString();
}

// A launch link as the desktop hands it over: the target percent-encoded
// after "urlpath=", with the trailing "/" that some openers add.
std::string Link(const std::string& target) {
  return "solvenda://open?urlpath=" + CefURIEncode(target, false).ToString() +
         "/";
}

// The defaults describe a manager that has read nothing, so a row names only what differs from
// that. Rows use designated initializers, which C++ accepts only in the order of declaration:
// moving a field here means reordering the rows too.
struct Expected {
  // The return value of ParseURL(). It speaks for the link as a whole: a credential with bad
  // Base64 or an empty value is dropped, yet the link still counts as taken.
  bool taken = true;
  std::string url = {};
  std::string host = {};
  std::string token = {};
  std::string auth_token = {};
  std::string sid = {};
  std::string domain = {};
  std::string popup_flag = {};
  // A token makes three cookies, an auth_token one, a sid one, and an auth_token together with an
  // accepted domain one more (AUTH_TOKEN). All four at once give 3 + 1 + 1 + 1 = 6.
  int cookie_count = 0;
};

// launch_text goes to ParseURL() as it stands. Rows about broken escapes spell it out by hand,
// because Link() would turn their '%' into "%25" and so make the escape valid.
struct Case {
  std::string name;
  std::string launch_text;
  Expected expected;
};

// The service's hosts of these tests; h.example.com is one with a port.
class TavriCookieManagerParseTest : public testing::Test {
 protected:
  // Being a member, this is in place before a test body creates its manager. The entries mix
  // forms, with and without a scheme or port. h.example.com is listed with port 8443, yet targets
  // on it without a port are expected to get cookies, so the port must not decide the match.
  test_support::ScopedSettings settings_{
      client::AppSettings::kServiceOrigins,
      "https://class.example.com, h.example.com:8443, https://a.example.com, "
      "https://b.example.com, svc.example.com"};
};

// Uses EXPECT rather than ASSERT, so one bad row reports each field that differs and the later
// rows still run. The row's name is printed with a failure, since the line number is the same for
// all rows.
void ExpectState(TavriCookieManager& manager,
                 const Expected& expected,
                 const std::string& name) {
  EXPECT_EQ(manager.url(), expected.url) << name;
  EXPECT_EQ(manager.host(), expected.host) << name;
  EXPECT_EQ(manager.token(), expected.token) << name;
  EXPECT_EQ(manager.auth_token(), expected.auth_token) << name;
  EXPECT_EQ(manager.sid(), expected.sid) << name;
  EXPECT_EQ(manager.domain(), expected.domain) << name;
  EXPECT_EQ(manager.popup_flag(), expected.popup_flag) << name;
  EXPECT_EQ(manager.cookie_count(), expected.cookie_count) << name;
}

TEST_F(TavriCookieManagerParseTest, ReadsLaunchLinks) {
  // Base64 of this token holds '+', '/' and '=' ("Pj4+Pz8/YQ=="), which the
  // decoding of the link must give back.
  const std::string token = ">>>???a";
  // The token's value must end at the '&' and be split from its key at the first '=', as the value
  // itself ends in "==". lang makes no cookie, and the fragment stays part of the URL.
  const std::string full =
      "https://class.example.com/room/index?token=" + B64(token) +
      "&lang=zh#/login";
  // Mixes both separators: cutting at '&' alone would leave ";sid=..." stuck to the token and
  // ";domain=..." to the auth_token.
  const std::string pairs = "https://h.example.com/p?token=" + B64("t1") +
                            ";sid=" + B64("s1") + "&auth_token=" + B64("a1") +
                            ";domain=" + B64("svc.example.com");
  // The domain named here is one of the service's, but the target's host is not. The expected
  // count is 0, so a listed domain alone must not bring even AUTH_TOKEN.
  const std::string elsewhere =
      "https://elsewhere.example/?token=" + B64("t1") + "&sid=" + B64("s1") +
      "&auth_token=" + B64("a1") + "&domain=" + B64("h.example.com");
  // ".example.com" is the parent of the listed hosts but is not listed itself. Accepting it would
  // send AUTH_TOKEN to every host below example.com, so only the auth_token cookie is expected.
  const std::string foreign_domain =
      "https://h.example.com/?auth_token=" + B64("a1") +
      "&domain=" + B64(".example.com");
  // The host is expected in lower case, the domain exactly as the link gave it. Matching must
  // ignore letter case and the leading dot, which gives auth_token and AUTH_TOKEN: 2 cookies.
  const std::string upper_case =
      "HTTPS://H.Example.COM/?auth_token=" + B64("a1") +
      "&domain=" + B64(".SVC.example.com");
  // The 'A's alone use up the whole limit, so the text before them puts the link over it whatever
  // the constant's value. It has "urlpath=" and an https target, which leaves the length as the
  // reason to refuse it.
  const std::string overlong =
      "solvenda://open?urlpath=https://h.example.com/?token=" +
      std::string(TavriCookieManager::kMaxLaunchTextLength, 'A');
  // Rows for targets that are not URLs expect an empty host and no credentials, even where a token
  // is present. Their popup flag is still set, and there from a marker in mixed case; in a proper
  // URL only the exact key sets it.
  const Case cases[] = {
      {"full link with token",
       Link(full),
       {.url = full,
        .host = "class.example.com",
        .token = token,
        .cookie_count = 3}},
      {"pairs split at ';' inside '&' pieces",
       Link(pairs),
       {.url = pairs,
        .host = "h.example.com",
        .token = "t1",
        .auth_token = "a1",
        .sid = "s1",
        .domain = "svc.example.com",
        .cookie_count = 6}},
      {"auth_token without domain: no AUTH_TOKEN",
       Link("https://h.example.com/?auth_token=" + B64("a1")),
       {.url = "https://h.example.com/?auth_token=" + B64("a1"),
        .host = "h.example.com",
        .auth_token = "a1",
        .cookie_count = 1}},
      {"domain without auth_token: no cookie",
       Link("https://h.example.com/?domain=" + B64("svc.example.com")),
       {.url = "https://h.example.com/?domain=" + B64("svc.example.com"),
        .host = "h.example.com",
        .domain = "svc.example.com",
        .cookie_count = 0}},
      {"another host: read, but no cookie",
       Link(elsewhere),
       {.url = elsewhere,
        .host = "elsewhere.example",
        .token = "t1",
        .auth_token = "a1",
        .sid = "s1",
        .domain = "h.example.com"}},
      {"domain that is not the service's: no AUTH_TOKEN",
       Link(foreign_domain),
       {.url = foreign_domain,
        .host = "h.example.com",
        .auth_token = "a1",
        .domain = ".example.com",
        .cookie_count = 1}},
      {"service host in any letter case, domain with a dot",
       Link(upper_case),
       {.url = upper_case,
        .host = "h.example.com",
        .auth_token = "a1",
        .domain = ".SVC.example.com",
        .cookie_count = 2}},
      {"popup flag",
       Link("https://h.example.com/?usescefaspopup=1&sid=" + B64("s1")),
       {.url = "https://h.example.com/?usescefaspopup=1&sid=" + B64("s1"),
        .host = "h.example.com",
        .sid = "s1",
        .popup_flag = "1",
        .cookie_count = 1}},
      {"popup flag other than 1 is kept as given",
       Link("https://h.example.com/?usescefaspopup=yes"),
       {.url = "https://h.example.com/?usescefaspopup=yes",
        .host = "h.example.com",
        .popup_flag = "yes"}},
      {"invalid Base64 sets nothing",
       Link("https://h.example.com/?token=no*base64&sid=" + B64("s1")),
       {.url = "https://h.example.com/?token=no*base64&sid=" + B64("s1"),
        .host = "h.example.com",
        .sid = "s1",
        .cookie_count = 1}},
      {"pieces without a value are left out",
       Link("https://h.example.com/?token&sid=&=x&&auth_token=" + B64("a1")),
       {.url = "https://h.example.com/?token&sid=&=x&&auth_token=" + B64("a1"),
        .host = "h.example.com",
        .auth_token = "a1",
        .cookie_count = 1}},
      {"a later pair replaces an earlier one",
       Link("https://h.example.com/?token=" + B64("first") +
            "&token=" + B64("second")),
       {.url = "https://h.example.com/?token=" + B64("first") +
               "&token=" + B64("second"),
        .host = "h.example.com",
        .token = "second",
        .cookie_count = 3}},
      {"no key pairs",
       Link("https://h.example.com:8443/room"),
       {.url = "https://h.example.com:8443/room", .host = "h.example.com"}},
      {"target that is not a URL is kept, without cookies",
       Link("h.example.com/room?token=" + B64("t1")),
       {.url = "h.example.com/room?token=" + B64("t1")}},
      {"target that is not a URL with the popup marker",
       Link("h.example.com/room?UsesCefAsPopup=1"),
       {.url = "h.example.com/room?UsesCefAsPopup=1", .popup_flag = "1"}},
      {"no urlpath=",
       "solvenda://open?url=https://h.example.com/",
       {.taken = false}},
      {"broken escape",
       "solvenda://open?urlpath=https%3A%2F%2Fh%ZZ/",
       {.taken = false}},
      {"escape cut short",
       "solvenda://open?urlpath=https%3A%2F%2Fh%2",
       {.taken = false}},
      {"overlong link", overlong, {.taken = false}},
  };
  // Without the service's hosts the expected cookie counts mean nothing, so stop here instead of
  // failing row after row.
  ASSERT_TRUE(settings_.loaded());
  for (const Case& c : cases) {
    // A new manager for each row: a refused link leaves the earlier state alone, so a shared one
    // would show the previous row's values where the refused rows expect empty ones.
    CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
    EXPECT_EQ(manager->ParseURL(c.launch_text), c.expected.taken) << c.name;
    ExpectState(*manager, c.expected, c.name);
    // Nothing asked for a load: the target waits for the window.
    EXPECT_FALSE(manager->need_load_url()) << c.name;
  }
}

TEST_F(TavriCookieManagerParseTest, PopupMarkerInAnyCaseIsSeenInTheUrl) {
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  ASSERT_TRUE(
      manager->ParseURL(Link("https://h.example.com/?UseSCefAsPopup=1")));
  // Only the exact key sets the flag; the load itself looks at the URL.
  EXPECT_EQ(manager->popup_flag(), "");
  EXPECT_TRUE(tavri_util::UrlUsesCefAsPopup(manager->url()));
  // After ParseURL() alone, GetUrl() still gives a popup target. PopupTargetIsNotTheStartUrl shows
  // the other case, a popup link taken from the command line, where it is empty.
  EXPECT_EQ(manager->GetUrl(), "https://h.example.com/?UseSCefAsPopup=1");
}

TEST_F(TavriCookieManagerParseTest, CredentialsOfOneLinkAreNotGivenToTheNext) {
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  ASSERT_TRUE(manager->ParseURL(
      Link("https://a.example.com/?token=" + B64("t1") + "&sid=" + B64("s1"))));
  // Three cookies from the token and one from the sid.
  ASSERT_EQ(manager->cookie_count(), 4);
  // b.example.com is one of the service's hosts too, so the count of 0 below comes from the
  // missing credentials and not from a refused host.
  ASSERT_TRUE(manager->ParseURL(Link("https://b.example.com/?lang=zh")));
  EXPECT_EQ(manager->host(), "b.example.com");
  EXPECT_EQ(manager->token(), "");
  EXPECT_EQ(manager->sid(), "");
  EXPECT_EQ(manager->cookie_count(), 0);
}

TEST_F(TavriCookieManagerParseTest, RefusedLinkChangesNothing) {
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  const std::string target = "https://a.example.com/?token=" + B64("t1");
  ASSERT_TRUE(manager->ParseURL(Link(target)));
  // Every element has to be a std::string, because the loop deduces one type from the whole list;
  // a bare literal among them would not compile. The first three links fail as text, the ones
  // built with Link() decode well and fail because of their target.
  for (const std::string& bad :
       {std::string("solvenda://open?x=1"),
        std::string("solvenda://open?urlpath=%E4%B8%"),
        "solvenda://open?urlpath=" +
            std::string(TavriCookieManager::kMaxLaunchTextLength, '%'),
        // Targets that are no web page: a local file, script, a document
        // made of the link's own text, another program's scheme.
        Link("file:///etc/passwd?token=" + B64("t2")), Link("file:/etc/passwd"),
        Link("javascript:document.title='pwned'"),
        Link("JavaScript://%0Adocument.title='pwned'"),
        Link("data:text/html,<script>document.title='pwned'</script>"),
        Link("ftp://a.example.com/?token=" + B64("t2")),
        Link("local://ppt/secret.txt")}) {
    // LoadUrl() rather than ParseURL(), so that the check of need_load_url() below also proves
    // that a refused link asks for no load. The message is cut because one of the links is as long
    // as the limit.
    EXPECT_FALSE(manager->LoadUrl(bad)) << bad.substr(0, 60);
    EXPECT_EQ(manager->url(), target);
    EXPECT_EQ(manager->GetUrl(), target);
    // Some refused links carry "t2", so a manager that read credentials before judging the target
    // would show it here.
    EXPECT_EQ(manager->token(), "t1");
    EXPECT_EQ(manager->cookie_count(), 3);
    EXPECT_FALSE(manager->need_load_url());
  }
}

TEST_F(TavriCookieManagerParseTest, CommandLineGivesTheFirstLaunchLink) {
  const std::string first = "https://a.example.com/room?token=" + B64("t1");
  const std::string second = "https://b.example.com/room?token=" + B64("t2");
  // Kept in named strings because argv holds only their c_str() pointers; a temporary would be
  // gone before InitFromArgv() reads them.
  const std::string link = Link(first);
  const std::string later = Link(second);
  const char* argv[] = {"/opt/solvenda/bin/solvenda", "--IsTest",
                        "--url=https://c.example.com/", link.c_str(),
                        later.c_str()};
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(5, argv);
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  manager->ParseCommandline(command_line);
  EXPECT_EQ(manager->GetUrl(), first);
  // A later link read by the same manager replaces the credentials, so "t1" shows that the second
  // link was not read after the first was taken.
  EXPECT_EQ(manager->token(), "t1");
  EXPECT_EQ(manager->cookie_count(), 3);
}

TEST_F(TavriCookieManagerParseTest, CommandLineSkipsLinksToNoWebPage) {
  const std::string target = "https://a.example.com/room?token=" + B64("t1");
  const std::string file = Link("file:///etc/passwd");
  const std::string script = Link("javascript:alert(1)");
  const std::string data = Link("data:text/html,<script>alert(1)</script>");
  const std::string good = Link(target);
  // The good link comes last: the manager must go on past three refused arguments instead of
  // giving up at the first one that looks like a launch link.
  const char* argv[] = {"solvenda", file.c_str(), script.c_str(), data.c_str(),
                        good.c_str()};
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(5, argv);
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  manager->ParseCommandline(command_line);
  EXPECT_EQ(manager->GetUrl(), target);
  EXPECT_EQ(manager->cookie_count(), 3);
}

TEST_F(TavriCookieManagerParseTest, TargetWithoutSchemeStartsAsHttps) {
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  ASSERT_TRUE(manager->ParseURL(Link("h.example.com/room?lang=zh")));
  EXPECT_EQ(manager->url(), "h.example.com/room?lang=zh");
  EXPECT_EQ(manager->GetUrl(), "https://h.example.com/room?lang=zh");
}

TEST_F(TavriCookieManagerParseTest, CommandLineWithoutLinkLeavesTheStartUrl) {
  // The switch holds an address and a token but no "urlpath=", so it must not be taken for a
  // launch link.
  const char* argv[] = {"/opt/solvenda/bin/solvenda", "--IsTest",
                        "--url=https://c.example.com/?token=abc"};
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(3, argv);
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  manager->ParseCommandline(command_line);
  EXPECT_EQ(manager->GetUrl(), "");
  EXPECT_EQ(manager->cookie_count(), 0);
  EXPECT_FALSE(manager->need_load_url());
}

TEST_F(TavriCookieManagerParseTest, PopupTargetIsNotTheStartUrl) {
  const std::string target =
      "https://a.example.com/live?usescefaspopup=1&token=" + B64("t1");
  const std::string link = Link(target);
  const char* argv[] = {"solvenda", link.c_str()};
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(2, argv);
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  manager->ParseCommandline(command_line);
  // The link is still read in full and its three token cookies are asked for at once. Only
  // GetUrl() is empty, so that the main window does not open the popup's target as its own page.
  EXPECT_EQ(manager->url(), target);
  EXPECT_EQ(manager->GetUrl(), "");
  EXPECT_EQ(manager->cookie_count(), 3);
}

// Every log file of this run, joined.
std::string LogText() {
  std::string text;
  const std::string folder = FileLogger::Instance()->LogPath();
  // false keeps the search to this folder, without its subfolders.
  CefRefPtr<CefFileEnumerator> files = CefFileEnumerator::Create(
      folder, false, CefFileEnumerator::FILES, "*.log");
  // Empty text does not let the masking test pass unnoticed: it first looks for a line that must
  // be in the log.
  if (!files)
    return text;
  // Next() returns an empty string once there are no more files, which ends the loop.
  for (std::string path = files->Next().ToString(); !path.empty();
       path = files->Next().ToString()) {
    text += test_support::ReadFile(path);
  }
  return text;
}

TEST_F(TavriCookieManagerParseTest, LogKeepsCredentialsMasked) {
  FileLogger* logger = FileLogger::Instance();
  logger->SetModuleName("browser");
  // The folder has to be set up before the first link is parsed, as LogText() later reads the
  // files from this same logger's path.
  logger->MakeLogFolder();
  const std::string secret = "VerySecretCredential-1234";
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  // The secret stands here as plain text. The link is refused, and its text goes into the log with
  // the reason, so masking must work on links that were never split into credentials.
  EXPECT_FALSE(manager->ParseURL("solvenda://open?x=1&token=" + secret));
  EXPECT_FALSE(manager->ParseURL("--url=https://h.example.com/?sid=" + secret));
  EXPECT_TRUE(manager->ParseURL(
      Link("https://h.example.com/?token=" + B64(secret) +
           "&sid=" + B64(secret) + "&auth_token=" + B64(secret))));
  // Lines still waiting to be written would be missing from the files, and the searches for the
  // secret would then prove nothing.
  ASSERT_TRUE(logger->Flush());
  const std::string log = LogText();
  // This line must be there, which shows that the refused link was logged at all. It ends in "Ve",
  // the first two characters of the secret, which the mask leaves readable.
  EXPECT_NE(log.find("cannot find urlpath=, url:solvenda://open?x=1&token=Ve"),
            std::string::npos)
      << log;
  // Searches from the third character on, "rySecret...", since the first two may show. Looking for
  // the whole secret would miss a log in which only its beginning had been changed.
  EXPECT_EQ(log.find(secret.substr(2)), std::string::npos) << log;
  EXPECT_EQ(log.find(B64(secret).substr(2)), std::string::npos) << log;
}

}  // namespace
