#include "handler/resource_manager_setup.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(RequestUrlFilterTest, AddsHtmlToInternalPagesWithoutExtension) {
  struct Case {
    const char* url;
    const char* filtered;
  };
  const Case kCases[] = {
      {"http://tests/loading", "http://tests/loading.html"},
      {"http://tests/SolvendaError?x=1", "http://tests/SolvendaError.html?x=1"},
      {"http://tests/render_crash#x", "http://tests/render_crash.html#x"},
      // The query is split off before the fragment.
      {"http://tests/page?a=1#top", "http://tests/page.html?a=1#top"},
      // A dot in the query or in a folder does not count.
      {"http://tests/page?v=1.2", "http://tests/page.html?v=1.2"},
      {"http://tests/v1.2/page", "http://tests/v1.2/page.html"},
      // Names with an extension stay as they are.
      {"http://tests/logo.png", "http://tests/logo.png"},
      {"http://tests/SolvendaError.html", "http://tests/SolvendaError.html"},
      {"http://tests/style.css?x", "http://tests/style.css?x"},
      // Only "http://tests/" at the very start is internal.
      {"https://tests/loading", "https://tests/loading"},
      {"http://testsuite/loading", "http://testsuite/loading"},
      {"http://example.com/http://tests/loading",
       "http://example.com/http://tests/loading"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(RequestUrlFilter(c.url), c.filtered);
  }
}

}  // namespace
}  // namespace client
