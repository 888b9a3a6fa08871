// The size and turn of a cover: scaling to the bound, even sides, the
// display matrix's angle and the EXIF orientation.
#include "media/frame_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace client::tavri {
namespace {

TEST(FrameGeometryTest, ThumbnailSize) {
  const struct {
    int width, height;
    bool raw;
    int expected_width, expected_height;
  } cases[] = {
      {1920, 1080, false, 300, 168},  // 168.75 cut, then even
      {1080, 1920, false, 168, 300},
      {200, 301, false, 198, 300},  // 199.33 cut, then even
      {299, 299, false, 298, 298},  // not scaled, only even
      {300, 300, false, 300, 300},
      {301, 301, false, 300, 300},
      {301, 400, false, 224, 300},  // wide first, then too tall: height wins
      {30000, 30000, false, 300, 300},
      {30000, 2, false, 300, 0},  // too thin for a picture
      {1, 1, false, 0, 0},
      {0, 1080, false, 0, 0},
      {1921, 1081, true, 1920, 1080},  // raw: own size, even
      {4000, 3000, true, 4000, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 (c.raw ? " raw" : ""));
    const PictureSize size = ThumbnailSize(c.width, c.height, c.raw);
    EXPECT_EQ(c.expected_width, size.width);
    EXPECT_EQ(c.expected_height, size.height);
  }
}

// A display matrix as FFmpeg writes one for a counter-clockwise turn of
// |degrees| (16.16 fixed point, the last entry 2.30).
std::array<int32_t, 9> Matrix(double degrees) {
  const double radians = degrees * std::numbers::pi / 180;
  const double c = std::cos(radians) * 65536;
  const double s = std::sin(radians) * 65536;
  return {static_cast<int32_t>(std::lround(c)),
          static_cast<int32_t>(std::lround(-s)),
          0,
          static_cast<int32_t>(std::lround(s)),
          static_cast<int32_t>(std::lround(c)),
          0,
          0,
          0,
          1 << 30};
}

TEST(FrameGeometryTest, DisplayRotationFromMatrix) {
  const struct {
    double matrix_degrees;
    int rotation;
    bool odd;
  } cases[] = {
      {-90, 90, false},   {90, 270, false}, {180, 180, false},
      {-180, 180, false}, {0, 0, false},    {-270, 270, false},
      {-45, 0, true},     {45, 0, true},    {-89.6, 90, false},
      {-92.4, 0, false},  // off by 2.4: no right angle, and not odd
      {-360, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.matrix_degrees);
    const std::array<int32_t, 9> matrix = Matrix(c.matrix_degrees);
    bool odd = !c.odd;
    EXPECT_EQ(c.rotation, DisplayRotation(matrix.data(), &odd));
    EXPECT_EQ(c.odd, odd);
  }
  EXPECT_EQ(0, DisplayRotation(nullptr));
  // A matrix of zeros has no angle at all.
  const std::array<int32_t, 9> zeros = {};
  EXPECT_EQ(0, DisplayRotation(zeros.data()));
}

TEST(FrameGeometryTest, OrientationAngleFromExifText) {
  const struct {
    const char* text;
    int angle;
  } cases[] = {
      {"1", 0},  {"2", 0},      {"3", 180}, {"4", 180},  {"5", 270},
      {"6", 90}, {"    6", 90}, {"7", 90},  {"8", 270},  {"", 0},
      {"9", 0},  {"x", 0},      {"16", 90}, {"83", 270},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.angle, OrientationAngle(c.text)) << '"' << c.text << '"';
}

}  // namespace
}  // namespace client::tavri
