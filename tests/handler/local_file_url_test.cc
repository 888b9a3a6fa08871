// Which file a "local://ppt/" address names.
#include "handler/local_file_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace client::scheme_local {
namespace {

TEST(LocalFileUrlTest, NamesThePathAfterThePrefixDecoded) {
  const struct {
    const char* url;
    std::optional<std::string> path;
  } cases[] = {
      {"local://ppt//home/u/a%20b.png", "/home/u/a b.png"},
      // Escaped slashes stay escaped: no folder is reached through them.
      {"local://ppt/%2Fhome%2Fu%2Fx.png", "%2Fhome%2Fu%2Fx.png"},
      {"local://ppt//tmp/%E4%B8%AD%E6%96%87.png", "/tmp/中文.png"},
      {"local://ppt/", ""},
      {"local%3A%2F%2Fppt%2F%2Ftmp%2Fa.png", std::nullopt},
      {"local://ppt//a/local://ppt/b", "/a/local://ppt/b"},
      {"local://other//tmp/a.png", std::nullopt},
      {"local://PPT//tmp/a.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseLocalFileUrl(c.url).path, c.path) << c.url;
  }
}

}  // namespace
}  // namespace client::scheme_local
