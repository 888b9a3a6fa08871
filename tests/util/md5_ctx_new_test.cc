#include "util/md5_ctx_new.h"

#include <string>

#include <gtest/gtest.h>

#include "include/cef_md5.h"
#include "tests/support/temp_home.h"

namespace {

std::string OneShotMd5(const std::string& data) {
  CefMD5Context* context = CefMD5AllocAndInit();
  if (!context)
    return {};
  CefMD5Update(context, data.data(), data.size());
  CefMD5Digest digest{};
  CefMD5FinalAndFree(context, &digest);
  return HexEncode(digest.a, sizeof(digest.a));
}

TEST(GetFileMd5Test, EmptyFileGivesTheDigestOfNothing) {
  test_support::TempDir dir;
  const std::string path = dir.path() + "/empty";
  ASSERT_TRUE(test_support::WriteFile(path, ""));
  EXPECT_EQ(MD5_CTX_NEW::GetFileMd5(path), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(GetFileMd5Test, FileOfManyBlocksMatchesOneShotDigest) {
  test_support::TempDir dir;
  const std::string path = dir.path() + "/big.bin";
  // Not a multiple of the block size, with every byte value and NULs.
  std::string data;
  for (size_t i = 0; i < 65536 * 3 + 123; ++i)
    data.push_back(static_cast<char>((i * 131 + i / 7) & 0xff));
  ASSERT_TRUE(test_support::WriteFile(path, data));

  const std::string expected = OneShotMd5(data);
  ASSERT_EQ(expected.size(), 32u);
  EXPECT_EQ(MD5_CTX_NEW::GetFileMd5(path), expected);
  EXPECT_NE(MD5_CTX_NEW::GetFileMd5(path), OneShotMd5(data.substr(1)));
}

TEST(GetFileMd5Test, KnownTextGivesTheKnownDigest) {
  test_support::TempDir dir;
  const std::string path = dir.path() + "/fox.txt";
  ASSERT_TRUE(test_support::WriteFile(
      path, "The quick brown fox jumps over the lazy dog"));
  EXPECT_EQ(MD5_CTX_NEW::GetFileMd5(path), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(GetFileMd5Test, MissingFileGivesNothing) {
  test_support::TempDir dir;
  EXPECT_EQ(MD5_CTX_NEW::GetFileMd5(dir.path() + "/missing"), "");
}

}  // namespace
