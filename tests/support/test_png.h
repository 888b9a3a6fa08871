// Real PNG files for tests that serve or show pictures, made by the
// platform's own encoder, and a decoder independent of it for tests that
// check pictures.
//
// Threading: any thread.
#ifndef TESTS_SUPPORT_TEST_PNG_H_
#define TESTS_SUPPORT_TEST_PNG_H_

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

// A |width| x |height| PNG of one opaque colour; empty if encoding failed.
std::string MakeSolidPng(int width, int height);

struct DecodedPng {
  bool ok = false;
  bool has_alpha = false;
  int width = 0;
  int height = 0;
  // Straight RGBA, rows top to bottom.
  std::vector<unsigned char> rgba;

  // The RGBA bytes of the pixel at |x|, |y| (empty when outside).
  std::vector<unsigned char> Pixel(int x, int y) const;
};

// Decodes PNG bytes with libpng itself; |ok| false when they are no PNG.
DecodedPng DecodePng(const void* data, size_t size);

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEST_PNG_H_
