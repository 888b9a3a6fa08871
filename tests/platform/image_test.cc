/*
 * Checks that CefImage takes raw bitmaps and PNG data at several scales and returns the right
 * pixels, sizes and representation. Most tests add pixels with AddBitmap, export them with
 * GetAsPNG and decode the result, so the comparison is always on straight RGBA bytes whatever the
 * input layout was. The others cover refused input, the choice of a scale and the way back in
 * through AddPNG.
 */
#include "include/cef_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_png.h"

namespace {

using Bytes = std::vector<unsigned char>;

using test_support::DecodedPng;

// A null result becomes a default DecodedPng, so a failed export ends in a failed expectation and
// not in a crash.
DecodedPng DecodePng(CefRefPtr<CefBinaryValue> png) {
  return png ? test_support::DecodePng(png->GetRawData(), png->GetSize())
             : DecodedPng();
}

// 2x2 premultiplied BGRA: opaque red, half-transparent green, transparent,
// and 20% blue with a little red.
const Bytes kPremultipliedBgra = {
    0,  0,  255, 255,  // red
    0,  64, 0,   128,  // green, alpha 128
    0,  0,  0,   0,    // transparent
    51, 0,  20,  51,   // blue 255 and red 100 at alpha 51
};
// The same pixels with red first and the alpha divided out, as (c * 255 + a / 2) / a in whole
// numbers. Green 64 at alpha 128 gives 16384 / 128 = 128, and red 20 at alpha 51 gives 5125 / 51 =
// 100. The fully transparent pixel stays zero, as there is no alpha to divide by.
const Bytes kStraightRgba = {
    255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 100, 0, 255, 51,
};

TEST(ImageTest, PremultipliedBgraBecomesStraightRgbaPng) {
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  ASSERT_TRUE(image->IsEmpty());
  ASSERT_TRUE(image->AddBitmap(
      1.0f, 2, 2, CEF_COLOR_TYPE_BGRA_8888, CEF_ALPHA_TYPE_PREMULTIPLIED,
      kPremultipliedBgra.data(), kPremultipliedBgra.size()));
  EXPECT_FALSE(image->IsEmpty());
  int width = 0;
  int height = 0;
  const DecodedPng png = DecodePng(image->GetAsPNG(1.0f, true, width, height));
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(png.has_alpha);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(png.width, 2);
  EXPECT_EQ(png.rgba, kStraightRgba);
}

TEST(ImageTest, WithoutTransparencyWritesRgb) {
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  ASSERT_TRUE(image->AddBitmap(
      1.0f, 2, 2, CEF_COLOR_TYPE_BGRA_8888, CEF_ALPHA_TYPE_PREMULTIPLIED,
      kPremultipliedBgra.data(), kPremultipliedBgra.size()));
  int width = 0;
  int height = 0;
  const DecodedPng png = DecodePng(image->GetAsPNG(1.0f, false, width, height));
  ASSERT_TRUE(png.ok);
  EXPECT_FALSE(png.has_alpha);
  // Dropping transparency keeps the straight colours and does not blend them with a background:
  // half-transparent green stays 0, 128, 0, and the transparent pixel becomes black. The decoder
  // reports 255 where there is no alpha.
  const Bytes expected = {255, 0, 0, 255, 0,   128, 0,   255,
                          0,   0, 0, 255, 100, 0,   255, 255};
  EXPECT_EQ(png.rgba, expected);
}

TEST(ImageTest, ColorAndAlphaTypes) {
  const Bytes rgba = {10, 20, 30, 40, 50, 60, 70, 80};
  // The same eight bytes are read in each layout. BGRA swaps the first and third byte of a pixel,
  // and OPAQUE ignores the fourth and writes 255. In the premultiplied case 10 at alpha 40 gives
  // (2550 + 20) / 40 = 64, and 30 gives 7670 / 40 = 191, as the division drops the rest.
  const struct {
    cef_color_type_t color;
    cef_alpha_type_t alpha;
    Bytes expected;
  } cases[] = {
      {CEF_COLOR_TYPE_RGBA_8888, CEF_ALPHA_TYPE_POSTMULTIPLIED, rgba},
      {CEF_COLOR_TYPE_BGRA_8888,
       CEF_ALPHA_TYPE_POSTMULTIPLIED,
       {30, 20, 10, 40, 70, 60, 50, 80}},
      {CEF_COLOR_TYPE_RGBA_8888,
       CEF_ALPHA_TYPE_OPAQUE,
       {10, 20, 30, 255, 50, 60, 70, 255}},
      // (c * 255 + a / 2) / a, rounded
      {CEF_COLOR_TYPE_RGBA_8888,
       CEF_ALPHA_TYPE_PREMULTIPLIED,
       {64, 128, 191, 40, 159, 191, 223, 80}},
  };
  for (const auto& c : cases) {
    CefRefPtr<CefImage> image = CefImage::CreateImage();
    ASSERT_TRUE(image->AddBitmap(1.0f, 2, 1, c.color, c.alpha, rgba.data(),
                                 rgba.size()));
    int width = 0;
    int height = 0;
    const DecodedPng png =
        DecodePng(image->GetAsPNG(1.0f, true, width, height));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.rgba, c.expected) << c.color << "/" << c.alpha;
  }
}

