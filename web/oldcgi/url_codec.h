// The byte rules of the URL coding, apart from the programs that trace
// them: the decoder reads at most `input_size` bytes up to the first space
// or X"00" and writes at most that many; the encoder writes no more than
// `room` bytes, ending at the last whole form that fits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace oldcgi {

size_t url_decode(const char* input, size_t input_size, char* plain);
size_t url_encode(const char* plain, size_t length, char* encoded, size_t room);

// The length of a query string in its space-padded field of `width` bytes
// (the halving search of WBSUB_CGI_INIT): positions past the field count as
// data and are never read. When the data fills the field, `cut` is called
// with the position it is cut at and X"00" is put there.
template <typename Cut>
int32_t query_length(char* d, int32_t width, Cut&& cut) {
  auto blank = [&](int32_t p) { return p <= width && (d[p - 1] == ' ' || d[p - 1] == '\0'); };
  int32_t step = 256;
  int32_t p = 256;
  do {
    if (blank(p)) {
      step /= 2;
      p -= step;
    } else if (p > width) {
      p = width - 1;
      cut(p);
      d[p - 1] = '\0';
      step = 1;
    } else if (step > 1) {
      p += step;
    }
  } while (step > 1);
  if (blank(p)) p -= 1;
  return p;
}

}  // namespace oldcgi
