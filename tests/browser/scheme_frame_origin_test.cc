// A scheme kept to the frames of some origins: each frame is judged by its
// own origin, for every kind of request, whatever the page at the top; an
// answer the engine holds for a trusted frame never reaches another one.
// The trusted service is one fake server, the foreign pages come from a
// second one (another port, and "localhost" for another host).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_scheme.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/completion_flag.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/file_scheme_handler.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"

namespace {

using test_support::FakeHttpServer;
using test_support::Html;
using test_support::TestClient;

constexpr int kPngWidth = 5;
constexpr int kPngHeight = 3;

// Every kind of request a frame can make of the scheme, each reporting
// "read" when the frame got at the file's content ("5x3" for the picture's
// size), "failed" when the load failed.
constexpr char kProbeScript[] = R"JS(
const kFiles = {script: 'secret.js', style: 'style.css', image: 'pic.png',
                media: 'tone.wav', xhr: 'secret.js', fetch: 'secret.js'};
function probeOne(kind, url) {
  return new Promise(done => {
    if (kind === 'script') {
      delete window.secretValue;
      const s = document.createElement('script');
      s.onload = () => done(window.secretValue === 'from-disk' ? 'read'
                                                                : 'loaded');
      s.onerror = () => done('failed');
      s.src = url;
      document.head.appendChild(s);
    } else if (kind === 'style') {
      const l = document.createElement('link');
      l.rel = 'stylesheet';
      l.onload = () => {
        const v = getComputedStyle(document.documentElement)
                      .getPropertyValue('--secret').trim();
        l.remove();
        done(v === 'from-disk' ? 'read' : 'loaded');
      };
      l.onerror = () => { l.remove(); done('failed'); };
      l.href = url;
      document.head.appendChild(l);
    } else if (kind === 'image') {
      const i = new Image();
      i.onload = () => done(i.naturalWidth + 'x' + i.naturalHeight);
      i.onerror = () => done('failed');
      i.src = url;
    } else if (kind === 'media') {
      const a = document.createElement('audio');
      a.preload = 'auto';
      a.onloadedmetadata = () => done('read');
      a.onerror = () => done('failed');
      a.src = url;
    } else if (kind === 'xhr') {
      const x = new XMLHttpRequest();
      x.onload = () => done(x.responseText.includes('from-disk') ? 'read'
                                                                  : 'loaded');
      x.onerror = () => done('failed');
      x.open('GET', url);
      x.send();
    } else {
      fetch(url).then(r => r.text()).then(
          t => done(t.includes('from-disk') ? 'read' : 'loaded'),
          () => done('failed'));
    }
  });
}
// Each URL carries |tag|, so that a test knows whose requests the handler
// saw, and so that only a probe with the same tag can meet a cached answer.
async function probeAll(tag) {
  const out = {};
  for (const kind of Object.keys(kFiles))
    out[kind] = await probeOne(kind, 'local://ppt/' + kFiles[kind] + '?' +
                                         tag + '-' + kind);
  return out;
}
)JS";

const char* const kKinds[] = {"script", "style", "image",
                              "media",  "xhr",   "fetch"};

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The outcome every probe reports for a frame that may read the files.
std::string ReadOutcome(const std::string& kind) {
  if (kind == "image")
    return std::to_string(kPngWidth) + "x" + std::to_string(kPngHeight);
  return "read";
}

