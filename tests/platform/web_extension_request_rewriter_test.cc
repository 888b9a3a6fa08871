// Which requests of a page the web-process extension sends to the internal
// scheme, and the initialisation data that names that scheme.
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "src/glib/g_ref_ptr.h"
#include "web_extension/core/extension_config.h"
#include "web_extension/core/request_rewriter.h"

namespace web_extension {
namespace {

TEST(RequestRewriterTest, OnlyTestsUrlsMoveToTheInternalScheme) {
  const RequestRewriter rewriter("solvenda-internal");
  struct Case {
    const char* url;
    std::optional<std::string> expected;
  } cases[] = {
      {"http://tests/", "solvenda-internal://tests/"},
      {"http://tests/page.html?q=1#f",
       "solvenda-internal://tests/page.html?q=1#f"},
      {"http://tests/sub/dir/img.png",
       "solvenda-internal://tests/sub/dir/img.png"},
      // Everything else stays, including near misses.
      {"http://tests", std::nullopt},
      {"http://tests.example/", std::nullopt},
      {"http://testsx/", std::nullopt},
      {"https://tests/page.html", std::nullopt},
      {"http://127.0.0.1:8080/tests/", std::nullopt},
      {"http://user@tests/", std::nullopt},
      {"solvenda-internal://tests/a", std::nullopt},
      {"about:blank", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rewriter.Rewrite(c.url), c.expected) << c.url;
}

TEST(RequestRewriterTest, MalformedSchemeRewritesNothing) {
  // Besides text that is no valid scheme, such as a leading digit or a space, the list holds
  // "http", which is well formed but must not become the target either.
  const char* schemes[] = {"", "http", "Bad", "a/b", "x://y", "1abc", "sp ace"};
  for (const char* scheme : schemes) {
    EXPECT_EQ(RequestRewriter(scheme).Rewrite("http://tests/a"), std::nullopt)
        << scheme;
  }
  EXPECT_EQ(RequestRewriter("a+b.c-d").Rewrite("http://tests/x"),
            "a+b.c-d://tests/x");
}

// With no type given, GLib infers it from the text. Text that does not parse gives a null pointer.
GRefPtr<GVariant> ParseVariant(const char* text) {
  return GRefPtr<GVariant>::Adopt(
      g_variant_parse(nullptr, text, nullptr, nullptr, nullptr));
}

TEST(ExtensionConfigTest, ReadsSchemeAndSwitches) {
  // The accepted shape is a pair of a string and a string-to-string dictionary, (sa{ss}).
  GRefPtr<GVariant> data = ParseVariant(
      "('solvenda-internal', {'solvenda-test-probe': '', 'lang': 'de'})");
  std::optional<ExtensionConfig> config = ExtensionConfig::Parse(data.get());
  ASSERT_TRUE(config);
  EXPECT_EQ(config->internal_scheme(), "solvenda-internal");
  EXPECT_TRUE(config->HasSwitch(kTestProbeSwitch));
  EXPECT_TRUE(config->HasSwitch("lang"));
  EXPECT_EQ(config->SwitchValue("lang"), "de");
  EXPECT_FALSE(config->HasSwitch("missing"));
  // A missing switch and one set to '' both read as empty, so only HasSwitch tells them apart.
  EXPECT_EQ(config->SwitchValue("missing"), "");
}

TEST(ExtensionConfigTest, RefusesDataOfAnotherShape) {
  // In turn: no dictionary, variant values instead of strings, a number as the scheme, and no
  // tuple. The empty dictionary needs its @a{ss} annotation because nothing in it shows its type.
  const char* shapes[] = {"('s',)", "('s', {'a': <1>})", "(1, @a{ss} {})",
                          "'solvenda-internal'"};
  for (const char* shape : shapes) {
    GRefPtr<GVariant> data = ParseVariant(shape);
    // Parse also refuses null, so a typing error in a shape would otherwise pass as a refusal.
    ASSERT_TRUE(data) << shape;
    EXPECT_FALSE(ExtensionConfig::Parse(data.get())) << shape;
  }
  EXPECT_FALSE(ExtensionConfig::Parse(nullptr));
}

}  // namespace
}  // namespace web_extension
