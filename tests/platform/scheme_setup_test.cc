// The internal scheme's URL mapping and the scheme handler registry.
#include "src/scheme/scheme_setup.h"

#include "gtest/gtest.h"
#include "include/cef_scheme.h"
#include "src/scheme/scheme_handler_registry.h"

namespace {

// Pairs are checked in both directions, so the two functions must undo each other for the host
// "tests", whatever path, query or fragment follows it.
TEST(SchemeUrlTest, MapsBetweenDisplayAndInternalForms) {
  struct Case {
    const char* internal;
    const char* display;
  };
  const Case kBoth[] = {
      {"solvenda-internal://tests/page.html", "http://tests/page.html"},
      {"solvenda-internal://tests/", "http://tests/"},
      {"solvenda-internal://tests", "http://tests"},
      {"solvenda-internal://tests/a/b.js?x=1#f", "http://tests/a/b.js?x=1#f"},
  };
  for (const Case& c : kBoth) {
    EXPECT_EQ(c.display, platform::ToDisplayUrl(c.internal)) << c.internal;
    EXPECT_EQ(c.internal, platform::ToInternalUrl(c.display)) << c.display;
  }
  // Everything else passes through both ways.
  const char* const kUnchanged[] = {
      "http://testsx/page.html",    "https://tests/page.html",
      "http://127.0.0.1/tests/",    "local://ppt/file.pptx",
      "solvenda-internal://other/", "",
      "http://tests.example/",      "about:blank",
  };
  // The host must match as a whole: "testsx" and "tests.example" only begin like it. The https
  // scheme or another internal host is no match either, and an empty string comes back empty.
  for (const char* url : kUnchanged) {
    EXPECT_EQ(url, platform::ToDisplayUrl(url)) << url;
    EXPECT_EQ(url, platform::ToInternalUrl(url)) << url;
  }
}

// The registry tests compare factory addresses only, so Create can return no handler.
class NamedFactory : public CefSchemeHandlerFactory {
 public:
  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>,
                                       CefRefPtr<CefFrame>,
                                       const CefString&,
                                       CefRefPtr<CefRequest>) override {
    return nullptr;
  }
  IMPLEMENT_REFCOUNTING(NamedFactory);
};

TEST(SchemeHandlerRegistryTest, FindsByHostThenAnyHost) {
  platform::SchemeHandlerRegistry registry;
  CefRefPtr<CefSchemeHandlerFactory> ppt = new NamedFactory();
  CefRefPtr<CefSchemeHandlerFactory> any = new NamedFactory();
  EXPECT_TRUE(registry.Register("local", "ppt", ppt));
  EXPECT_EQ(nullptr, registry.Find("local", "other").get());
  // The empty host makes this factory the fallback for hosts of the scheme without an entry of
  // their own; "other" found nothing just before. "Local" here and "LOCAL" below reach the same
  // entries, so case does not count.
  EXPECT_TRUE(registry.Register("Local", "", any));
  struct Case {
    const char* scheme;
    const char* host;
    CefSchemeHandlerFactory* expected;
  };
  const Case kCases[] = {
      {"local", "ppt", ppt.get()},   {"LOCAL", "PPT", ppt.get()},
      {"local", "other", any.get()}, {"local", "", any.get()},
      {"remote", "ppt", nullptr},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(c.expected, registry.Find(c.scheme, c.host).get())
        << c.scheme << "://" << c.host;
  // A null factory removes the entry for this host alone and still counts as success, so "ppt" now
  // falls back to the any-host factory.
  EXPECT_TRUE(registry.Register("local", "ppt", nullptr));
  EXPECT_EQ(any.get(), registry.Find("local", "ppt").get());
  EXPECT_FALSE(registry.Register("", "ppt", ppt));
  // Clear must drop the any-host entry too, which would otherwise still answer for "other".
  registry.Clear();
  EXPECT_EQ(nullptr, registry.Find("local", "other").get());
}

TEST(SchemeHandlerRegistryTest, PublicFunctionsUseTheProcessRegistry) {
  CefRefPtr<CefSchemeHandlerFactory> factory = new NamedFactory();
  EXPECT_TRUE(CefRegisterSchemeHandlerFactory("local", "ppt", factory));
  EXPECT_EQ(factory.get(),
            platform::SchemeHandlerRegistry::Get().Find("local", "ppt").get());
  // The process registry outlives the test, so clearing it also keeps this factory out of later
  // tests.
  EXPECT_TRUE(CefClearSchemeHandlerFactories());
  EXPECT_EQ(nullptr,
            platform::SchemeHandlerRegistry::Get().Find("local", "ppt").get());
}

}  // namespace