TEST(ImageTest, RejectsInvalidBitmaps) {
  const Bytes pixels(2 * 2 * 4, 0x7f);
  // The size must be exactly width * height * 4: 2x2 needs 16 bytes, so 15 are refused, and so are
  // 16 for 2x1. The zero-width case passes a matching size of 0, so only the width can be the
  // reason to refuse it.
  const struct {
    const char* what;
    float scale;
    int width;
    int height;
    const void* data;
    size_t size;
  } cases[] = {
      {"zero width", 1.0f, 0, 2, pixels.data(), 0},
      {"negative height", 1.0f, 2, -2, pixels.data(), pixels.size()},
      {"too little data", 1.0f, 2, 2, pixels.data(), pixels.size() - 1},
      {"too much data", 1.0f, 2, 1, pixels.data(), pixels.size()},
      {"no data", 1.0f, 2, 2, nullptr, pixels.size()},
      {"zero scale", 0.0f, 2, 2, pixels.data(), pixels.size()},
      {"negative scale", -1.0f, 2, 2, pixels.data(), pixels.size()},
  };
  // One image serves all the cases, so a refused bitmap that left something behind would show in
  // IsEmpty.
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  for (const auto& c : cases) {
    EXPECT_FALSE(
        image->AddBitmap(c.scale, c.width, c.height, CEF_COLOR_TYPE_RGBA_8888,
                         CEF_ALPHA_TYPE_POSTMULTIPLIED, c.data, c.size))
        << c.what;
    EXPECT_TRUE(image->IsEmpty()) << c.what;
  }
  ASSERT_TRUE(image->AddBitmap(1.0f, 2, 2, CEF_COLOR_TYPE_RGBA_8888,
                               CEF_ALPHA_TYPE_POSTMULTIPLIED, pixels.data(),
                               pixels.size()));
  // Each scale can be added only once; a second bitmap for it is refused and does not replace the
  // first.
  EXPECT_FALSE(image->AddBitmap(1.0f, 2, 2, CEF_COLOR_TYPE_RGBA_8888,
                                CEF_ALPHA_TYPE_POSTMULTIPLIED, pixels.data(),
                                pixels.size()))
      << "same scale twice";
  const unsigned char garbage[] = "not a png at all";
  // Scale 2 is still free, so the refusal comes from the data and not from a scale in use.
  EXPECT_FALSE(image->AddPNG(2.0f, garbage, sizeof(garbage)));
  EXPECT_FALSE(image->HasRepresentation(2.0f));
}

