/*
 * Turns the sizes and angles that a media file reports into cover dimensions and right-angle
 * turns. ThumbnailSize works on the frame's sides alone. The two angle functions each read one
 * source, a display matrix or an orientation text, and fall back to 0 when it names no usable
 * turn.
 */
#include "media/frame_geometry.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
}

namespace client::tavri {
namespace {

int RoundDownToEven(int value) {
  return value - value % 2;
}

// |numerator| * bound / |denominator|, in single precision and truncated,
// as the covers have always been computed. 64-bit products keep very large
// sides from overflowing.
int Scaled(int numerator, int denominator) {
  const float scaled =
      static_cast<float>(static_cast<int64_t>(numerator) * kThumbnailBound) /
      static_cast<float>(denominator);
  return static_cast<int>(scaled);
}

bool Contains(const std::string& text, char a, char b) {
  return text.find(a) != std::string::npos || text.find(b) != std::string::npos;
}

}  // namespace

PictureSize ThumbnailSize(int width, int height, bool raw) {
  if (width <= 0 || height <= 0)
    return {};
  PictureSize size{width, height};
  if (!raw) {
    if (width > kThumbnailBound) {
      size = {kThumbnailBound, Scaled(height, width)};
      // A portrait frame wider than the bound can still be too tall here: 1080 x 1920 first gives
      // 300 x 533, so it is scaled again from its original sides to 168 x 300.
      if (size.height > kThumbnailBound)
        size = {Scaled(width, height), kThumbnailBound};
    } else if (height > kThumbnailBound) {
      size = {Scaled(width, height), kThumbnailBound};
    }
  }
  return {RoundDownToEven(size.width), RoundDownToEven(size.height)};
}

int DisplayRotation(const int32_t* matrix, bool* odd_angle) {
  double theta = 0;
  if (matrix) {
    const double angle = av_display_rotation_get(matrix);
    // A degenerate matrix has no angle.
    if (std::isfinite(angle))
      theta = -std::round(angle);
  }
  // FFmpeg's angle is counterclockwise, hence the negation above; this brings the result into 0 to
  // 359. A matrix angle of 90 arrives as -90 and becomes 270.
  theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
  if (odd_angle)
    *odd_angle = std::fabs(theta - 90 * std::round(theta / 90)) > 2;
  for (int right_angle : {90, 180, 270}) {
    if (std::fabs(theta - right_angle) < 1)
      return right_angle;
  }
  return 0;
}

int OrientationAngle(const std::string& orientation) {
  if (Contains(orientation, '6', '7'))
    return 90;
  if (Contains(orientation, '1', '2'))
    return 0;
  if (Contains(orientation, '8', '5'))
    return 270;
  if (Contains(orientation, '3', '4'))
    return 180;
  return 0;
}

}  // namespace client::tavri
