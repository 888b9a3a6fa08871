// Interleaved capture data in chunks of any size comes out as planar
// packets of exactly the buffer size, in order, stamped from the frame
// count, with nothing lost or duplicated.
#include "src/audio/audio_packetizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using platform::AudioPacketizer;

// Feeds interleaved samples to an AudioPacketizer in chunks of chosen sizes and checks the planar
// packets its callback receives. Packetize drives one whole run, pushes then a flush, and returns
// copies of the packets. The tests compare packet counts, lengths, time stamps and samples with
// values worked out from the frame number alone.
struct Packet {
  std::vector<std::vector<float>> planes;
  int64_t pts = 0;
};

// Sample of |frame| on |channel|: unique, exact in a float, and telling the
// channels apart.
float SampleOf(int64_t frame, int channel) {
  // Frame 5 on channel 1 is 5.25. The quarter steps keep up to four channels apart from the next
  // frame's value.
  return static_cast<float>(frame) + static_cast<float>(channel) * 0.25f;
}

// Goes through |chunk_pattern| again and again until |total_frames| are pushed. The pattern must
// not be empty and needs a size above zero, or the loop could not advance.
std::vector<Packet> Packetize(int channels,
                              int frames_per_buffer,
                              int sample_rate,
                              const std::vector<size_t>& chunk_pattern,
                              int64_t total_frames) {
  std::vector<Packet> packets;
  AudioPacketizer packetizer(channels, frames_per_buffer, sample_rate,
                             [&](const float** data, int frames, int64_t pts) {
                               Packet packet;
                               packet.pts = pts;
                               // The samples are copied because the packets outlive the
                               // packetizer, which is gone when this function returns.
                               for (int c = 0; c < channels; ++c)
                                 packet.planes.emplace_back(data[c],
                                                            data[c] + frames);
                               packets.push_back(std::move(packet));
                             });
  int64_t next = 0;
  for (size_t i = 0; next < total_frames; ++i) {
    // The last chunk is cut so that the run ends at exactly |total_frames|.
    const int64_t chunk = std::min<int64_t>(
        static_cast<int64_t>(chunk_pattern[i % chunk_pattern.size()]),
        total_frames - next);
    std::vector<float> interleaved;
    for (int64_t f = next; f < next + chunk; ++f) {
      for (int c = 0; c < channels; ++c)
        interleaved.push_back(SampleOf(f, c));
    }
    // The length is in frames, not floats: the buffer holds |chunk| times |channels| values.
    packetizer.Push(interleaved.data(), static_cast<size_t>(chunk));
    next += chunk;
  }
  // Hands over the incomplete last packet. Without it, the last 17 of 3 * 1024 + 17 frames would
  // be missing.
  packetizer.Flush();
  EXPECT_EQ(packetizer.frames_delivered(), total_frames);
  return packets;
}

TEST(AudioPacketizerTest, ChunksOfAnySizeBecomeExactPlanarPackets) {
  struct Case {
    const char* name;
    int channels;
    int frames_per_buffer;
    int sample_rate;
    std::vector<size_t> chunks;
    int64_t total_frames;
  };
  const Case cases[] = {
      {"single frames", 2, 1024, 48000, {1}, 3 * 1024 + 17},
      {"odd chunks across packet edges",
       2,
       1024,
       48000,
       {7, 1000, 3, 1025},
       10 * 1024},
      {"one chunk of many packets",
       2,
       1024,
       48000,
       {5 * 1024 + 511},
       5 * 1024 + 511},
      {"chunk one short of a packet", 2, 1024, 48000, {1023}, 4 * 1024},
      {"mono at another rate", 1, 480, 44100, {333, 1}, 7 * 480 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Packet> packets =
        Packetize(c.channels, c.frames_per_buffer, c.sample_rate, c.chunks,
                  c.total_frames);
    // 3 * 1024 + 17 frames make 3 full packets and one of 17, so 4 in all. With 4 * 1024 the rest
    // is 0 and no empty packet may follow.
    const int64_t full = c.total_frames / c.frames_per_buffer;
    const int64_t rest = c.total_frames % c.frames_per_buffer;
    ASSERT_EQ(static_cast<int64_t>(packets.size()), full + (rest ? 1 : 0));

    int64_t frame = 0;
    // Below the first stamp of 0, so that the check for rising stamps also holds for the first
    // packet.
    int64_t last_pts = -1;
    for (size_t p = 0; p < packets.size(); ++p) {
      const Packet& packet = packets[p];
      const int64_t expected_frames =
          static_cast<int64_t>(p) < full ? c.frames_per_buffer : rest;
      ASSERT_EQ(static_cast<int>(packet.planes.size()), c.channels);
      // Milliseconds from the count of frames so far, rounded down. At 48000 Hz the fourth packet
      // starts at frame 3072 and gets 64; adding up a rounded 21 per packet would drift to 63.
      EXPECT_EQ(packet.pts, frame * 1000 / c.sample_rate);
      EXPECT_GT(packet.pts, last_pts);
      last_pts = packet.pts;
      for (int ch = 0; ch < c.channels; ++ch) {
        // Fatal, since the loop below indexes up to |expected_frames|.
        ASSERT_EQ(static_cast<int64_t>(packet.planes[ch].size()),
                  expected_frames);
        for (int64_t i = 0; i < expected_frames; ++i) {
          // Stops at the first wrong sample, as one shift would otherwise report thousands.
          ASSERT_EQ(packet.planes[ch][static_cast<size_t>(i)],
                    SampleOf(frame + i, ch))
              << "packet " << p << " channel " << ch << " frame " << i;
        }
      }
      frame += expected_frames;
    }
    EXPECT_EQ(frame, c.total_frames);
  }
}

// A flush with nothing buffered must not call back with an empty packet, neither before the first
// push nor a second time. 1030 frames come out as 1024 during the push or flush and then the
// remaining 6.
TEST(AudioPacketizerTest, FlushHandsOnOnlyWhatIsBuffered) {
  std::vector<int> sizes;
  AudioPacketizer packetizer(
      2, 1024, 48000,
      [&](const float**, int frames, int64_t) { sizes.push_back(frames); });
  packetizer.Flush();
  EXPECT_TRUE(sizes.empty());

  const std::vector<float> chunk(2 * 1030, 0.5f);
  packetizer.Push(chunk.data(), 1030);
  packetizer.Flush();
  packetizer.Flush();
  EXPECT_EQ(sizes, (std::vector<int>{1024, 6}));
  EXPECT_EQ(packetizer.frames_delivered(), 1030);
}

}  // namespace