TEST(ImageTest, ChoosesRepresentationByScale) {
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  int width = -1;
  int height = -1;
  float actual = 0.0f;
  // An image without representations has nothing to choose from, so both queries fail and the
  // width is 0.
  EXPECT_FALSE(image->GetAsPNG(1.0f, true, width, height));
  EXPECT_FALSE(image->GetRepresentationInfo(1.0f, actual, width, height));
  EXPECT_EQ(image->GetWidth(), 0u);

  const Bytes small(3 * 2 * 4, 0x10);
  const Bytes large(6 * 4 * 4, 0x20);
  ASSERT_TRUE(image->AddBitmap(1.0f, 3, 2, CEF_COLOR_TYPE_RGBA_8888,
                               CEF_ALPHA_TYPE_OPAQUE, small.data(),
                               small.size()));
  ASSERT_TRUE(image->AddBitmap(2.0f, 6, 4, CEF_COLOR_TYPE_RGBA_8888,
                               CEF_ALPHA_TYPE_OPAQUE, large.data(),
                               large.size()));
  // Width and height are given in units of scale 1, and both bitmaps stand for the same 3x2 size:
  // 6x4 pixels at scale 2.
  EXPECT_EQ(image->GetWidth(), 3u);
  EXPECT_EQ(image->GetHeight(), 2u);
  EXPECT_TRUE(image->HasRepresentation(2.0f));
  // HasRepresentation wants the exact scale, unlike the queries below, which settle for a near
  // one.
  EXPECT_FALSE(image->HasRepresentation(1.5f));

  // The nearest scale is expected: 1.2 is 0.2 from 1 and 0.8 from 2, so it gives 1. The tie at 1.5
  // goes to the larger one, and scales outside the range get the closest end.
  const struct {
    float asked;
    float actual;
    int width;
  } cases[] = {{1.0f, 1.0f, 3}, {1.2f, 1.0f, 3}, {1.5f, 2.0f, 6},
               {1.8f, 2.0f, 6}, {3.0f, 2.0f, 6}, {0.5f, 1.0f, 3}};
  for (const auto& c : cases) {
    ASSERT_TRUE(image->GetRepresentationInfo(c.asked, actual, width, height));
    EXPECT_EQ(actual, c.actual) << c.asked;
    EXPECT_EQ(width, c.width) << c.asked;
    // The exported PNG must come from the same representation that GetRepresentationInfo reported.
    const DecodedPng png =
        DecodePng(image->GetAsPNG(c.asked, true, width, height));
    EXPECT_EQ(png.width, c.width) << c.asked;
  }
}

TEST(ImageTest, PngRoundTripsThroughAddPng) {
  CefRefPtr<CefImage> source = CefImage::CreateImage();
  ASSERT_TRUE(source->AddBitmap(
      1.0f, 2, 2, CEF_COLOR_TYPE_BGRA_8888, CEF_ALPHA_TYPE_PREMULTIPLIED,
      kPremultipliedBgra.data(), kPremultipliedBgra.size()));
  int width = 0;
  int height = 0;
  CefRefPtr<CefBinaryValue> png = source->GetAsPNG(1.0f, true, width, height);
  ASSERT_TRUE(png);

  CefRefPtr<CefImage> copy = CefImage::CreateImage();
  // The PNG was exported at scale 1 but is added at scale 2, as the caller decides what scale the
  // pixels stand for.
  ASSERT_TRUE(copy->AddPNG(2.0f, png->GetRawData(), png->GetSize()));
  EXPECT_EQ(copy->GetWidth(), 1u);  // 2 pixels at scale 2
  EXPECT_FALSE(copy->AddPNG(2.0f, png->GetRawData(), png->GetSize()));
  const DecodedPng again = DecodePng(copy->GetAsPNG(2.0f, true, width, height));
  // PNG stores straight colours without loss, so the second export must match byte for byte.
  EXPECT_EQ(again.rgba, kStraightRgba);
  EXPECT_TRUE(copy->IsSame(copy));
  // The pixels are the same, but these are two images with different scales, so they must not
  // count as the same.
  EXPECT_FALSE(copy->IsSame(source));
}

}  // namespace
