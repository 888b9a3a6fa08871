// Properties and covers of real media files, made at test time: sizes of
// covers, rotation, EXIF orientation, audio-only types, the raw form.
#include "media/ff_wrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/media_samples.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"

namespace client::tavri {
namespace {

using test_support::DecodedPng;
using test_support::VideoSample;

// Makes sample videos, pictures and a song once, runs FFWrapper::GetFileProps on them and compares
// the streams, duration, rotation, sizes and cover it gives back. The suite's set-up fills a
// shared folder through static members, SetUp stops a test when that failed, and the tests then
// just read the files. Inspect hands the call a fresh Props, and CoverOf decodes the returned PNG
// so that its size and colours can be checked. The raw form is compared byte by byte instead,
// without decoding.
struct Props {
  std::vector<uint8_t> cover;
  bool has_video = false;
  bool has_audio = false;
  int duration = 0;
  int rotation = 0;
  int width = 0;
  int height = 0;
};

// Starts from a new Props, so nothing of a previously inspected file can show up in the result.
// With |raw| set the cover holds bare pixels and must not go through CoverOf.
Props Inspect(const std::string& path, bool raw = false) {
  Props props;
  FFWrapper::GetFileProps(path, raw, props.cover, props.has_video,
                          props.has_audio, props.duration, props.rotation,
                          &props.width, &props.height);
  return props;
}

DecodedPng CoverOf(const Props& props) {
  return test_support::DecodePng(props.cover.data(), props.cover.size());
}

// The limits leave room for what lossy coding and scaling do to a pure colour. The size is tested
// first, so a pixel that is not four bytes long counts as not red and is not indexed.
bool IsRed(const std::vector<unsigned char>& rgba) {
  return rgba.size() == 4 && rgba[0] > 200 && rgba[1] < 60 && rgba[2] < 60;
}

// The counterpart of IsRed. A blend such as 128, 0, 128 from the edge of a block is neither red
// nor blue.
bool IsBlue(const std::vector<unsigned char>& rgba) {
  return rgba.size() == 4 && rgba[0] < 60 && rgba[1] < 60 && rgba[2] > 200;
}

// The samples are made once for the whole suite: encoding takes a while.
class FFWrapperTest : public testing::Test {
 protected:
  // The folder has to exist first, because MakeSamples builds its paths from |dir_|. The result is
  // kept in |made_| for SetUp to check before each test.
  static void SetUpTestSuite() {
    dir_ = new test_support::TempDir();
    made_ = MakeSamples();
  }
  static void TearDownTestSuite() {
    delete dir_;
    // Leaves no dangling pointer behind if the suite is set up again in the same process.
    dir_ = nullptr;
  }

  // A fatal failure in SetUp keeps the test body from running, so a missing sample is reported as
  // such and not as wrong properties.
  void SetUp() override { ASSERT_TRUE(made_) << "making the samples failed"; }

  // Usable only between the suite's set-up and tear-down, while |dir_| points to a folder.
  static std::string Path(const std::string& name) {
    return dir_->path() + "/" + name;
  }

  static bool MakeSamples() {
    VideoSample landscape;
    landscape.width = 1920;
    landscape.height = 1080;
    landscape.seconds = 2;
    VideoSample portrait;
    portrait.width = 1080;
    portrait.height = 1920;
    portrait.audio = false;
    VideoSample rotated;
    rotated.width = 640;
    rotated.height = 360;
    // The matrix counts counter-clockwise, so -90 is a quarter turn clockwise and is expected back
    // as a rotation of 90.
    rotated.display_matrix_degrees = -90;
    VideoSample upside_down = rotated;
    upside_down.display_matrix_degrees = 180;
    VideoSample red;
    red.width = 640;
    red.height = 360;
    red.source = "color=c=red";
    red.audio = false;
    // One frame, from an encoder that holds frames back for reordering.
    VideoSample single_frame;
    // 0.04 seconds is the time of one frame at 25 frames a second.
    single_frame.seconds = 0.04;
    single_frame.audio = false;
    single_frame.encoder_args = {"-bf", "3", "-preset", "medium"};
    // A red block in the top left corner of a blue picture shows where the
    // picture's top left went.
    const std::vector<std::string> photo = {"-size",
                                            "400x200",
                                            "xc:blue",
                                            "-fill",
                                            "red",
                                            "-draw",
                                            "rectangle 0,0 99,49"};
    // Takes the arguments by value: |photo| is shared by three pictures and must stay without an
    // output name.
    auto with = [](std::vector<std::string> args, const std::string& out) {
      args.push_back(out);
      return args;
    };
    // The chain stops at the first step that fails and makes the whole result false.
    // AddExifOrientation has to follow the making of its picture, since it works on the file
    // already at that path.
    return test_support::MakeVideo(Path("landscape.mp4"), landscape) &&
           test_support::MakeVideo(Path("portrait.mp4"), portrait) &&
           test_support::MakeVideo(Path("rotated.mp4"), rotated) &&
           test_support::MakeVideo(Path("upside_down.mov"), upside_down) &&
           test_support::MakeVideo(Path("red.mp4"), red) &&
           test_support::MakeVideo(Path("single.mp4"), single_frame) &&
           test_support::RunImageMagick(with(photo, Path("upright.jpg"))) &&
           test_support::RunImageMagick(with(photo, Path("turned.JPG"))) &&
           test_support::AddExifOrientation(Path("turned.JPG"), 6) &&
           test_support::RunImageMagick(
               with(photo, Path("upside_down.jpeg"))) &&
           test_support::AddExifOrientation(Path("upside_down.jpeg"), 3) &&
           test_support::RunImageMagick(
               {"-size", "200x301", "gradient:", Path("tall.png")}) &&
           test_support::RunImageMagick(
               {"-size", "299x299", "xc:green", Path("square.png")}) &&
           test_support::MakeMp3WithAlbumArt(Path("song.mp3"), 2) &&
           test_support::WriteFile(Path("notes.mp4"),
                                   "These are notes, not a video.\n");
  }

