/*
 * Divides repeatedly, collecting the lowest digit first, then reverses: 71 in base 36 gives "z1",
 * then "1z".
 */
#include "updater/radix.h"

#include <algorithm>

std::string converIntRadix(long long value, int radix) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string digits;
  if (radix < 2 || radix > 36)
    return digits;
  while (value > 0) {
    digits += kDigits[value % radix];
    value /= radix;
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}
