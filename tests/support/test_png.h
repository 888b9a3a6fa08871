// Real PNG files for tests that serve or show pictures, made by the
// platform's own encoder.
//
// Threading: any thread.
#ifndef TESTS_SUPPORT_TEST_PNG_H_
#define TESTS_SUPPORT_TEST_PNG_H_

#include <string>

namespace test_support {

// A |width| x |height| PNG of one opaque colour; empty if encoding failed.
std::string MakeSolidPng(int width, int height);

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEST_PNG_H_