// A small valid WAV file: 8-bit mono at 8 kHz, a tenth of a second.
std::string MakeWav() {
  const uint32_t samples = 800;
  std::string wav;
  auto put32 = [&wav](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      wav += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto put16 = [&wav](uint16_t v) {
    wav += static_cast<char>(v & 0xff);
    wav += static_cast<char>(v >> 8);
  };
  wav += "RIFF";
  put32(36 + samples);
  wav += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  wav += "data";
  put32(samples);
  for (uint32_t i = 0; i < samples; ++i)
    wav += static_cast<char>(i % 16 < 8 ? 96 : 160);
  return wav;
}

// A page that probes the scheme itself, then shows |frames_after| (each
// probing in turn). |frames_before| are part of the page and have loaded
// before it probes. Frames report to the page with postMessage; the page
// gathers every report in window.results by frame name.
std::string TopPage(const std::vector<std::string>& frames_before,
                    const std::vector<std::string>& frames_after) {
  std::string page = "<html><head><script>" + std::string(kProbeScript) +
                     "</script></head><body>";
  for (const std::string& src : frames_before)
    page += "<iframe src=\"" + src + "\"></iframe>";
  std::string after = "[";
  for (const std::string& src : frames_after)
    after += "'" + src + "',";
  after += "]";
  page +=
      "<script>"
      "window.results = {};"
      "window.addEventListener('message',"
      "    e => window.results[e.data.frame] = e.data);"
      "window.addEventListener('load', () => probeAll('top').then(own => {"
      "  window.results.top = {own};"
      "  for (const src of " +
      after +
      ") {"
      "    const f = document.createElement('iframe');"
      "    f.src = src;"
      "    document.body.appendChild(f);"
      "  }"
      "}));"
      "</script></body></html>";
  return page;
}

// A framed page: probes with its name as the tag and, when "again" names
// another tag, a second time with that tag's URLs (those the top page
// loaded before, which the engine may hold in its caches).
std::string FramePage() {
  return "<html><head><script>" + std::string(kProbeScript) +
         "</script></head><body><script>"
         "const query = new URLSearchParams(location.search);"
         "const name = query.get('name');"
         "(async () => {"
         "  const own = await probeAll(name);"
         "  const again = query.get('again');"
         "  const cached = again ? await probeAll(again) : null;"
         "  parent.postMessage({frame: name, own, cached}, '*');"
         "})();"
         "</script></body></html>";
}

class SchemeFrameOriginTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    const std::string root = folder_.path();
    const std::string png = test_support::MakeSolidPng(kPngWidth, kPngHeight);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(test_support::WriteFile(root + "/pic.png", png));
    ASSERT_TRUE(test_support::WriteFile(root + "/secret.js",
                                        "window.secretValue = 'from-disk';"));
    ASSERT_TRUE(test_support::WriteFile(root + "/style.css",
                                        ":root { --secret: from-disk; }"));
    ASSERT_TRUE(test_support::WriteFile(root + "/tone.wav", MakeWav()));
    ASSERT_TRUE(CefRegisterSchemeHandlerFactory(
        "local", "ppt",
        test_support::MakeFileSchemeHandlerFactory(root, &log_)));
    for (FakeHttpServer* server : {&trusted_, &foreign_})
      server->Route("/frame", Html(FramePage()));
    // A prefix of the foreign origin is trusted too: "...:4123" must not
    // let "...:41234" in.
    const std::string foreign_port = std::to_string(foreign_.port());
    port_prefix_origin_ =
        "http://127.0.0.1:" + foreign_port.substr(0, foreign_port.size() - 1);
    ASSERT_TRUE(Restrict(/*wait=*/true));
    client_ = new TestClient();
  }

  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    }
    CefClearSchemeFrameOriginsForTesting();
    CefClearSchemeHandlerFactories();
  }

  // Keeps "local" to the trusted server's frames; |wait| for the engine's
  // rules to be ready.
  bool Restrict(bool wait) {
    CefRefPtr<test_support::CompletionFlag> ready =
        new test_support::CompletionFlag();
    if (!CefRestrictSchemeToFrameOrigins(
            "local", {trusted_.url("/"), port_prefix_origin_}, ready)) {
      return false;
    }
    return !wait || test_support::RunUntil([&] { return ready->done; });
  }

  std::string ForeignUrl(const std::string& path) const {
    return foreign_.url(path);
  }
  std::string ForeignHostUrl(const std::string& path) const {
    return "http://localhost:" + std::to_string(foreign_.port()) + path;
  }

  // Opens |top| and waits for the results of |frames| more frames than the
  // top page itself.
  void OpenAndWait(const std::string& top, size_t frames) {
    browser_ = test_support::CreateTestBrowser(top, client_);
    ASSERT_TRUE(browser_);
    ASSERT_TRUE(test_support::WaitForScript(
        browser_,
        "window.results && Object.keys(window.results).length === " +
            std::to_string(frames + 1),
        60000));
  }

  std::string Outcome(const std::string& frame,
                      const std::string& pass,
                      const std::string& kind) {
    return test_support::EvaluateInMainFrame(
               browser_, "window.results['" + frame + "']." + pass + "." + kind)
        .value_or("no result");
  }

  // Every probe of window.results[frame][pass], whose URLs carry |tag|,
  // got at the file. The engine plays no media that a scheme handler
  // serves, so for the media probe it is enough that the handler was asked.
  void ExpectServed(const std::string& frame,
                    const std::string& pass,
                    const std::string& tag) {
    for (const std::string kind : kKinds) {
      SCOPED_TRACE(testing::Message() << frame << " " << pass << " " << kind);
      if (kind == "media") {
        EXPECT_GE(log_.CountOpened("?" + tag + "-media"), 1);
        continue;
      }
      EXPECT_EQ(Outcome(frame, pass, kind), Quoted(ReadOutcome(kind)));
    }
  }

  // Every probe of window.results[frame][pass] failed. |unseen_tag|, when
  // given, is the tag of its URLs, which the handler must never have seen.
  void ExpectRefused(const std::string& frame,
                     const std::string& pass,
                     const std::string& unseen_tag) {
    for (const char* kind : kKinds) {
      SCOPED_TRACE(testing::Message() << frame << " " << pass << " " << kind);
      EXPECT_EQ(Outcome(frame, pass, kind), Quoted("failed"));
    }
    if (!unseen_tag.empty()) {
      EXPECT_EQ(log_.CountOpened("?" + unseen_tag + "-"), 0) << frame;
    }
  }

  test_support::TempDir folder_;
  FakeHttpServer trusted_;
  FakeHttpServer foreign_;
  std::string port_prefix_origin_;
  test_support::SchemeHandlerLog log_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(SchemeFrameOriginTest, TrustedPageAndItsOwnFramesReadForeignFramesNot) {
  trusted_.Route(
      "/top",
      Html(TopPage({}, {trusted_.url("/frame?name=same&again=top"),
                        ForeignUrl("/frame?name=port&again=top"),
                        ForeignHostUrl("/frame?name=host&again=top")})));
  OpenAndWait(trusted_.url("/top"), 3);

  ExpectServed("top", "own", "top");
  ExpectServed("same", "own", "same");
  ExpectServed("same", "cached", "top");
  for (const char* foreign : {"port", "host"}) {
    ExpectRefused(foreign, "own", foreign);
    // The same addresses the top page was served, which the engine would
    // answer from its caches.
    ExpectRefused(foreign, "cached", "");
  }
}

