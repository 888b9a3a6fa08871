// The display-gamma helper's line protocol: ramps survive the trip, and
// anything but one well-formed set of ramps is refused.
#include "src/display/gamma_wire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace wire = platform::gamma_wire;

TEST(GammaWireTest, RampsAndLinesSurviveTheTrip) {
  CefGammaRamps ramps;
  ramps.crtc = 63;
  ramps.red = {0, 32768, 65535};
  ramps.green = {1, 2, 3};
  ramps.blue = {65535, 0, 7};
  const std::string text = wire::EncodeRamps(ramps);
  EXPECT_EQ(text, "63 3 0 32768 65535 1 2 3 65535 0 7");

  std::optional<wire::Line> line =
      wire::ParseLine(wire::BuildLine(wire::kSet, 12, text));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->verb, "set");
  EXPECT_EQ(line->seq, 12u);
  CefGammaRamps decoded;
  ASSERT_TRUE(wire::DecodeRamps(line->rest, decoded));
  EXPECT_EQ(decoded, ramps);

  line = wire::ParseLine("drop 4");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->verb, "drop");
  EXPECT_EQ(line->seq, 4u);
  EXPECT_EQ(line->rest, "");
}

TEST(GammaWireTest, RefusesWhatIsNotOneSetOfRamps) {
  const char* bad[] = {
      "",
      "63",
      "63 0",                // no levels
      "63 2 0 1 2 3 4",      // a level short
      "63 1 0 1 2 3",        // one too many
      "63 1 0 1 65536",      // above 16 bits
      "63 1 0 1 -1",         // negative
      "63 1 0 x 2",          // not a number
      "63 1 0  1 2",         // two blanks
      "63 70000 0",          // larger than any display has
      "4294967296 1 0 0 0",  // no CRTC id
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    CefGammaRamps ramps;
    ramps.crtc = 9;
    EXPECT_FALSE(wire::DecodeRamps(text, ramps));
    EXPECT_EQ(ramps.crtc, 9u);
  }
  for (const char* text : {"", "get", " 1", "get x", "get 1x"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(wire::ParseLine(text));
  }
}

}  // namespace
