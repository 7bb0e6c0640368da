// Two small arithmetic operations of the forms print engine.
#include <cmath>

#include "forms/platform/api_locks.h"
#include "forms/platform/text_services.h"

// A pair with one zero member is divided by the other member (the greatest
// common divisor of n and 0 is n); (0, 0) stays as it is and gives 0.
PRINTPLATFORM_API uint32_t ExZqNumReduce(uint32_t* pair) {
  uint32_t larger = pair[0] > pair[1] ? pair[0] : pair[1];
  uint32_t smaller = pair[0] > pair[1] ? pair[1] : pair[0];
  while (smaller != 0) {
    const uint32_t rest = larger % smaller;
    larger = smaller;
    smaller = rest;
  }
  if (larger == 0) return 0;
  pair[0] /= larger;
  pair[1] /= larger;
  return larger;
}

// The last `length` decimal digits of the value's integer part, right
// aligned with leading zeros, no terminator. A negative value gives the
// digits of its absolute value.
PRINTPLATFORM_API int32_t ExZqNumDoubleToStr(char* target, double value, uint16_t length) {
  printplatform::ApiLockGuard hold;
  double rest = std::isfinite(value) ? std::fabs(value) : 0.0;
  for (int position = length - 1; position >= 0; --position) {
    const int digit = static_cast<int>(std::fmod(rest, 10.0));
    target[position] = static_cast<char>('0' + digit);
    rest /= 10.0;
  }
  return length;
}
