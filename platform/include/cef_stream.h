// Byte streams over files and memory.
//
// Threading: one stream object is used by one thread at a time.
#ifndef PLATFORM_INCLUDE_CEF_STREAM_H_
#define PLATFORM_INCLUDE_CEF_STREAM_H_

#include <cstddef>
#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

// |whence| of Seek: SEEK_SET, SEEK_CUR or SEEK_END from <cstdio>.
class CefStreamReader : public virtual CefBaseRefCounted {
 public:
  // Null when the file cannot be opened for reading.
  static CefRefPtr<CefStreamReader> CreateForFile(const CefString& file_name);
  // Reads from a private copy of |size| bytes at |data|.
  static CefRefPtr<CefStreamReader> CreateForData(const void* data,
                                                  size_t size);

  // Reads up to |n| items of |size| bytes; returns the number of whole items.
  virtual size_t Read(void* ptr, size_t size, size_t n) = 0;
  // 0 on success, non-zero on failure.
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  // Non-zero at end of stream.
  virtual int Eof() = 0;
  virtual bool MayBlock() = 0;
};

class CefStreamWriter : public virtual CefBaseRefCounted {
 public:
  // Creates or truncates the file; null when that fails.
  static CefRefPtr<CefStreamWriter> CreateForFile(const CefString& file_name);

  // Writes |n| items of |size| bytes; returns the number of whole items.
  virtual size_t Write(const void* ptr, size_t size, size_t n) = 0;
  virtual int Seek(int64_t offset, int whence) = 0;
  virtual int64_t Tell() = 0;
  // 0 on success.
  virtual int Flush() = 0;
  virtual bool MayBlock() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_STREAM_H_
