// Cover pixels become a PNG with their colours and transparency kept.
#include "media/png_memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_png.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes BGRA pixels as a PNG and decodes it again as RGBA, so the first and third bytes trade
// places: 50, 100, 200, 128 comes back as 200, 100, 50, 128. Colours multiplied by alpha would
// come back about half as large. For the fully transparent pixel just the alpha is compared.
TEST(PngMemoryTest, KeepsStraightColourAndAlpha) {
  // B, G, R, A: opaque blue, half-transparent orange, fully transparent.
  const std::vector<uint8_t> bgra = {255, 0, 0, 255, 50, 100, 200, 128,
                                     0,   0, 0, 0,   10, 20,  30,  255};
  const std::vector<uint8_t> png = tavri_util::WritePngToMemory(2, 2, bgra);
  const test_support::DecodedPng decoded =
      test_support::DecodePng(png.data(), png.size());
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(2, decoded.width);
  EXPECT_EQ(2, decoded.height);
  EXPECT_EQ((Bytes{0, 0, 255, 255}), decoded.Pixel(0, 0));
  EXPECT_EQ((Bytes{200, 100, 50, 128}), decoded.Pixel(1, 0));
  EXPECT_EQ(0, decoded.Pixel(0, 1)[3]);
  EXPECT_EQ((Bytes{30, 20, 10, 255}), decoded.Pixel(1, 1));
}

// Sixteen bytes are four pixels. 3 x 2 would need 24 bytes, and -2 x -2 multiplies to a matching
// four, so the signs need a check of their own.
TEST(PngMemoryTest, PixelsThatDoNotFitTheSizeGiveNothing) {
  const std::vector<uint8_t> four_pixels(16, 0x80);
  const struct {
    int width, height;
  } cases[] = {{3, 2}, {0, 0}, {-2, -2}, {4, 0}};
  for (const auto& c : cases) {
    EXPECT_TRUE(
        tavri_util::WritePngToMemory(c.width, c.height, four_pixels).empty())
        << c.width << "x" << c.height;
  }
  EXPECT_TRUE(tavri_util::WritePngToMemory(1, 1, {}).empty());
}

}  // namespace
