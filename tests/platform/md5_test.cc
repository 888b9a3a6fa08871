/*
 * Checks MD5 digests and hex encoding against known values. A helper takes a whole string through
 * one context: allocate, update, finish, encode. The incremental test walks the same steps by hand
 * with the data cut into pieces and expects the helper's result. Finishing also frees the context,
 * so it must happen once and be the last use.
 */
#include "include/cef_md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Md5Hex(const std::string& data) {
  CefMD5Context* context = CefMD5AllocAndInit();
  // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
  // function that returns a string.
  EXPECT_TRUE(context);
  if (!context)
    return {};
  CefMD5Update(context, data.data(), data.size());
  CefMD5Digest digest;
  CefMD5FinalAndFree(context, &digest);
  return HexEncode(digest.a, sizeof(digest.a));
}

TEST(Md5Test, MatchesRfc1321Vectors) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890"
       "1234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Md5Hex(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Md5Test, IncrementalUpdatesEqualOneShot) {
  std::string data;
  // 300 bytes make four full blocks and 44 bytes more. Values wrap at 256, so zero and high bytes
  // occur.
  for (int i = 0; i < 300; ++i)
    data += static_cast<char>(i * 7);
  const std::string expected = Md5Hex(data);
  // Every split point, including the 64-byte block edges.
  for (size_t split = 0; split <= data.size(); ++split) {
    CefMD5Context* context = CefMD5AllocAndInit();
    ASSERT_TRUE(context);
    // At split 0 or 300 one update is empty and must change nothing.
    CefMD5Update(context, data.data(), split);
    CefMD5Update(context, data.data() + split, data.size() - split);
    CefMD5Digest digest;
    CefMD5FinalAndFree(context, &digest);
    ASSERT_EQ(HexEncode(digest.a, sizeof(digest.a)), expected) << split;
  }
  // Byte by byte.
  CefMD5Context* context = CefMD5AllocAndInit();
  ASSERT_TRUE(context);
  for (char c : data)
    CefMD5Update(context, &c, 1);
  CefMD5Digest digest;
  CefMD5FinalAndFree(context, &digest);
  EXPECT_EQ(HexEncode(digest.a, sizeof(digest.a)), expected);
}

TEST(Md5Test, HexEncodeIsLowerCase) {
  const unsigned char bytes[] = {0x00, 0xff, 0x0a, 0xB7, 0x10};
  EXPECT_EQ(HexEncode(bytes, sizeof(bytes)), "00ff0ab710");
  EXPECT_EQ(HexEncode(bytes, 0), "");
}

}  // namespace
