// The resource folder of the build tree and of an installation: every
// internal page and image is there, the pages stand alone, the error page's
// buttons reach the bridge and go back, and "cmake --install" lays out
// bin/, Frameworks/, Resources/ and a desktop entry naming the installed
// executable.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_browser.h"
#include "include/cef_path_util.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/router_test_client.h"
#include "tests/support/temp_home.h"

// Two tables, kPages and kImages, drive the checks on both the build's resource folder and a fresh
// installation, so an entry added to either is looked for in both places. The simpler tests read
// files as plain bytes. One test serves the real error page from a fake server and clicks its
// buttons in a hidden browser, with RequestLog standing where the client's query handler would.
// The last two run the real install step in a child process, into a temporary prefix, and read the
// result back.
extern char** environ;

namespace {

using test_support::FakeHttpServer;
using test_support::ReadFile;

const char* const kPages[] = {"SolvendaError.html", "SystemTimeError.html",
                              "loading.html", "render_crash.html",
                              "DeviceProbe.html"};

// The size is the one expected in the PNG's own header, in pixels.
struct Image {
  const char* name;
  uint32_t width;
  uint32_t height;
};

// A button's hover picture carries the normal name plus "_hover"; the hover check builds both file
// names from that pattern.
const Image kImages[] = {
    {"close.png", 32, 22},       {"close_hover.png", 32, 22},
    {"min.png", 32, 22},         {"min_hover.png", 32, 22},
    {"max.png", 32, 22},         {"max_hover.png", 32, 22},
    {"window_icon.png", 64, 64}, {"window_app_icon.png", 256, 256},
};

// Compared character by character, once with the page's source and once with the request that
// arrives, so even the space after the comma matters. Its double quotes let it stand unescaped
// inside the page's single-quoted script string.
constexpr char kClearCacheRequest[] =
    R"({"funcName":"ClearCache", "params":{}})";

std::string ResourceDir() {
  CefString path;
  // A fatal ASSERT cannot be used in a function that returns a value, so a failure is recorded
  // here and the caller goes on with whatever the path holds.
  EXPECT_TRUE(CefGetPath(PK_DIR_RESOURCES, path));
  return path.ToString();
}

// The caller must make sure that four bytes exist from |at| on. The most significant byte comes
// first: 00 00 01 00 goes through 0, 0 and 1 to 256.
uint32_t BigEndian32(const std::string& data, size_t at) {
  uint32_t value = 0;
  // Without the cast, a byte of 0x80 or more could be sign-extended where char is signed and would
  // overwrite the higher bits.
  for (size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

// A PNG file's size from its header; false when it is not a PNG.
bool PngSize(const std::string& data, uint32_t& width, uint32_t& height) {
  static const std::string kSignature = "\x89PNG\r\n\x1a\n";
  // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then 4 each for width and height. The length is tested first because the reads below
  // rely on it.
  if (data.size() < 24 || data.compare(0, 8, kSignature) != 0 ||
      data.compare(12, 4, "IHDR") != 0)
    return false;
  width = BigEndian32(data, 16);
  height = BigEndian32(data, 20);
  return true;
}

TEST(ResourcesTest, EveryPageAndImageIsInTheResourceFolder) {
  const std::string dir = ResourceDir();
  for (const char* page : kPages) {
    const std::string text = ReadFile(dir + "/" + page);
    EXPECT_FALSE(text.empty()) << dir << "/" << page;
  }
  for (const Image& image : kImages) {
    SCOPED_TRACE(image.name);
    uint32_t width = 0;
    uint32_t height = 0;
    // ASSERT ends the test at the first unreadable image, since the sizes below would mean
    // nothing; a wrong size only records a failure and the loop goes on.
    ASSERT_TRUE(PngSize(ReadFile(dir + "/" + image.name), width, height));
    EXPECT_EQ(width, image.width);
    EXPECT_EQ(height, image.height);
  }
  // A hover picture that equals its normal one would show no hover.
  for (const char* button : {"close", "min", "max"}) {
    EXPECT_NE(ReadFile(dir + "/" + button + ".png"),
              ReadFile(dir + "/" + button + "_hover.png"))
        << button;
  }
}

TEST(ResourcesTest, PagesAreSelfContainedUtf8) {
  const std::string dir = ResourceDir();
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    const std::string text = ReadFile(dir + "/" + page);
    EXPECT_NE(text.find("<meta charset=\"UTF-8\">"), std::string::npos);
    // They are shown when the network may be down: nothing may come from
    // elsewhere.
    EXPECT_EQ(text.find("://"), std::string::npos);
    // The only stylesheet is the shared one beside them.
    const std::string shared = "<link rel=\"stylesheet\" href=\"pages.css\">";
    const size_t sheet = text.find("<link rel=\"stylesheet\"");
    // A page without a stylesheet link is fine. The guard is also needed because compare() throws
    // when its start position lies past the end of the text.
    if (sheet != std::string::npos) {
      EXPECT_EQ(text.compare(sheet, shared.size(), shared), 0);
    }
  }
  EXPECT_FALSE(ReadFile(dir + "/pages.css").empty());
  const std::string error = ReadFile(dir + "/SolvendaError.html");
  // The closing quote belongs to the searched text, so a longer request that merely starts the
  // same way does not match.
  EXPECT_NE(error.find(std::string("window.cefQuery({request: '") +
                       kClearCacheRequest + "'"),
            std::string::npos);
  EXPECT_NE(error.find(">重试</button>"), std::string::npos);
  EXPECT_NE(error.find(">清理缓存</button>"), std::string::npos);
}

// Takes every query and keeps its request text.
class RequestLog : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      int64_t query_id,
      const CefString& request,
      bool persistent,
      CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) override {
    // Queries arrive while the test pumps the UI loop, so the test can read this list between its
    // waits without a lock.
    requests.push_back(request.ToString());
    // Returning true claims the query, which obliges the handler to answer it; the answer is given
    // at once.
    callback->Success("{\"code\":0,\"data\":\"\"}");
    return true;
  }

