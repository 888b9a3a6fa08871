// Media files made at test time with FFmpeg's and ImageMagick's command-line
// tools, so that tests and benchmarks check real files without committed
// binaries.
//
// Threading: any thread; each call waits for its tool to end.
#ifndef TESTS_SUPPORT_MEDIA_SAMPLES_H_
#define TESTS_SUPPORT_MEDIA_SAMPLES_H_

#include <string>
#include <vector>

namespace test_support {

// Runs the ffmpeg tool with |args| (quiet, overwriting its output); true
// when it ended successfully.
bool RunFfmpeg(const std::vector<std::string>& args);
// Runs ImageMagick's convert with |args|.
bool RunImageMagick(const std::vector<std::string>& args);

struct VideoSample {
  int width = 320;
  int height = 240;
  double seconds = 1;
  bool audio = true;
  // The angle of the video's display matrix, as FFmpeg reads it back
  // (counter-clockwise degrees: -90 asks players to turn the picture a
  // quarter clockwise); 0 writes no matrix.
  int display_matrix_degrees = 0;
  // An FFmpeg test source: "testsrc2" or "color=c=red" and the like.
  std::string source = "testsrc2";
  // Extra encoder arguments, such as {"-bf", "0"}.
  std::vector<std::string> encoder_args;
};

// An H.264 video (with AAC sound when asked) at |path|; the container
// follows the file name's extension.
bool MakeVideo(const std::string& path, const VideoSample& sample);

// An MP3 of |seconds| seconds of tone that carries a PNG album picture.
bool MakeMp3WithAlbumArt(const std::string& path, double seconds);

// Puts an EXIF block with the "Orientation" entry |orientation| (1 to 8)
// right after the start marker of the JPEG at |path|, as a camera writes
// it. False when |path| is no JPEG.
bool AddExifOrientation(const std::string& path, int orientation);

// Rewrites the size in the header of the PNG at |path| (and the header's
// checksum), leaving its pixel data as it was: a file that declares a
// picture far larger than it holds.
bool SetPngHeaderSize(const std::string& path, uint32_t width, uint32_t height);

}  // namespace test_support

#endif  // TESTS_SUPPORT_MEDIA_SAMPLES_H_
