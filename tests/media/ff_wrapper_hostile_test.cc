// Files that are damaged, lie about themselves or are no files at all: the
// inspection returns, with what it could tell and nothing made up.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "media/ff_wrapper.h"
#include "tests/support/child_process.h"
#include "tests/support/media_samples.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"

namespace client::tavri {
namespace {

// The caller's values before the call: anything not determined keeps them.
struct Props {
  std::vector<uint8_t> cover = {7};
  bool has_video = false;
  bool has_audio = false;
  int duration = -1;
  int rotation = -1;
  int width = -1;
  int height = -1;

  bool Unchanged() const {
    return cover == std::vector<uint8_t>{7} && !has_video && !has_audio &&
           duration == -1 && rotation == -1 && width == -1 && height == -1;
  }
};

Props Inspect(const std::string& path) {
  Props props;
  FFWrapper::GetFileProps(path, false, props.cover, props.has_video,
                          props.has_audio, props.duration, props.rotation,
                          &props.width, &props.height);
  return props;
}

// Sets the size in the first baseline frame header of a JPEG.
bool SetJpegFrameSize(const std::string& path, int width, int height) {
  std::string jpeg = test_support::ReadFile(path);
  const size_t sof = jpeg.find("\xff\xc0");
  if (sof == std::string::npos || sof + 9 > jpeg.size())
    return false;
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xff);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xff);
  return test_support::WriteFile(path, jpeg);
}

bool Truncate(const std::string& from, const std::string& to, double part) {
  const std::string bytes = test_support::ReadFile(from);
  return !bytes.empty() &&
         test_support::WriteFile(
             to, bytes.substr(0, static_cast<size_t>(bytes.size() * part)));
}

class FFWrapperHostileTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const {
    return dir_.path() + "/" + name;
  }

  test_support::TempDir dir_;
};

TEST_F(FFWrapperHostileTest, WhatIsNoMediaFileChangesNothing) {
  const struct {
    const char* name;
    std::function<bool(const std::string&)> make;
  } cases[] = {
      {"empty.mp4",
       [](const std::string& p) { return test_support::WriteFile(p, ""); }},
      {"text.mp4",
       [](const std::string& p) {
         return test_support::WriteFile(p, "just some words\n");
       }},
      {"folder.mp4",
       [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }},
      // Opening a FIFO the ordinary way would wait for a writer for ever.
      {"fifo.mp4",
       [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
      {"missing.mp4", [](const std::string&) { return true; }},
      {"link-to-nothing.mp4",
       [this](const std::string& p) {
         return symlink(Path("nowhere").c_str(), p.c_str()) == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.make(Path(c.name)));
    EXPECT_TRUE(Inspect(Path(c.name)).Unchanged());
  }
  // A device gives no regular file either (and /dev/zero would never end).
  EXPECT_TRUE(Inspect("/dev/zero").Unchanged());
}

TEST_F(FFWrapperHostileTest, DamagedAndBoastfulFilesGiveNoPicture) {
  test_support::VideoSample sample;
  sample.width = 640;
  sample.height = 360;
  sample.encoder_args = {"-movflags", "+faststart"};
  ASSERT_TRUE(test_support::MakeVideo(Path("whole.mp4"), sample));
  ASSERT_TRUE(test_support::WriteFile(Path("small.png"),
                                      test_support::MakeSolidPng(32, 32)));
  ASSERT_TRUE(test_support::RunImageMagick(
      {"-size", "32x32", "xc:red", Path("small.jpg")}));

  const struct {
    const char* name;
    std::function<bool(const std::string&)> make;
  } cases[] = {
      // The header is there, the media data is cut off.
      {"header-only.mp4",
       [this](const std::string& p) {
         return Truncate(Path("whole.mp4"), p, 0.02);
       }},
      // Declares 30000 x 30000 pixels over 32 x 32 of data.
      {"huge.png",
       [this](const std::string& p) {
         return test_support::WriteFile(
                    p, test_support::ReadFile(Path("small.png"))) &&
                test_support::SetPngHeaderSize(p, 30000, 30000);
       }},
      {"huge.jpg",
       [this](const std::string& p) {
         return test_support::WriteFile(
                    p, test_support::ReadFile(Path("small.jpg"))) &&
                SetJpegFrameSize(p, 30000, 30000);
       }},
      // A video stream without a single frame.
      {"no-frames.mp4",
       [](const std::string& p) {
         return test_support::RunFfmpeg({"-f", "lavfi", "-i",
                                         "testsrc2=size=320x240", "-c:v",
                                         "libx264", "-frames:v", "0", p});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.make(Path(c.name)));
    const Props props = Inspect(Path(c.name));
    EXPECT_EQ(std::vector<uint8_t>{7}, props.cover);
    EXPECT_TRUE(props.rotation == -1 || props.rotation == 0);
  }
}

// A whole, valid picture of more pixels than a cover is decoded from: it
// is still inspected, but its frame is never allocated.
TEST_F(FFWrapperHostileTest, PictureOverThePixelLimitIsNotDecoded) {
  ASSERT_TRUE(test_support::RunFfmpeg(
      {"-f", "lavfi", "-i", "color=c=red:size=8200x8200", "-frames:v", "1",
       "-pix_fmt", "yuvj420p", Path("poster.jpg")}));
  ASSERT_GT(int64_t{8200} * 8200, FFWrapper::kMaxDecodedPixels);
  const Props props = Inspect(Path("poster.jpg"));
  EXPECT_TRUE(props.has_video);
  EXPECT_EQ(std::vector<uint8_t>{7}, props.cover);
  EXPECT_EQ(-1, props.width);
}

TEST_F(FFWrapperHostileTest, CutVideoStillShowsItsFirstFrame) {
  test_support::VideoSample sample;
  sample.width = 640;
  sample.height = 360;
  sample.seconds = 4;
  sample.encoder_args = {"-movflags", "+faststart"};
  ASSERT_TRUE(test_support::MakeVideo(Path("whole.mp4"), sample));
  ASSERT_TRUE(Truncate(Path("whole.mp4"), Path("half.mp4"), 0.5));
  const Props props = Inspect(Path("half.mp4"));
  EXPECT_TRUE(props.has_video);
  EXPECT_TRUE(props.has_audio);
  EXPECT_EQ(4, props.duration);  // as the header says
  EXPECT_EQ(640, props.width);
  const test_support::DecodedPng cover =
      test_support::DecodePng(props.cover.data(), props.cover.size());
  EXPECT_TRUE(cover.ok);
  EXPECT_EQ(300, cover.width);
}

// Root reads every file whatever its mode, so as root the check runs again
// in a child of this test program as an ordinary user.
TEST_F(FFWrapperHostileTest, UnreadableFileChangesNothing) {
  if (geteuid() == 0) {
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    test_support::ChildProcess child;
    ASSERT_TRUE(child.Start(
        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
         self,
         "--gtest_filter=FFWrapperHostileTest.UnreadableFileChangesNothing"},
        Path("child.log")));
    const int status = child.Wait(120000);
    ASSERT_TRUE(WIFEXITED(status)) << test_support::ReadFile(Path("child.log"));
    EXPECT_EQ(0, WEXITSTATUS(status))
        << test_support::ReadFile(Path("child.log"));
    return;
  }
  test_support::VideoSample sample;
  ASSERT_TRUE(test_support::MakeVideo(Path("private.mp4"), sample));
  ASSERT_EQ(0, chmod(Path("private.mp4").c_str(), 0));
  EXPECT_TRUE(Inspect(Path("private.mp4")).Unchanged());
}

}  // namespace
}  // namespace client::tavri
