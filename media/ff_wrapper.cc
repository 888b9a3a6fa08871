/*
 * Inspects one media file with FFmpeg: reports its streams, duration and rotation, and turns the
 * first usable video frame into a cover, raw BGRA or PNG. GetFileProps drives everything. It opens
 * the input, probes the streams, opens a decoder for video and for audio, fills the results, then
 * feeds packets through DecodeFirstFrame, ReceiveFrames and ConvertFrame until the cover holds
 * bytes. One Demuxing object owns the FFmpeg state, so an early return releases it. Results are
 * written as they become known: an inspection that stops early leaves the rest at the caller's
 * values.
 */
#include "media/ff_wrapper.h"

#include <libyuv/rotate_argb.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "diagnostics/file_logger.h"
#include "media/frame_geometry.h"
#include "media/media_input.h"
#include "media/png_memory.h"
#include "util/ascii_lower.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace client::tavri {
namespace {

constexpr size_t kErrorTextSize = 64;
// FFmpeg's own error lines kept in our log per inspection: enough to tell
// why a file failed, too few for a damaged file to flood the log.
constexpr int kLibraryLinesPerFile = 8;

// Compared with Extension's result, so entries must be lower case and without the dot.
constexpr std::array<const char*, 7> kAudioOnlyExtensions = {
    "mp3", "wma", "wav", "m4p", "aac", "ogg", "mp4a"};
constexpr std::array<const char*, 3> kImageExtensions = {"jpg", "png", "jpeg"};

// Per thread, so inspections on several threads do not use up each other's lines. It starts at 0:
// a thread that has not run GetFileProps, such as a decoder's own worker, logs nothing through
// RouteLibraryLog.
thread_local int library_lines_left = 0;

void RouteLibraryLog(void* object,
                     int level,
                     const char* format,
                     va_list args) {
  // FFmpeg's levels grow as messages matter less: AV_LOG_ERROR is 16 and a warning is 24, so
  // warnings stop here.
  if (level > AV_LOG_ERROR || library_lines_left <= 0)
    return;
  --library_lines_left;
  char line[1024];
  // Set anew for each call, so that each line can carry the prefix of its FFmpeg component.
  int print_prefix = 1;
  av_log_format_line2(object, level, format, args, line, sizeof(line),
                      &print_prefix);
  FileLogger::Instance()->Log(4, __FILE__, __LINE__, "ffmpeg", "%s", line);
}

void RouteLibraryLogOnce() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(&RouteLibraryLog); });
}

std::string ErrorText(int error) {
  char text[kErrorTextSize] = {};
  av_strerror(error, text, sizeof(text));
  return text;
}

const char* TypeName(AVMediaType type) {
  const char* name = av_get_media_type_string(type);
  return name ? name : "unknown";
}

// The text after the last dot of |path| in lower case; empty without one.
std::string Extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos
             ? std::string()
             : tavri_util::AsciiLower(path.substr(dot + 1));
}

template <size_t N>
bool IsOneOf(const std::string& word, const std::array<const char*, N>& list) {
  for (const char* entry : list) {
    if (word == entry)
      return true;
  }
  return false;
}

// Decoder options for every decoder that reads this file, the demuxer's
// own while it gathers stream information included.
void LimitPixels(AVDictionary** options) {
  // The decoder turns down pictures with more pixels than this, before their size can drive a
  // large allocation.
  av_dict_set_int(options, "max_pixels", FFWrapper::kMaxDecodedPixels, 0);
}

// Everything one inspection holds, released in the order it is taken on
// every way out.
struct Demuxing {
  AVFormatContext* format = nullptr;
  AVCodecContext* video_decoder = nullptr;
  AVCodecContext* audio_decoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;

  Demuxing() = default;
  Demuxing(const Demuxing&) = delete;
  Demuxing& operator=(const Demuxing&) = delete;
  // Each free function accepts a pointer that is still null, so an inspection may stop at any
  // stage.
  ~Demuxing() {
    avcodec_free_context(&video_decoder);
    avcodec_free_context(&audio_decoder);
    avformat_close_input(&format);
    av_packet_free(&packet);
    av_frame_free(&frame);
  }
};

