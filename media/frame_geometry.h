// The geometry of a cover picture: how large it is drawn, and by how much
// it is turned, from what a media file says about its pictures.
//
// Threading: any thread (pure functions).
#ifndef MEDIA_FRAME_GEOMETRY_H_
#define MEDIA_FRAME_GEOMETRY_H_

#include <cstdint>
#include <string>

namespace client::tavri {

// A cover is at most this many pixels on either side.
inline constexpr int kThumbnailBound = 300;

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The cover's size for a frame of |width| x |height|: scaled to fit the
// bound when a side is larger than it (the longer side becomes the bound,
// the other is cut down, not rounded), then each side rounded down to an
// even number. With |raw| the frame's own size, each side rounded down to
// even. A side that ends at 0 means there is no cover.
PictureSize ThumbnailSize(int width, int height, bool raw);

// The clockwise display rotation (0, 90, 180 or 270) that a video stream's
// 3x3 display matrix asks for, as FFmpeg's command-line tools read it; 0
// without a matrix or for an angle more than a degree off a right angle.
// |odd_angle| (when given) is set when the angle is more than two degrees
// off every right angle, which those tools warn about.
int DisplayRotation(const int32_t* matrix, bool* odd_angle = nullptr);

// How far an image must be turned clockwise to stand upright, from the
// text of its EXIF "Orientation" entry: 90 for 6 and 7, 0 for 1 and 2, 270
// for 8 and 5, 180 for 3 and 4 (mirrored forms count as their turn), and 0
// for anything else. The text is searched for those digits in that order.
int OrientationAngle(const std::string& orientation);

}  // namespace client::tavri

#endif  // MEDIA_FRAME_GEOMETRY_H_
