// The two MaxiCode message builders: the standard symbol (modes 4 and 5)
// and the structured carrier message (modes 2 and 3).
#include <cstring>

#include "forms/barcode/maxicode/maxicode_message.h"

namespace barsymbols {
namespace {

// Turns the caller's bytes into ten primary and 68 or 84 secondary data codewords, then adds error
// correction to reach 144. EncodeMaxiMessage picks the builder. The standard one lets the text
// start in the primary block, right after the mode codeword; the carrier one parses postal code,
// country and service into that block and encodes the remaining bytes as secondary text. In both,
// `count` and `set` pass from EncodeMaxiText to pad, and finish runs last, since the check
// codewords cover the padding too.
constexpr uint8_t kHeader[7] = {'[', ')', '>', 0x1E, '0', '1', 0x1D};
constexpr uint8_t kGs = 0x1D;
constexpr int32_t kPrimaryData = 10, kPrimaryCheck = 10;

bool digit(uint8_t b) { return b >= '0' && b <= '9'; }

bool has_header(const uint8_t* data, size_t length) {
  return length >= 7 && std::memcmp(data, kHeader, 7) == 0;
}

// Fills data positions count..end with PAD of the current set; sets C and
// D have none, so a Latch A goes first.
void pad(uint8_t* data, int32_t count, int32_t end, int32_t set) {
  // A message that already fills its capacity gets no latch, so nothing is written at `end`.
  if ((set == kMaxiSetC || set == kMaxiSetD) && count < end) {
    data[count++] = 58;
    set = kMaxiSetA;
  }
  uint8_t code = set == kMaxiSetE ? 28 : 33;
  while (count < end) data[count++] = code;
}

// Lays the data codewords (10 primary, then `secondary` more) out with
// their error correction.
void finish(const uint8_t* data, int32_t secondary, MaxiMessage& m) {
  std::memcpy(m.codewords, data, kPrimaryData);
  MaxiReedSolomon(m.codewords, kPrimaryData, m.codewords + kPrimaryData, kPrimaryCheck, 1);
  uint8_t* second = m.codewords + kPrimaryData + kPrimaryCheck;
  std::memcpy(second, data + kPrimaryData, size_t(secondary));
  // Check codewords for each half: (144 - 20 - 84) / 2 = 20, or (144 - 20 - 68) / 2 = 28.
  int32_t check = (kMaxiCodewords - kPrimaryData - kPrimaryCheck - secondary) / 2;
  // The halves are the even and odd positions of the secondary data, which must already be copied
  // because MaxiReedSolomon reads it from there.
  for (int32_t half = 0; half < 2; ++half)
    MaxiReedSolomon(second + half, secondary / 2, second + secondary + half, check, 2);
  m.count = kMaxiCodewords;
}

// Reads up to `most` digits ending at a GS (skipped) or the data's end;
// false on anything else.
bool read_digits(const uint8_t* data, size_t length, size_t& at, uint8_t* out, int32_t& n) {
  n = 0;
  while (at < length && data[at] != kGs) {
    // `out` holds four digits, so a fifth fails here; a four-digit 1024 passes and is refused by
    // the range test in read_fields.
    if (!digit(data[at]) || n == 4) return false;
    out[n++] = data[at++];
  }
  // Running out of data is no failure: a missing field has no digits and counts as 0.
  if (at < length) ++at;
  return true;
}

int32_t value_of(const uint8_t* digits, int32_t n) {
  int32_t v = 0;
  for (int32_t i = 0; i < n; ++i) v = v * 10 + (digits[i] - '0');
  return v;
}

// The carrier fields from `data[at]` on; false when they are unusable.
bool read_fields(const uint8_t* data, size_t length, size_t& at, CarrierFields& f) {
  size_t start = at;
  bool letters = false;
  while (at < length && data[at] != kGs) {
    uint8_t b = data[at++];
    if (digit(b)) continue;
    if ((b >= 'A' && b <= 'Z') || b == ' ' || b == ':' || (b >= 0x22 && b <= 0x2F))
      letters = true;
    else
      return false;
  }
  size_t n = at - start;
  if (at < length) ++at;
  f.mode = letters ? 3 : 2;
  // Longer postal codes are cut, not refused: "1234567890" keeps nine digits, "ABC 123" becomes
  // "ABC 12".
  f.postal_length = int32_t(n < size_t(letters ? 6 : 9) ? n : (letters ? 6 : 9));
  std::memcpy(f.postal, data + start, size_t(f.postal_length));
  if (!read_digits(data, length, at, f.country, f.country_digits)) return false;
  if (!read_digits(data, length, at, f.service, f.service_digits)) return false;
  return value_of(f.country, f.country_digits) < 1024 &&
         value_of(f.service, f.service_digits) < 1024;
}

}  // namespace

void PackCarrierPrimary(const CarrierFields& f, uint8_t* primary) {
  uint64_t p = 0;
  if (f.mode == 2) {
    uint64_t value = 0;
    for (int32_t i = 0; i < f.postal_length; ++i) value = value * 10 + uint64_t(f.postal[i] - '0');
    // Nine digits stay below 2^30, so the length sits clear of the value in bits 30 to 33.
    p = (uint64_t(f.postal_length) << 30) | value;
  } else {
    for (int32_t i = 0; i < 6; ++i) {
      int32_t set;
      int32_t cw = MaxiCodeword(kMaxiSetA, i < f.postal_length ? f.postal[i] : ' ', set);
      p = (p << 6) | uint64_t(cw & 63);
    }
  }
  uint32_t c = uint32_t(value_of(f.country, f.country_digits)) & 1023;
  uint32_t s = uint32_t(value_of(f.service, f.service_digits)) & 1023;
  // The 36 bits of `p` go out lowest first: two beside the mode, thirty in codewords 1 to 5, four
  // in codeword 6. Country 840 then splits into 0, 18 and 3, and service 1 adds 1 << 2, so
  // codewords 7 and 8 are 18 and 7.
  primary[0] = uint8_t(((p & 3) << 4) | uint64_t(f.mode));
  for (int32_t i = 1; i <= 5; ++i) primary[i] = uint8_t((p >> (2 + 6 * (i - 1))) & 63);
  primary[6] = uint8_t(((p >> 32) & 15) | ((c & 3) << 4));
  primary[7] = uint8_t((c >> 2) & 63);
  primary[8] = uint8_t(((c >> 8) & 3) | ((s & 15) << 2));
  primary[9] = uint8_t((s >> 4) & 63);
}

uint16_t BuildStandardMessage(const uint8_t* data, size_t length, int32_t program_mode,
                              MaxiMessage& message) {
  int32_t secondary = program_mode == 1 ? 68 : 84;
  uint8_t codewords[kPrimaryData + 84];
  int32_t count = 0, set = kMaxiSetA;
  codewords[count++] = uint8_t(program_mode == 1 ? 5 : 4);
  if (uint16_t e = EncodeMaxiText(data, length, codewords, kPrimaryData + secondary, count, set))
    return e;
  pad(codewords, count, kPrimaryData + secondary, set);
  finish(codewords, secondary, message);
  return 0;
}

uint16_t BuildCarrierMessage(const uint8_t* data, size_t length, MaxiMessage& message) {
  CarrierFields f{};
  f.mode = 2;
  size_t at = 0;
  bool usable = false;
  if (has_header(data, length)) {
    if (length >= 9 && digit(data[7]) && digit(data[8])) {
      std::memcpy(f.header, data, 9);
      f.has_header = true;
      at = 9;
      usable = read_fields(data, length, at, f);
    }
  } else {
    usable = read_fields(data, length, at, f);
  }
  if (!usable) {
    // Drops half-read fields and the saved header together, so the whole input, header included,
    // is encoded once as secondary text behind a primary block with empty fields.
    f = CarrierFields{};
    f.mode = 2;
    at = 0;
  }
  size_t rest = length - at, header = f.has_header ? 9 : 0;
  // Bounds the copy into `bytes`. Nine digits pack into six codewords, so 84 hold at most 126
  // characters; other text may still overflow in EncodeMaxiText.
  if (header + rest > 126) return 17;
  uint8_t codewords[kPrimaryData + 84];
  PackCarrierPrimary(f, codewords);
  uint8_t bytes[126];
  std::memcpy(bytes, f.header, header);
  if (rest > 0) std::memcpy(bytes + header, data + at, rest);
  int32_t count = kPrimaryData, set = kMaxiSetA;
  if (uint16_t e = EncodeMaxiText(bytes, header + rest, codewords, kPrimaryData + 84, count, set))
    return e;
  pad(codewords, count, kPrimaryData + 84, set);
  finish(codewords, 84, message);
  return 0;
}

uint16_t EncodeMaxiMessage(int32_t& mode, const uint8_t* data, size_t length,
                           MaxiMessage& message) {
  // Overrides the caller's mode before the choice below, and the caller sees the change.
  if (has_header(data, length)) mode = 2;
  return mode == 2 ? BuildCarrierMessage(data, length, message)
                   : BuildStandardMessage(data, length, mode, message);
}

}  // namespace barsymbols