  std::vector<std::string> requests;
};

TEST(ResourcesTest, ErrorPageButtonsClearTheCacheAndGoBack) {
  if (!test_support::EnsureBrowserLayer())
    GTEST_SKIP() << "the browser layer cannot start here (no display)";
  FakeHttpServer server;
  // The start page exists to give the error page something to go back to.
  server.Route("/start", test_support::Html("<title>start</title>"));
  server.Route("/error", test_support::Html(
                             ReadFile(ResourceDir() + "/SolvendaError.html")));
  CefRefPtr<CefMessageRouterBrowserSide> router =
      CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  RequestLog log;
  // The router keeps a plain pointer and does not own the handler, hence the RemoveHandler at the
  // end, before |log| goes out of scope.
  router->AddHandler(&log, false);
  CefRefPtr<test_support::RouterTestClient> client =
      new test_support::RouterTestClient(router);
  CefWindowInfo window_info;
  window_info.width = 640;
  window_info.height = 480;
  window_info.hidden = true;
  CefRefPtr<CefBrowser> browser = CefBrowserHost::CreateBrowserSync(
      window_info, client, server.url("/start"), CefBrowserSettings(), nullptr,
      nullptr);
  ASSERT_TRUE(browser);
  // The start page must have finished loading before the next navigation, or it might never become
  // a history entry and the retry button would have nowhere to return to.
  ASSERT_TRUE(
      test_support::WaitForScript(browser, "document.title == 'start'"));
  browser->GetMainFrame()->LoadURL(server.url("/error"));
  ASSERT_TRUE(test_support::WaitForScript(
      browser, "document.getElementById('clear-cache') != null"));

  // The trailing 0 gives the script a plain result that does not depend on what click() returns.
  ASSERT_TRUE(test_support::EvaluateInMainFrame(
      browser, "document.getElementById('clear-cache').click(); 0"));
  // The click's query travels from the web process to this one, so it may arrive after the script
  // has already returned.
  ASSERT_TRUE(test_support::RunUntil([&] { return !log.requests.empty(); }));
  EXPECT_EQ(log.requests[0], kClearCacheRequest);

  // "重试" returns to the page that was shown before the error page.
  ASSERT_TRUE(test_support::EvaluateInMainFrame(
      browser, "document.getElementById('retry').click(); 0"));
  EXPECT_TRUE(test_support::RunUntil([&] {
    return browser->GetMainFrame()->GetURL().ToString() == server.url("/start");
  }));

  browser->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(test_support::RunUntil([&] { return client->closed; }));
  router->RemoveHandler(&log);
}