// Opens a decoder for the best stream of |type|. |stream_index| is written last, so an index of 0
// or more means a decoder ready to use; GetFileProps relies on that and ignores the returned code.
// After a failure |decoder| may already be allocated, and Demuxing frees it.
int open_codec_context(int* stream_index,
                       AVCodecContext** decoder,
                       AVFormatContext* format,
                       AVMediaType type) {
  const int found = av_find_best_stream(format, type, -1, -1, nullptr, 0);
  if (found < 0) {
    TAVRI_LOG("Could not find %s stream in input file", TypeName(type));
    return found;
  }
  AVStream* stream = format->streams[found];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    TAVRI_LOG("Failed to find %s codec", TypeName(type));
    return AVERROR(EINVAL);
  }
  *decoder = avcodec_alloc_context3(codec);
  if (!*decoder) {
    TAVRI_LOG("Failed to allocate the %s codec context", TypeName(type));
    return AVERROR(ENOMEM);
  }
  int result = avcodec_parameters_to_context(*decoder, stream->codecpar);
  if (result < 0) {
    TAVRI_LOG("Failed to copy %s codec parameters to decoder context",
              TypeName(type));
    return result;
  }
  AVDictionary* options = nullptr;
  LimitPixels(&options);
  result = avcodec_open2(*decoder, codec, &options);
  // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
  // and failure alike.
  av_dict_free(&options);
  if (result < 0) {
    TAVRI_LOG("Failed to open %s codec", TypeName(type));
    return result;
  }
  *stream_index = found;
  return 0;
}

bool FindStreamInfo(AVFormatContext* format) {
  // avformat_find_stream_info wants one dictionary for each stream known at the call, and may swap
  // their contents for the unused options, so they are freed through the same array afterwards.
  std::vector<AVDictionary*> options(format->nb_streams, nullptr);
  for (AVDictionary*& stream_options : options)
    LimitPixels(&stream_options);
  const int result = avformat_find_stream_info(
      format, options.empty() ? nullptr : options.data());
  for (AVDictionary*& stream_options : options)
    av_dict_free(&stream_options);
  return result >= 0;
}

int StreamRotation(const AVStream* stream) {
  size_t size = 0;
  const uint8_t* side_data =
      av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // The matrix is nine 32-bit numbers, 36 bytes; missing or shorter side data is passed on as
  // null.
  const auto* matrix = size >= 9 * sizeof(int32_t)
                           ? reinterpret_cast<const int32_t*>(side_data)
                           : nullptr;
  bool odd_angle = false;
  const int rotation = DisplayRotation(matrix, &odd_angle);
  if (odd_angle) {
    TAVRI_LOG(
        "Odd rotation angle.\nIf you want to help, upload a sample of this "
        "file to https://streams.videolan.org/upload/ and contact the "
        "ffmpeg-devel mailing list. (ffmpeg-devel@ffmpeg.org)");
  }
  return rotation;
}

// What the first frame becomes.
struct CoverRequest {
  bool is_image = false;
  bool raw = false;
  std::vector<uint8_t>* cover = nullptr;
  int* width = nullptr;
  int* height = nullptr;
};

// |pixels| (|size|) turned clockwise by |angle| into |size|'s new shape.
bool Rotate(std::vector<uint8_t>& pixels, PictureSize& size, int angle) {
  // A 320x180 picture turned by 90 gets rows of 180 * 4 = 720 bytes and ends as 180x320; at 180
  // the shape stays. libyuv's RotationMode values are the degrees themselves, which the cast
  // relies on.
  const bool swaps = angle == 90 || angle == 270;
  std::vector<uint8_t> turned(pixels.size(), 0);
  const int stride = (swaps ? size.height : size.width) * 4;
  if (libyuv::ARGBRotate(pixels.data(), size.width * 4, turned.data(), stride,
                         size.width, size.height,
                         static_cast<libyuv::RotationMode>(angle)) != 0) {
    return false;
  }
  pixels.swap(turned);
  if (swaps)
    size = {size.height, size.width};
  return true;
}