TEST_F(SchemeFrameOriginTest, ForeignPageIsRefusedAndItsTrustedFrameServed) {
  foreign_.Route("/top",
                 Html(TopPage({}, {trusted_.url("/frame?name=trusted")})));
  OpenAndWait(ForeignUrl("/top"), 1);

  ExpectRefused("top", "own", "top");
  ExpectServed("trusted", "own", "trusted");
}

// A browser made before the engine's rules were ready cannot tell which
// frame asks: it is served only while every frame it shows is trusted, and
// nothing it was served is kept for a frame that comes later.
TEST_F(SchemeFrameOriginTest, EarlyBrowserIsServedOnlyWhileEveryFrameTrusted) {
  struct Case {
    const char* name;
    bool foreign_frame_first;
    bool top_readable;
  };
  const Case kCases[] = {
      {"foreign frame after the top page's loads", false, true},
      {"foreign frame from the start", true, false},
  };
  foreign_.Route("/plain", Html("<p>plain</p>"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string foreign = ForeignUrl("/frame?name=foreign&again=top");
    trusted_.Route("/early", Html(c.foreign_frame_first
                                      ? TopPage({ForeignUrl("/plain")}, {})
                                      : TopPage({}, {foreign})));
    const int top_requests = log_.CountOpened("?top-");
    // New rules, and a browser made at once, before they compiled.
    ASSERT_TRUE(Restrict(/*wait=*/false));
    OpenAndWait(trusted_.url("/early"), c.foreign_frame_first ? 0 : 1);
    if (c.top_readable)
      ExpectServed("top", "own", "top");
    else
      ExpectRefused("top", "own", "");
    if (!c.top_readable) {
      EXPECT_EQ(log_.CountOpened("?top-"), top_requests);
    }
    if (!c.foreign_frame_first) {
      ExpectRefused("foreign", "own", "foreign");
      ExpectRefused("foreign", "cached", "");
      // The next page of the view asks for what the first one was served.
      foreign_.Route("/next",
                     Html(std::string("<html><head><script>") + kProbeScript +
                          "</script></head><body><script>"
                          "probeAll('top').then(own =>"
                          "    window.results = {next: {own}});"
                          "</script></body></html>"));
      browser_->GetMainFrame()->LoadURL(ForeignUrl("/next"));
      ASSERT_TRUE(test_support::WaitForScript(
          browser_, "window.results && window.results.next"));
      ExpectRefused("next", "own", "");
    }
    ASSERT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    browser_ = nullptr;
    client_ = new TestClient();
  }
}

}  // namespace
