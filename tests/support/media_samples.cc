/*
 * Builds test media by passing argument lists to the ffmpeg and convert programs, and by patching
 * JPEG and PNG bytes in memory. The video and MP3 makers assemble ffmpeg options and go through
 * RunFfmpeg, which shares one child-process helper with RunImageMagick. The two patching functions
 * start no tool: they read the whole file, check its leading bytes, edit the string and write it
 * back to the same path. Failures come back as false, with no message.
 */
#include "tests/support/media_samples.h"

#include <sys/wait.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

namespace test_support {
namespace {

// Making a second of 1080p video takes well under this on a loaded machine.
constexpr int kToolTimeoutMs = 120000;

// Success means a normal exit with code 0; a tool that fails to start, is ended by a signal or
// makes Wait return -1 gives false. The -1 is ruled out before the wait macros look at the status.
bool Run(std::vector<std::string> argv) {
  ChildProcess tool;
  if (!tool.Start(argv, "/dev/null"))
    return false;
  const int status = tool.Wait(kToolTimeoutMs);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// std::to_string prints six decimals, so 1 becomes "1.000000" and 0.5 becomes "0.500000".
std::string Number(double value) {
  return std::to_string(value);
}

// Overwrites four bytes in place, highest first: 320 (0x140) is stored as 00 00 01 40. The caller
// makes sure that |at| + 4 stays within |bytes|.
void PutBigEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
}

}  // namespace

bool RunFfmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {
      SOLVENDA_FFMPEG_PATH, "-hide_banner", "-nostdin",
      "-loglevel",          "error",        "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(std::move(argv));
}

bool RunImageMagick(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {SOLVENDA_IMAGEMAGICK_CONVERT_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(std::move(argv));
}

bool MakeVideo(const std::string& path, const VideoSample& sample) {
  const std::string size =
      std::to_string(sample.width) + "x" + std::to_string(sample.height);
  // A filter's first option follows '=', later ones ':'. So "testsrc2" becomes
  // "testsrc2=size=320x240:...", while "color=c=red" becomes "color=c=red:size=320x240:...".
  std::vector<std::string> args = {
      "-f", "lavfi", "-i",
      sample.source +
          (sample.source.find('=') == std::string::npos ? "=" : ":") +
          "size=" + size + ":rate=25:duration=" + Number(sample.seconds)};
  // ffmpeg applies options to the next file named, so this second input has to precede the output
  // options added below.
  if (sample.audio) {
    args.insert(args.end(),
                {"-f", "lavfi", "-i",
                 "sine=frequency=440:duration=" + Number(sample.seconds),
                 "-c:a", "aac"});
  }
  args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast",
                           "-pix_fmt", "yuv420p"});
  // These come after the defaults, so a repeated option such as "-preset" overrides the one above.
  args.insert(args.end(), sample.encoder_args.begin(),
              sample.encoder_args.end());
  if (sample.display_matrix_degrees == 0) {
    args.push_back(path);
    return RunFfmpeg(args);
  }
  // The muxer writes a display matrix from the stream's "rotate" tag (of
  // the same angle) only when the stream is copied, not when it encodes.
  const std::string encoded = path + ".unturned.mp4";
  args.push_back(encoded);
  // C++'s % keeps the sign, hence the added turn: -90 gives -90 + 360 = 270, and 90 gives 450 %
  // 360 = 90.
  const int tag = (sample.display_matrix_degrees % 360 + 360) % 360;
  // The copy runs only if the encode succeeded.
  const bool made = RunFfmpeg(args) &&
                    RunFfmpeg({"-i", encoded, "-c", "copy", "-metadata:s:v:0",
                               "rotate=" + std::to_string(tag), path});
  // Removed on failure too, so no intermediate file stays beside |path|.
  std::remove(encoded.c_str());
  return made;
}

// The picture is a single frame from a second input. The explicit maps take sound from input 0 and
// the image from input 1, and "attached_pic" marks that stream as cover art instead of video.
bool MakeMp3WithAlbumArt(const std::string& path, double seconds) {
  return RunFfmpeg({"-f",
                    "lavfi",
                    "-i",
                    "sine=frequency=440:duration=" + Number(seconds),
                    "-f",
                    "lavfi",
                    "-i",
                    "testsrc2=size=320x320:duration=1",
                    "-frames:v",
                    "1",
                    "-map",
                    "0:a",
                    "-map",
                    "1:v",
                    "-c:a",
                    "libmp3lame",
                    "-c:v",
                    "png",
                    "-disposition:v",
                    "attached_pic",
                    "-id3v2_version",
                    "3",
                    path});
}

bool AddExifOrientation(const std::string& path, int orientation) {
  std::string jpeg = ReadFile(path);
  if (jpeg.size() < 2 || jpeg[0] != '\xff' || jpeg[1] != '\xd8')
    return false;
  // A little-endian TIFF block with one IFD entry: tag 0x0112, type SHORT,
  // one value.
  const std::string tiff =
      std::string("II*\0", 4) + std::string("\x08\0\0\0", 4) +
      std::string("\x01\0", 2) + std::string("\x12\x01\x03\0\x01\0\0\0", 8) +
      std::string(1, static_cast<char>(orientation)) +
      std::string("\0\0\0", 3) + std::string("\0\0\0\0", 4);
  // The explicit lengths keep the embedded zero bytes, at which a plain literal would be cut off.
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  // A JPEG segment's length counts its own two bytes but not the marker. Here 6 + 26 bytes of body
  // give 34, written high byte first as 00 22.
  const size_t length = body.size() + 2;
  std::string segment = "\xff\xe1";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xff);
  segment += body;
  jpeg.insert(2, segment);
  return WriteFile(path, jpeg);
}

bool SetPngHeaderSize(const std::string& path,
                      uint32_t width,
                      uint32_t height) {
  std::string png = ReadFile(path);
  // Signature (8), IHDR length (4) and type (4), then width and height;
  // the chunk's CRC covers its type and its 13 bytes of data.
  if (png.size() < 33 || png.compare(12, 4, "IHDR") != 0)
    return false;
  PutBigEndian(png, 16, width);
  PutBigEndian(png, 20, height);
  // The 17 bytes are the type (4) and data (13) at offsets 12 to 28, so the checksum lands at 29.
  // It has to be computed after both sizes are written.
  const auto* chunk = reinterpret_cast<const Bytef*>(png.data() + 12);
  PutBigEndian(png, 29,
               static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), chunk, 17)));
  return WriteFile(path, png);
}

}  // namespace test_support