bool IsExecutableFile(const std::string& path) {
  struct stat info = {};
  // Directories usually pass the X_OK check too, so the file type is tested as well.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// Installs this build under |root|; the install's output on failure.
std::string Install(const std::string& root) {
  // The log lives in a folder of its own, so it never becomes part of the installed tree.
  test_support::TempDir logs;
  const std::string log = logs.path() + "/install.log";
  test_support::ChildProcess install;
  const bool started = install.Start({SOLVENDA_CMAKE_COMMAND, "--install",
                                      SOLVENDA_BUILD_DIR, "--prefix", root},
                                     log);
  // The -1 of a failed start does not count as a normal exit: its low seven bits are 0x7f, not 0,
  // so WIFEXITED is false and the failure branch is taken.
  const int status = started ? install.Wait(120000) : -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string output = ReadFile(log);
    // An empty result means success to the callers, so a failure that printed nothing needs a text
    // of its own.
    return output.empty() ? "cmake --install failed" : output;
  }
  return std::string();
}

TEST(ResourcesTest, InstallLaysOutTheTree) {
  test_support::TempDir prefix;
  const std::string& root = prefix.path();
  ASSERT_EQ(Install(root), "");

#if SOLVENDA_HAS_CLIENT_EXECUTABLE
  EXPECT_TRUE(IsExecutableFile(root + "/bin/solvenda"));
#endif
  for (const char* library : {"platform/libsolvenda_web_extension.so",
                              "libdevice_probe.so", "libscreen_relay.so"}) {
    EXPECT_FALSE(ReadFile(root + "/Frameworks/" + library).empty()) << library;
  }
  // The display's helper, where the installed client starts it from.
  EXPECT_TRUE(
      IsExecutableFile(root + "/Frameworks/platform/solvenda-display-gamma"));
  for (const char* page : kPages)
    EXPECT_FALSE(ReadFile(root + "/Resources/" + page).empty()) << page;
  for (const Image& image : kImages) {
    // Compared byte for byte with the build's copy, whose format and size have their own test.
    EXPECT_EQ(ReadFile(root + "/Resources/" + image.name),
              ReadFile(ResourceDir() + "/" + image.name))
        << image.name;
  }

  // With a line break in front, every line is found as "\n<line>\n".
  const std::string entry =
      "\n" + ReadFile(root + "/share/applications/solvenda.desktop");
  for (const std::string& line : std::vector<std::string>{
           "[Desktop Entry]", "Type=Application", "Name=Solvenda",
           "Exec=" + root + "/bin/solvenda %u", "Terminal=false",
           "MimeType=x-scheme-handler/solvenda;",
           "Icon=" + root + "/Resources/window_app_icon.png"}) {
    // The line breaks on both sides demand a whole line: "GenericName=Solvenda" would not satisfy
    // "Name=Solvenda".
    EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos)
        << line << " in\n"
        << entry;
  }
  // CMake templates mark their variables as @NAME@, so an '@' left here would point to one that
  // was not filled in.
  EXPECT_EQ(entry.find('@'), std::string::npos) << entry;
}

TEST(ResourcesTest, DesktopEntryQuotesAnUnusualPrefix) {
  test_support::TempDir prefix;
  // A space needs quotes; '$' is escaped inside them, and that backslash is
  // doubled for the key's string value.
  const std::string root = prefix.path() + "/Class Room $1";
  ASSERT_EQ(Install(root), "");
  const std::string entry =
      ReadFile(root + "/share/applications/solvenda.desktop");
  // In the file, "$1" first becomes "\$1" for the quoting and then "\\$1" for the string value;
  // the C++ literal doubles both backslashes again. The %u stays outside the quotes as an argument
  // of its own.
  const std::string exec =
      "\nExec=\"" + prefix.path() + "/Class Room \\\\$1/bin/solvenda\" %u\n";
  EXPECT_NE(entry.find(exec), std::string::npos) << exec << " in\n" << entry;
}

}  // namespace
