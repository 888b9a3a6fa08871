// What the classroom page shows of a picked audio, video or image file:
// its streams, duration, display rotation, picture size and a small cover
// picture of its first video frame.
//
// Threading: any thread, one file per call; no state is kept between calls
// (FFmpeg's log routing is set up once per process). A call reads at most
// the file's header and its first decodable video packets, and gives up
// after kInspectionBudget, so a hostile or stalled file cannot hold the
// caller for longer.
#ifndef MEDIA_FF_WRAPPER_H_
#define MEDIA_FF_WRAPPER_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace client::tavri {

class FFWrapper {
 public:
  // The longest one inspection may take.
  static constexpr std::chrono::seconds kInspectionBudget{10};
  // Frames with more pixels than this are not decoded (a 30000 x 30000
  // picture would need gigabytes): 8192 x 8192, more than 8K video or the
  // photos of a 60-megapixel camera.
  static constexpr int64_t kMaxDecodedPixels = int64_t{1} << 26;

  FFWrapper() = delete;

  // Inspects the file at |path|. Every result is an out-parameter that the
  // caller initialises (false, 0, empty): what cannot be determined keeps
  // the caller's value, and failures are only logged.
  //   |cover|      the first video frame as PNG, at most 300 pixels on each
  //                side (each side even), turned upright for an image
  //                whose EXIF orientation asks for it; with |raw|, its
  //                BGRA pixels at the frame's size (sides rounded down to
  //                even), not scaled nor encoded. Empty for audio-only
  //                types ("mp3", "wma", "wav", "m4p", "aac", "ogg",
  //                "mp4a"), whose embedded album art is no picture.
  //   |has_video|  a video stream with a decoder exists (false for those
  //                audio-only types).
  //   |has_audio|  an audio stream with a decoder exists.
  //   |duration|   the container's duration in whole seconds.
  //   |rotation|   the video's display rotation: 0, 90, 180 or 270,
  //                clockwise. The cover is not turned by it.
  //   |width|, |height| (when not null) the decoded frame's size, swapped
  //                when the EXIF orientation turns the picture by 90 or
  //                270 degrees.
  static void GetFileProps(const std::string& path,
                           bool raw,
                           std::vector<uint8_t>& cover,
                           bool& has_video,
                           bool& has_audio,
                           int& duration,
                           int& rotation,
                           int* width,
                           int* height);
};

}  // namespace client::tavri

#endif  // MEDIA_FF_WRAPPER_H_
