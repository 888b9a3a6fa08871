/*
 * Pins down two related functions: a strict check that says whether a string is a well-formed
 * User-Agent value, and a repair step that turns a loosely written one into a form the engine can
 * take, or into an empty string.
 */
#include "src/browser/user_agent_header.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Comments may nest and may contain an escaped parenthesis, but must be closed. Spaces around the
// slash, a trailing space, a missing product name and line breaks are refused.
TEST(UserAgentHeaderTest, AcceptsProductsAndCommentsOnly) {
  struct Case {
    std::string value;
    bool valid;
  } cases[] = {
      {"Mozilla/5.0", true},
      {"Mozilla/5.0 (X11; Linux 6_1_0, x86_64) AppleWebKit/537.36", true},
      {"curl", true},
      {"a/1 (nested (comment) \\) ok) b/2", true},
      {"Mozilla / 5.0", false},
      {"Mozilla/5.0 (open", false},
      {"Mozilla/5.0 ", false},
      {"", false},
      {"a/1\nX-Injected: 1", false},
      {"/5.0", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::IsValidUserAgentHeader(c.value), c.valid) << c.value;
}

// Repair removes the spaces around a product's slash, so "Chrome / 133.0.6943.35" becomes
// "Chrome/133.0.6943.35"; comments pass unchanged. A line break is not repaired.
TEST(UserAgentHeaderTest, TheEngineGetsTheNearestWellFormedString) {
  EXPECT_EQ(platform::EngineUserAgent("Mozilla/5.0 (X11)"),
            "Mozilla/5.0 (X11)");
  EXPECT_EQ(platform::EngineUserAgent(
                "Mozilla / 5.0 (X11; Linux 6_1_0, x86_64) AppleWebKit / "
                "537.36 (KHTML, like Gecko) Chrome / 133.0.6943.35 Safari / "
                "537.36 (NarvolinkClient-Linux-solvenda-11.14.3.0902)"),
            "Mozilla/5.0 (X11; Linux 6_1_0, x86_64) AppleWebKit/537.36 "
            "(KHTML, like Gecko) Chrome/133.0.6943.35 Safari/537.36 "
            "(NarvolinkClient-Linux-solvenda-11.14.3.0902)");
  EXPECT_EQ(platform::EngineUserAgent("bad\nvalue"), "");
  EXPECT_EQ(platform::EngineUserAgent(""), "");
}

}  // namespace
