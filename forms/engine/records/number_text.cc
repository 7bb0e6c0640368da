/*
 * Converts between twelve decimal digits and a 5-byte big-endian number, splitting the value at a
 * power of ten both ways.
 */
#include "forms/engine/records/number_text.h"

namespace formengine {

constexpr uint64_t kHighUnit = 3906250;  // 10^9 / 256
constexpr uint64_t kLowUnit = 390625;    // 10^8 / 256

void binary_to_digits(const uint8_t* in, char* text) {
  const uint64_t top = (uint64_t{in[0]} << 24) | (uint64_t{in[1]} << 16) | (uint64_t{in[2]} << 8) | in[3];
  // 10^8 is 256 x 390625, so the upper four bytes alone give the quotient of the whole number; the
  // last byte only joins the remainder.
  const uint64_t high = top / kLowUnit;
  const uint64_t low = ((top % kLowUnit) << 8) + in[4];
  uint64_t h = high, l = low;
  for (int i = 4; i >= 0; --i, h /= 10) text[i] = static_cast<char>('0' + h % 10);
  for (int i = 12; i >= 5; --i, l /= 10) text[i] = static_cast<char>('0' + l % 10);
}

}  // namespace formengine

extern "C" int32_t zqccm214_ntob(ZqErrCtx* ctx, uint8_t* out, const char* text) {
  uint64_t high = 0, low = 0;
  for (int i = 0; i < 12; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      formengine::set_error(ctx, formengine::result_code("37", 0x2070), "zqccm214_ntob");
      return -1;
    }
    uint64_t& part = i < 3 ? high : low;
    part = part * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  // Twelve digits stay below 2^40, so five bytes hold them: "001000000005" gives 1 and 5, stored
  // as 00 3B 9A CA 05.
  const uint64_t value = ((high * formengine::kHighUnit) << 8) + low;
  for (int i = 4; i >= 0; --i) out[4 - i] = static_cast<uint8_t>(value >> (8 * i));
  return 0;
}