// Scales the frame into BGRA pixels of the cover's size, turns them
// upright and keeps them as the cover. False when the conversion failed.
bool ConvertFrame(const AVFrame* frame, const CoverRequest& request) {
  int angle = 0;
  // Only still images are turned by their Orientation tag; a video's rotation is reported by
  // GetFileProps, not applied here.
  if (request.is_image) {
    const AVDictionaryEntry* orientation =
        av_dict_get(frame->metadata, "Orientation", nullptr, 0);
    if (orientation && orientation->value)
      angle = OrientationAngle(orientation->value);
  }
  const bool swaps = angle == 90 || angle == 270;
  // The upright size of the full frame, not of the cover: 4000x3000 with an angle of 90 is
  // reported as 3000x4000.
  if (request.width)
    *request.width = swaps ? frame->height : frame->width;
  if (request.height)
    *request.height = swaps ? frame->width : frame->height;

  PictureSize size = ThumbnailSize(frame->width, frame->height, request.raw);
  TAVRI_LOG("frame(w:%d, h:%d), newSize(w:%d, h:%d)", frame->width,
            frame->height, size.width, size.height);
  if (size.width <= 0 || size.height <= 0)
    return false;
  SwsContext* scaler = sws_getCachedContext(
      nullptr, frame->width, frame->height,
      static_cast<AVPixelFormat>(frame->format), size.width, size.height,
      AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr,
      nullptr);
  if (!scaler)
    return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(size.width) * size.height * 4,
                              0);
  uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
  int strides[4] = {size.width * 4, 0, 0, 0};
  const int rows = sws_scale(scaler, frame->data, frame->linesize, 0,
                             frame->height, planes, strides);
  sws_freeContext(scaler);
  // sws_scale returns the rows it wrote; fewer would leave part of the picture at zero.
  if (rows != size.height)
    return false;
  if (angle != 0 && !Rotate(pixels, size, angle))
    return false;
  *request.cover = request.raw ? std::move(pixels)
                               : tavri_util::WritePngToMemory(
                                     size.width, size.height, pixels);
  return true;
}

// Receives the frames the decoder has ready and converts them. False when
// reading must stop: a conversion or the decoding failed.
bool ReceiveFrames(Demuxing& demuxing, const CoverRequest& request) {
  for (;;) {
    const int result =
        avcodec_receive_frame(demuxing.video_decoder, demuxing.frame);
    // The decoder is drained or needs another packet: no failure, so the caller may read on.
    if (result == AVERROR_EOF || result == AVERROR(EAGAIN))
      return true;
    if (result < 0) {
      TAVRI_LOG("Error during decoding (%s)", ErrorText(result).c_str());
      return false;
    }
    const bool converted = ConvertFrame(demuxing.frame, request);
    // Comes before the check so that the frame's buffers are released after a failed conversion
    // too.
    av_frame_unref(demuxing.frame);
    if (!converted)
      return false;
    // An empty cover after a good conversion, as when the PNG writer gives no bytes, moves on to
    // the next frame.
    if (!request.cover->empty())
      return true;
  }
}

// Decodes the video stream's packets until the first frame is a cover.
void DecodeFirstFrame(Demuxing& demuxing,
                      int video_index,
                      const CoverRequest& request) {
  // The demuxer need not read the packets of the other streams.
  for (unsigned i = 0; i < demuxing.format->nb_streams; ++i) {
    if (static_cast<int>(i) != video_index)
      demuxing.format->streams[i]->discard = AVDISCARD_ALL;
  }
  while (av_read_frame(demuxing.format, demuxing.packet) >= 0) {
    // discard is a request to the demuxer, so packets of other streams may still come and must not
    // reach this decoder.
    if (demuxing.packet->stream_index != video_index) {
      av_packet_unref(demuxing.packet);
      continue;
    }
    const int sent =
        avcodec_send_packet(demuxing.video_decoder, demuxing.packet);
    if (sent < 0) {
      TAVRI_LOG("Error submitting a packet for decoding (%s)",
                ErrorText(sent).c_str());
      av_packet_unref(demuxing.packet);
      return;
    }
    // Each packet's frames are taken out before the next is sent, as a full decoder would refuse
    // it with EAGAIN.
    const bool go_on = ReceiveFrames(demuxing, request);
    av_packet_unref(demuxing.packet);
    if (!go_on || !request.cover->empty())
      return;
  }
  // A decoder that holds frames back for reordering gives the first one of
  // a very short video only when it is drained.
  if (avcodec_send_packet(demuxing.video_decoder, nullptr) >= 0)
    ReceiveFrames(demuxing, request);
}

}  // namespace