  static test_support::TempDir* dir_;
  static bool made_;
};

test_support::TempDir* FFWrapperTest::dir_ = nullptr;
bool FFWrapperTest::made_ = false;

// Covers fit into 300 x 300 with their proportions kept: 1920 x 1080 gives 300 x 168.75, cut to
// 168, and the upright 1080 x 1920 gives the same numbers swapped. 640 x 360 has the same
// proportions and so the same cover.
TEST_F(FFWrapperTest, VideosGiveStreamsDurationSizeAndCover) {
  const struct {
    const char* name;
    bool has_audio;
    int duration;
    int rotation;
    int width, height;
    int cover_width, cover_height;
  } cases[] = {
      {"landscape.mp4", true, 2, 0, 1920, 1080, 300, 168},
      {"portrait.mp4", false, 1, 0, 1080, 1920, 168, 300},
      // The rotation is reported for the page to apply; the cover and the
      // sizes stay as the frames are stored.
      {"rotated.mp4", true, 1, 90, 640, 360, 300, 168},
      {"upside_down.mov", true, 1, 180, 640, 360, 300, 168},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Props props = Inspect(Path(c.name));
    EXPECT_TRUE(props.has_video);
    EXPECT_EQ(c.has_audio, props.has_audio);
    EXPECT_EQ(c.duration, props.duration);
    EXPECT_EQ(c.rotation, props.rotation);
    EXPECT_EQ(c.width, props.width);
    EXPECT_EQ(c.height, props.height);
    const DecodedPng cover = CoverOf(props);
    // Fatal, because the size of a cover that did not decode says nothing; the remaining cases are
    // then skipped.
    ASSERT_TRUE(cover.ok);
    EXPECT_EQ(c.cover_width, cover.width);
    EXPECT_EQ(c.cover_height, cover.height);
  }
}

// Unlike a video's rotation, a picture's orientation is already applied to both the sizes and the
// cover, so the rotation stays 0. Sides are cut to even numbers: 200 x 301 scales to 199.33 x 300
// and becomes 198 x 300, while 299 x 299 is not enlarged and becomes 298 x 298.
TEST_F(FFWrapperTest, PicturesAreScaledToEvenSidesAndTurnedUpright) {
  const struct {
    const char* name;
    int width, height;
    int cover_width, cover_height;
    // Where the picture's top left corner (red) ends up in the cover.
    bool red_top_left, red_top_right, red_bottom_right;
  } cases[] = {
      {"upright.jpg", 400, 200, 300, 150, true, false, false},
      // EXIF orientation 6: turned a quarter clockwise, sizes swapped; the
      // upper-case extension still counts as a picture.
      {"turned.JPG", 200, 400, 150, 300, false, true, false},
      {"upside_down.jpeg", 400, 200, 300, 150, false, false, true},
      {"tall.png", 200, 301, 198, 300, false, false, false},
      {"square.png", 299, 299, 298, 298, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Props props = Inspect(Path(c.name));
    EXPECT_TRUE(props.has_video);
    EXPECT_FALSE(props.has_audio);
    EXPECT_EQ(0, props.duration);
    EXPECT_EQ(0, props.rotation);
    EXPECT_EQ(c.width, props.width);
    EXPECT_EQ(c.height, props.height);
    const DecodedPng cover = CoverOf(props);
    ASSERT_TRUE(cover.ok);
    EXPECT_EQ(c.cover_width, cover.width);
    EXPECT_EQ(c.cover_height, cover.height);
    // Three pixels in from the far edges, matching the 3 used at the near ones: in a cover 300
    // wide, 296 with the last column at 299. The red block is about 75 x 37 pixels in the upright
    // cover, so the probes lie well inside it.
    const int right = cover.width - 4;
    const int bottom = cover.height - 4;
    // The two PNG samples have no red block and skip the colour checks. In the other cases the
    // block does not land at the bottom left, so that corner must be blue.
    if (c.red_top_left || c.red_top_right || c.red_bottom_right) {
      EXPECT_EQ(c.red_top_left, IsRed(cover.Pixel(3, 3)));
      EXPECT_EQ(c.red_top_right, IsRed(cover.Pixel(right, 3)));
      EXPECT_EQ(c.red_bottom_right, IsRed(cover.Pixel(right, bottom)));
      EXPECT_TRUE(IsBlue(cover.Pixel(3, bottom)));
    }
  }
}

// Album art is a picture stored within the song, but it must count neither as video nor as a
// cover.
TEST_F(FFWrapperTest, AudioOnlyTypeWithAlbumArtHasNoPicture) {
  const Props props = Inspect(Path("song.mp3"));
  EXPECT_FALSE(props.has_video);
  EXPECT_TRUE(props.has_audio);
  EXPECT_EQ(2, props.duration);
  EXPECT_TRUE(props.cover.empty());
  EXPECT_EQ(0, props.width);
  EXPECT_EQ(0, props.height);
}

TEST_F(FFWrapperTest, RawFormKeepsTheFramesBgraPixels) {
  const Props props = Inspect(Path("red.mp4"), /*raw=*/true);
  EXPECT_EQ(640, props.width);
  EXPECT_EQ(360, props.height);
  // Raw pixels are not scaled to the bound and have no padding between rows: 640 * 360 * 4 is
  // 921600 bytes. The check is fatal because the loop below indexes by this size.
  ASSERT_EQ(640u * 360 * 4, props.cover.size());
  // The offsets 0, 460800 and 921596 are multiples of 4, so each is the blue byte of a pixel: the
  // first one, the start of row 180 and the last one.
  for (size_t at :
       {size_t{0}, props.cover.size() / 2, props.cover.size() - 4}) {
    SCOPED_TRACE(at);
    EXPECT_LT(props.cover[at], 30);       // blue
    EXPECT_LT(props.cover[at + 1], 30);   // green
    EXPECT_GT(props.cover[at + 2], 220);  // red
    EXPECT_EQ(255, props.cover[at + 3]);
  }
}

// The decoder may give out such a frame only once it is told that the input has ended, so reading
// packets alone might yield no cover. The height of 224 is what a 4:3 frame gives: 225, made even.
TEST_F(FFWrapperTest, VideoOfOneHeldBackFrameStillHasACover) {
  const Props props = Inspect(Path("single.mp4"));
  EXPECT_TRUE(props.has_video);
  const DecodedPng cover = CoverOf(props);
  ASSERT_TRUE(cover.ok);
  EXPECT_EQ(300, cover.width);
  EXPECT_EQ(224, cover.height);
}

// Calls GetFileProps directly, because Inspect would start from the defaults. The flags begin as
// true and the numbers as -1, so even a plain reset to false or 0 would be noticed. The file's
// name ends in .mp4, so the extension alone must not make it a video.
TEST_F(FFWrapperTest, FileThatIsNoMediaChangesNothing) {
  // Values the caller chose are kept as they were.
  Props props;
  props.cover = {7};
  props.has_video = true;
  props.has_audio = true;
  props.duration = -1;
  props.rotation = -1;
  props.width = -1;
  props.height = -1;
  FFWrapper::GetFileProps(Path("notes.mp4"), false, props.cover,
                          props.has_video, props.has_audio, props.duration,
                          props.rotation, &props.width, &props.height);
  EXPECT_EQ(std::vector<uint8_t>{7}, props.cover);
  EXPECT_TRUE(props.has_video);
  EXPECT_TRUE(props.has_audio);
  EXPECT_EQ(-1, props.duration);
  EXPECT_EQ(-1, props.rotation);
  EXPECT_EQ(-1, props.width);
  EXPECT_EQ(-1, props.height);
}

// Null for both sizes must not cost the caller the cover, whose scaling needs the frame's size all
// the same.
TEST_F(FFWrapperTest, SizesAreOptional) {
  Props props;
  FFWrapper::GetFileProps(Path("landscape.mp4"), false, props.cover,
                          props.has_video, props.has_audio, props.duration,
                          props.rotation, nullptr, nullptr);
  EXPECT_TRUE(props.has_video);
  EXPECT_EQ(300, CoverOf(props).width);
}

}  // namespace
}  // namespace client::tavri
