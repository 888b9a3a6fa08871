// A bounded first-in, first-out store of text lines in one block of bytes
// that is allocated with the first line: queueing a line costs a copy of
// its bytes, never an allocation. Each line is kept contiguous behind a
// four-byte length; a line that does not fit before the end of the block
// starts again at its beginning.
//
// A reader takes all lines queued so far at once (Take), reads them
// (ForEachLine) and gives their room back (Release). Lines pushed meanwhile
// go into the free room only, never over taken ones, so the bytes of a
// taken batch stay as they are until it is released.
//
// Threading: not synchronised. The owner calls Push, Take, Release and the
// accessors under its lock; ForEachLine on a taken batch may run without
// it, on the one thread that took the batch.
#ifndef DIAGNOSTICS_LOG_LINE_RING_H_
#define DIAGNOSTICS_LOG_LINE_RING_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class LogLineRing {
 public:
  // What one Take handed out.
  struct Batch {
    uint64_t begin = 0;
    uint64_t end = 0;
    size_t lines = 0;
  };

  // |capacity| bytes, lengths and padding included.
  explicit LogLineRing(size_t capacity);
  LogLineRing(const LogLineRing&) = delete;
  LogLineRing& operator=(const LogLineRing&) = delete;
  ~LogLineRing();

  // False when |line| does not fit in the free room (then nothing changes).
  bool Push(std::string_view line);
  // The lines pushed since the last Take. At most one batch is out at a
  // time: release it before taking the next.
  Batch Take();
  void Release(const Batch& batch);
  // Calls |visit| with each line of |batch|, oldest first.
  void ForEachLine(const Batch& batch,
                   const std::function<void(std::string_view)>& visit) const;
  // Frees the block; the ring is empty and usable again afterwards.
  void Clear();

  // Lines pushed and not taken yet.
  size_t untaken_lines() const { return untaken_lines_; }
  size_t capacity() const { return capacity_; }

 private:
  static constexpr size_t kLengthSize = sizeof(uint32_t);
  // A length that means "the rest of the block is unused".
  static constexpr uint32_t kWrapMark = 0xFFFFFFFFu;

  size_t Offset(uint64_t position) const { return position % capacity_; }

  const size_t capacity_;
  std::unique_ptr<char[]> bytes_;
  // Positions count bytes from the first push on; their offset in the block
  // is the position modulo the capacity. head <= taken_end <= tail.
  uint64_t head_ = 0;
  uint64_t taken_end_ = 0;
  uint64_t tail_ = 0;
  size_t untaken_lines_ = 0;
};

#endif  // DIAGNOSTICS_LOG_LINE_RING_H_
