// The logger's bounded line queue: lines come out whole and in order across
// many turns of the block, a line is refused exactly when it does not fit,
// and taken lines keep their bytes while new ones are pushed.
#include "diagnostics/log_line_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const LogLineRing& ring,
                               const LogLineRing::Batch& batch) {
  std::vector<std::string> lines;
  ring.ForEachLine(batch,
                   [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

TEST(LogLineRingTest, LinesComeOutWholeAndInOrderAcrossManyTurns) {
  const struct {
    size_t capacity;
    std::vector<size_t> sizes;  // pushed in turn, over and over
  } cases[] = {
      {64, {1, 7, 13}},
      {100, {0, 30, 3, 45}},  // empty lines and lines that barely fit
      {256, {60, 61, 62, 63, 64}},
      {4096, {2047, 150, 4000}},
  };
  for (const auto& c : cases) {
    LogLineRing ring(c.capacity);
    // A turn of the block wastes less than one line's room at its end.
    size_t largest = 0;
    for (size_t size : c.sizes)
      largest = std::max(largest, size);
    std::deque<std::string> expected;
    size_t used = 0;  // without that waste
    int next = 0;
    for (int round = 0; round < 200; ++round) {
      // Fill until a line is refused, then take everything and compare.
      for (;;) {
        const size_t size = c.sizes[next % c.sizes.size()];
        std::string line(size, static_cast<char>('a' + next % 26));
        if (!ring.Push(line)) {
          // Refused only when the block is as good as full.
          EXPECT_GT(used + (4 + size) + (4 + largest), c.capacity)
              << c.capacity << " used " << used;
          break;
        }
        used += 4 + size;
        expected.push_back(line);
        ++next;
      }
      ASSERT_FALSE(expected.empty()) << c.capacity;
      const LogLineRing::Batch batch = ring.Take();
      EXPECT_EQ(batch.lines, expected.size());
      EXPECT_EQ(ring.untaken_lines(), 0u);
      const std::vector<std::string> lines = Lines(ring, batch);
      ASSERT_EQ(lines.size(), expected.size()) << c.capacity;
      for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << c.capacity << " line " << i;
      ring.Release(batch);
      expected.clear();
      used = 0;
    }
  }
}

TEST(LogLineRingTest, RefusesLinesThatCanNeverFit) {
  LogLineRing ring(32);
  EXPECT_FALSE(ring.Push(std::string(29, 'x')));  // 4 + 29 > 32
  EXPECT_TRUE(ring.Push(std::string(28, 'x')));   // exactly full
  EXPECT_FALSE(ring.Push(""));                    // not even a length fits
  EXPECT_EQ(ring.untaken_lines(), 1u);
}

TEST(LogLineRingTest, TakenLinesKeepTheirBytesWhileNewOnesArrive) {
  LogLineRing ring(64);
  ASSERT_TRUE(ring.Push("first line"));
  ASSERT_TRUE(ring.Push("second"));
  const LogLineRing::Batch taken = ring.Take();
  // Until the batch is released its room stays used: new lines go into the
  // free room only, and are refused when there is none.
  int pushed = 0;
  while (ring.Push("new!"))
    ++pushed;
  EXPECT_EQ(pushed, (64 - (4 + 10) - (4 + 6)) / (4 + 4));
  EXPECT_EQ(Lines(ring, taken),
            (std::vector<std::string>{"first line", "second"}));

  ring.Release(taken);
  EXPECT_TRUE(ring.Push("after release"));
  const LogLineRing::Batch next = ring.Take();
  const std::vector<std::string> lines = Lines(ring, next);
  ASSERT_EQ(lines.size(), static_cast<size_t>(pushed) + 1);
  EXPECT_EQ(lines.front(), "new!");
  EXPECT_EQ(lines.back(), "after release");
}

TEST(LogLineRingTest, AnEmptyTakeDoesNotShrinkTheRoom) {
  // The writer may take nothing (a flush with no lines) while a line
  // arrives and starts the block anew.
  LogLineRing ring(64);
  ASSERT_TRUE(ring.Push(std::string(20, 'a')));
  ring.Release(ring.Take());
  const LogLineRing::Batch nothing = ring.Take();
  ASSERT_TRUE(ring.Push(std::string(28, 'b')));  // half the block
  ring.Release(nothing);
  EXPECT_TRUE(ring.Push(std::string(28, 'c')));  // the other half
  const LogLineRing::Batch batch = ring.Take();
  EXPECT_EQ(
      Lines(ring, batch),
      (std::vector<std::string>{std::string(28, 'b'), std::string(28, 'c')}));
}

TEST(LogLineRingTest, ClearEmptiesTheRingForReuse) {
  LogLineRing ring(64);
  ASSERT_TRUE(ring.Push("one"));
  ring.Clear();
  EXPECT_EQ(ring.untaken_lines(), 0u);
  ASSERT_TRUE(ring.Push("two"));
  const LogLineRing::Batch batch = ring.Take();
  EXPECT_EQ(Lines(ring, batch), std::vector<std::string>{"two"});
}

}  // namespace