// static
void FFWrapper::GetFileProps(const std::string& path,
                             bool raw,
                             std::vector<uint8_t>& cover,
                             bool& has_video,
                             bool& has_audio,
                             int& duration,
                             int& rotation,
                             int* width,
                             int* height) {
  RouteLibraryLogOnce();
  // Refilled for each file, so one file's errors do not silence the next.
  library_lines_left = kLibraryLinesPerFile;

  // Declared before |demuxing|, so it is destroyed after it: the format context may use this input
  // until it is closed.
  MediaInput input(kInspectionBudget);
  std::string reason;
  if (!input.Open(path, &reason)) {
    TAVRI_LOG("Could not open source file %s", path.c_str());
    TAVRI_LOG("%s: %s", path.c_str(), reason.c_str());
    return;
  }
  Demuxing demuxing;
  demuxing.format = avformat_alloc_context();
  if (!demuxing.format) {
    TAVRI_LOG("Could not open source file %s", path.c_str());
    return;
  }
  // The format has to read through |input| from the first byte, so this comes before
  // avformat_open_input.
  input.AttachTo(demuxing.format);
  // On failure the context is freed and the pointer cleared.
  if (avformat_open_input(&demuxing.format, path.c_str(), nullptr, nullptr) <
      0) {
    TAVRI_LOG("Could not open source file %s", path.c_str());
    return;
  }
  if (!FindStreamInfo(demuxing.format)) {
    TAVRI_LOG("Could not find stream information");
    return;
  }

  int video_index = -1;
  int audio_index = -1;
  open_codec_context(&video_index, &demuxing.video_decoder, demuxing.format,
                     AVMEDIA_TYPE_VIDEO);
  open_codec_context(&audio_index, &demuxing.audio_decoder, demuxing.format,
                     AVMEDIA_TYPE_AUDIO);
  if (video_index < 0 && audio_index < 0) {
    TAVRI_LOG("Could not find audio or video stream in the input, aborting");
    return;
  }
  if (video_index >= 0) {
    TAVRI_LOG("Get video stream");
    has_video = true;
    rotation = StreamRotation(demuxing.format->streams[video_index]);
  }
  if (audio_index >= 0) {
    has_audio = true;
    TAVRI_LOG("Get audio stream");
  }
  // A container that does not know its duration keeps the caller's value.
  const int64_t microseconds = demuxing.format->duration;
  if (microseconds != AV_NOPTS_VALUE && microseconds >= 0) {
    const float seconds = static_cast<float>(microseconds) / 1000000;
    // As a float INT32_MAX rounds up to 2147483648, so the comparison must be strict for the cast
    // to fit. The cast drops the fraction: 12900000 microseconds give 12.
    if (seconds < static_cast<float>(INT32_MAX))
      duration = static_cast<int>(seconds);
  }

  const std::string extension = Extension(path);
  // Cover art embedded in a music file shows up as a video stream; for these extensions it is not
  // counted as video and no cover is made.
  if (IsOneOf(extension, kAudioOnlyExtensions)) {
    has_video = false;
    return;
  }
  // Without a picture to show there is nothing to read on for.
  if (video_index < 0)
    return;
  demuxing.frame = av_frame_alloc();
  if (!demuxing.frame) {
    TAVRI_LOG("Could not allocate frame");
    return;
  }
  demuxing.packet = av_packet_alloc();
  if (!demuxing.packet) {
    TAVRI_LOG("Could not allocate packet");
    return;
  }
  CoverRequest request;
  request.is_image = IsOneOf(extension, kImageExtensions);
  request.raw = raw;
  request.cover = &cover;
  request.width = width;
  request.height = height;
  DecodeFirstFrame(demuxing, video_index, request);
  TAVRI_LOG("Demuxing succeeded.");
}

}  // namespace client::tavri
