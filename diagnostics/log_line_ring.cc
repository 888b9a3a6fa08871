#include "diagnostics/log_line_ring.h"

#include <cstring>

LogLineRing::LogLineRing(size_t capacity) : capacity_(capacity) {}

LogLineRing::~LogLineRing() = default;

bool LogLineRing::Push(std::string_view line) {
  const uint64_t needed = kLengthSize + line.size();
  if (line.size() >= kWrapMark || needed > capacity_)
    return false;
  if (head_ == tail_) {
    // Empty: start again at the beginning of the block, so that any line
    // that fits the block fits now.
    const uint64_t start = (tail_ + capacity_ - 1) / capacity_ * capacity_;
    head_ = taken_end_ = tail_ = start;
  }
  const size_t offset = Offset(tail_);
  const size_t room_to_end = capacity_ - offset;
  // A line that does not fit before the end starts at the beginning.
  const uint64_t skipped = needed > room_to_end ? room_to_end : 0;
  const uint64_t used = tail_ - head_;
  if (used + skipped + needed > capacity_)
    return false;
  if (!bytes_)
    bytes_ = std::make_unique<char[]>(capacity_);
  if (skipped >= kLengthSize)
    memcpy(bytes_.get() + offset, &kWrapMark, kLengthSize);
  tail_ += skipped;
  char* at = bytes_.get() + Offset(tail_);
  const auto length = static_cast<uint32_t>(line.size());
  memcpy(at, &length, kLengthSize);
  memcpy(at + kLengthSize, line.data(), line.size());
  tail_ += needed;
  ++untaken_lines_;
  return true;
}

LogLineRing::Batch LogLineRing::Take() {
  Batch batch{taken_end_, tail_, untaken_lines_};
  taken_end_ = tail_;
  untaken_lines_ = 0;
  return batch;
}

void LogLineRing::Release(const Batch& batch) {
  // An empty batch may be older than a restart at the block's beginning.
  if (batch.end > head_)
    head_ = batch.end;
}

void LogLineRing::ForEachLine(
    const Batch& batch,
    const std::function<void(std::string_view)>& visit) const {
  uint64_t position = batch.begin;
  while (position < batch.end) {
    const size_t offset = Offset(position);
    const size_t room_to_end = capacity_ - offset;
    uint32_t length = kWrapMark;
    if (room_to_end >= kLengthSize)
      memcpy(&length, bytes_.get() + offset, kLengthSize);
    if (length == kWrapMark) {
      position += room_to_end;
      continue;
    }
    visit(std::string_view(bytes_.get() + offset + kLengthSize, length));
    position += kLengthSize + length;
  }
}

void LogLineRing::Clear() {
  bytes_.reset();
  head_ = taken_end_ = tail_ = 0;
  untaken_lines_ = 0;
}
