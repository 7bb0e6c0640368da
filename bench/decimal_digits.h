// Keys written in decimal digit by digit, as a MOVE of a binary item to a
// PIC 9(n) item gives them: the benchmarks' loops format a key per record,
// and snprintf took about 850 instructions a key, more than a short request.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench_digits {

// `value` in decimal with leading zeros in the `digits` bytes at `text`
// (its lowest digits when it has more).
inline void put_digits(char* text, size_t digits, uint64_t value) {
  for (size_t d = digits; d-- > 0; value /= 10) text[d] = static_cast<char>('0' + value % 10);
}

}  // namespace bench_digits
