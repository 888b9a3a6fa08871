// Whole numbers as text in another base, for the update reports' time
// stamps.
//
// Threading: any thread.
#ifndef UPDATER_RADIX_H_
#define UPDATER_RADIX_H_

#include <string>

// The digits of |value| in base |radix| (2 to 36) from
// "0123456789abcdefghijklmnopqrstuvwxyz", most significant first; empty for
// a value of 0 or less, or a base outside that range.
std::string converIntRadix(long long value, int radix);

#endif  // UPDATER_RADIX_H_
