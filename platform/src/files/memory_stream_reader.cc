/*
 * Serves reads from bytes held in memory. The constructor fills the buffer once; Read() and Seek()
 * then move one shared offset, which Tell() and Eof() report on.
 */
#include "src/files/memory_stream_reader.h"

#include <cstdio>
#include <cstring>

CefRefPtr<CefStreamReader> CefStreamReader::CreateForData(const void* data,
                                                          size_t size) {
  // A null pointer is accepted with size 0 and gives an empty stream that is at its end from the
  // start.
  if (!data && size > 0)
    return nullptr;
  return new MemoryStreamReader(data, size);
}

MemoryStreamReader::MemoryStreamReader(const void* data, size_t size) {
  if (size > 0) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    data_.assign(bytes, bytes + size);
  }
}

size_t MemoryStreamReader::Read(void* ptr, size_t size, size_t n) {
  if (!ptr || size == 0 || n == 0)
    return 0;
  // Dividing instead of multiplying keeps size * n from overflowing.
  const size_t whole_items = (data_.size() - offset_) / size;
  // Hands out whole items only: with 10 bytes left and size 4, at most 2 items (8 bytes) are
  // copied.
  const size_t items = n < whole_items ? n : whole_items;
  if (items == 0)
    return 0;
  memcpy(ptr, data_.data() + offset_, items * size);
  offset_ += items * size;
  return items;
}

int MemoryStreamReader::Seek(int64_t offset, int whence) {
  int64_t base = 0;
  switch (whence) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(offset_);
      break;
    case SEEK_END:
      base = static_cast<int64_t>(data_.size());
      break;
    default:
      return 1;
  }
  // Checked against the room on either side of |base| so that base + offset
  // cannot overflow.
  const auto size = static_cast<int64_t>(data_.size());
  // With 10 bytes of data and the position at 4, SEEK_CUR accepts offsets from -4 to 6; 6 lands on
  // the end.
  if (offset < -base || offset > size - base)
    return 1;
  offset_ = static_cast<size_t>(base + offset);
  return 0;
}

int64_t MemoryStreamReader::Tell() {
  return static_cast<int64_t>(offset_);
}

int MemoryStreamReader::Eof() {
  return offset_ >= data_.size() ? 1 : 0;
}
