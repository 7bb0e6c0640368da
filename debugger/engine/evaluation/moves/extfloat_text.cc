/*
 * Converts decimal text with a mantissa and a power-of-ten exponent to and from digits, integers
 * and floats. Inward, mov_normalise_eftext pads a stored value to a fixed layout and read parses
 * it; fixed and binary results then share place, which truncates into a digit window, while the
 * float result scales the digits itself. Outward, mov_float_to_eftext reduces a double to decimal
 * digits and mov_write_eftext rounds them and lays out the text. The session's EBCDIC switch is
 * consulted at each step, so it must not change between normalising a text and reading it.
 */
#include "debugger/engine/evaluation/moves/extfloat_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine {
namespace {

constexpr int kMostDigits = 16;

bool ebcdic() { return ses_operand().ebcdic_switch != 0; }

// Covers just the signs, points and digits a text can hold; other bytes pass through unchanged.
// The EBCDIC letter E is not mapped, which is why read plants 'E' itself.
uint8_t to_ascii(uint8_t c) {
  switch (c) {
    case 0x40: return ' ';
    case 0x4E: return '+';
    case 0x60: return '-';
    case 0x4B: return '.';
    case 0x6B: return ',';
    default: return c >= 0xF0 && c <= 0xF9 ? static_cast<uint8_t>('0' + (c - 0xF0)) : c;
  }
}
uint8_t from_ascii(uint8_t c) {
  switch (c) {
    case ' ': return 0x40;
    case '+': return 0x4E;
    case '-': return 0x60;
    case '.': return 0x4B;
    case ',': return 0x6B;
    case 'E': return 0xC5;
    default: return c >= '0' && c <= '9' ? static_cast<uint8_t>(0xF0 + (c - '0')) : c;
  }
}
// A space counts as a sign and reads as plus, since read tests for '-' alone.
bool is_sign(uint8_t c) { return ebcdic() ? c == 0x40 || c == 0x4E || c == 0x60 : c == ' ' || c == '+' || c == '-'; }
// Any byte reads as a digit: its low half, past 9 cut to 9.
int digit_of(uint8_t c) { return c >= '0' && c <= '9' ? c - '0' : std::min(c & 0x0F, 9); }

// The text read: sign, collected mantissa digits (at most 16), exponent.
struct reading {
  bool negative;
  uint8_t digits[kMostDigits];
  int count;     // collected
  int zeros;     // leading zeros among them
  int exponent;  // e
  int integer;   // i, the mantissa's integer digits
  int scale;
};
// Relies on the normalised layout of m + 5 characters: sign at 0, mantissa at 1 to m, "E" at m +
// 1, exponent sign at m + 2 and its digits at m + 3 and m + 4. A shorter text would be indexed
// past its end.
reading read(const eftext& source) {
  std::string t = source.text;
  if (ebcdic()) {
    for (char& c : t) c = static_cast<char>(to_ascii(static_cast<uint8_t>(c)));
    t[source.mantissa + 1] = 'E';
  }
  reading r{};
  r.negative = t[0] == '-';
  r.scale = source.scale;
  for (int at = 1; at <= source.mantissa; ++at) {
    const auto c = static_cast<uint8_t>(t[at]);
    if (c == '.' || c == ',') continue;
    // Digits after the sixteenth are dropped without rounding. Leading zeros use up places among
    // the sixteen too.
    if (r.count < kMostDigits) r.digits[r.count++] = static_cast<uint8_t>(digit_of(c));
  }
  while (r.zeros < r.count && r.digits[r.zeros] == 0) ++r.zeros;
  const int m = source.mantissa;
  r.exponent = 10 * digit_of(static_cast<uint8_t>(t[m + 3])) + digit_of(static_cast<uint8_t>(t[m + 4]));
  if (t[m + 2] == '-') r.exponent = -r.exponent;
  const bool point = std::any_of(t.begin() + 1, t.begin() + 1 + m, [](char c) { return c == '.' || c == ','; });
  // Derived from the length and not from where the point stands: "12.34" has m = 5 and scale 2, so
  // 5 - 2 - 1 = 2 integer digits.
  r.integer = m - source.scale - (point ? 1 : 0);
  return r;
}

// The window of `window` digits holding the value times 10^scale.
int place(const reading& r, int digits, int scale, int window, uint8_t* out, bool* nines) {
  std::memset(out, 0, static_cast<size_t>(window));
  *nines = false;
  // A zero mantissa is zero whatever its exponent, so it can't overflow.
  if (r.zeros == r.count) return 0;
  const int significant = r.count - r.zeros;
  // Integer digits of the value itself, counted from its first nonzero digit; zero or negative for
  // fractions with no integer part. 12.34E+01 gives 2 + 1 - 0 = 3, and 0.00123E+00 gives 1 + 0 - 3
  // = -2.
  int integer = r.integer + r.exponent - r.zeros;
  int status = 0;
  // Up to 18 integer digits an overflow still places the low-order digits, so the caller gets a
  // truncated value along with the status. Beyond that the digits are abandoned for nines.
  if (integer > digits - scale) {
    status = kEfOverflow;
    if (integer > 18) {
      *nines = true;
      return status;
    }
  }
  // The first significant digit would land at or past the window's end, so the zeros already there
  // are the result.
  if (integer <= -scale) return status;
  int first = r.zeros;
  // Leading digits that fall left of the window are skipped, and the rest start at its first
  // place.
  if (integer > window - scale) {
    const int drop = integer - (window - scale);
    if (drop >= significant) return status;
    first += drop;
    integer = window - scale;
  }
  // 12.34E+01 at scale 2 in a window of 18 starts at 18 - 2 - 3 = 13 and leaves ...12340, read as
  // 123.40. Digits past the window are cut, not rounded.
  for (int at = first, to = window - scale - integer; at < r.count && to < window; ++at, ++to)
    if (to >= 0) out[to] = r.digits[at];
  return status;
}

}  // namespace

// Signs may be absent from the stored bytes, and the exponent may have one digit. With m = 3,
// "123E5" becomes " 123E 05": each missing sign turns into a space and the byte found there is
// kept for the next field.
eftext mov_normalise_eftext(const value_digits* value) {
  const uint8_t* stored = reinterpret_cast<const uint8_t*>(value) + sizeof(value_digits);
  const uint32_t length = value->length;
  const int m = value->mantissa_digits + ((value->form_flags & 0x04) != 0 ? 1 : 0);
  const char zero = static_cast<char>(ebcdic() ? 0xF0 : '0');
  const char space = static_cast<char>(ebcdic() ? 0x40 : ' ');
  eftext made{std::string(static_cast<size_t>(m) + 5, zero), m, static_cast<int16_t>(value->scale)};
  uint32_t at = 0;
  made.text[0] = at < length && is_sign(stored[at]) ? static_cast<char>(stored[at++]) : space;
  // The mantissa and "E" as they stand (a stored text cut short keeps zeros).
  for (int k = 1; k <= m + 1; ++k)
    if (at < length) made.text[static_cast<size_t>(k)] = static_cast<char>(stored[at++]);
  made.text[static_cast<size_t>(m) + 2] = at < length && is_sign(stored[at]) ? static_cast<char>(stored[at++]) : space;
  // Two bytes left are tens and units. Otherwise the first byte left is the units digit and the
  // tens keep their zero.
  if (length - std::min(at, length) == 2) {
    made.text[static_cast<size_t>(m) + 3] = static_cast<char>(stored[at]);
    made.text[static_cast<size_t>(m) + 4] = static_cast<char>(stored[at + 1]);
  } else if (at < length) {
    made.text[static_cast<size_t>(m) + 4] = static_cast<char>(stored[at]);
  }
  return made;
}

int mov_eftext_to_fixed(const eftext& text, int digits, int scale, int window, uint8_t* out, bool* negative) {
  const reading r = read(text);
  // Sized for the larger window of 19; digits must not exceed window, or the copy below would
  // start before the array.
  uint8_t placed[19];
  bool nines = false;
  const int status = place(r, digits, scale, window, placed, &nines);
  // Tracks whether a nonzero digit survived, so that a negative value truncated to zero comes out
  // positive: -0.001 at scale 2 is plain 0.
  bool any = false;
  for (int k = 0; k < digits; ++k) {
    out[k] = nines ? 9 : placed[window - digits + k];
    any = any || out[k] != 0;
  }
  *negative = r.negative && any;
  return status;
}

int mov_eftext_to_binary(const eftext& text, int digits, int scale, int64_t* value) {
  const reading r = read(text);
  uint8_t placed[18];
  bool nines = false;
  // The status is judged against digits, but the number keeps all 18 window places: 123456 for a
  // four-digit, scale 0 target returns kEfOverflow with the value 123456.
  const int status = place(r, digits, scale, 18, placed, &nines);
  uint64_t magnitude = 0;
  if (nines) {
    // Nineteen nines fit the unsigned accumulator; twenty would wrap it.
    for (int k = 0; k < std::min(digits, 19); ++k) magnitude = magnitude * 10 + 9;
  } else {
    for (uint8_t d : placed) magnitude = magnitude * 10 + d;
  }
  *value = static_cast<int64_t>(r.negative ? ~magnitude + 1 : magnitude);
  return status;
}

// The digits are copied with their leading zeros, while the exponent counts from the first nonzero
// one. "0012E+03" at scale 0 gives 0,0,1,2, count 4 and exponent 3 + 4 - 2 = 5, the length of
// 12000.
void mov_eftext_digits(const eftext& text, uint8_t digits[16], int* count, int* exponent, bool* negative) {
  const reading r = read(text);
  std::memcpy(digits, r.digits, static_cast<size_t>(r.count));
  *count = r.count;
  *exponent = r.exponent + r.integer - r.zeros;
  *negative = r.negative;
}

double mov_eftext_to_float(const eftext& text, int size) {
  const reading r = read(text);
  if (r.zeros == r.count) return 0.0;
  // The power that goes with the digits read as 0.ddd, the form both range checks compare in.
  // 3.5E+38 has scale 1 and two digits, so 38 - 1 + 2 = 39.
  const int exponent = r.exponent - r.scale + r.count - r.zeros;
  std::string significant;
  for (int k = r.zeros; k < r.count; ++k) significant.push_back(static_cast<char>('0' + r.digits[k]));
  // Over its own length: equal leading digits followed by more compare higher.
  auto compare = [&](const char* limit) {
    const size_t n = std::strlen(limit);
    const int c = significant.compare(0, std::min(n, significant.size()), limit, std::min(n, significant.size()));
    if (c != 0) return c;
    return significant.size() > n ? 1 : significant.size() < n ? -1 : 0;
  };
  const double largest = size == 4 ? 3.4028234663852886e38 : 1.7976931348623157e308;
  // Magnitudes below the smallest normal number of the type become a positive zero, so no
  // subnormal is produced and the sign is lost.
  const bool low = size == 4 ? exponent < -37 || (exponent == -37 && compare("1175494351") < 0)
                             : exponent < -307 || (exponent == -307 && compare("2225073858507201") < 0);
  // For 3.5E+38 as a 4-byte float the exponent is 39 and "35" compares above "3402823466", so the
  // largest float is returned with the text's sign.
  const bool high = size == 4 ? exponent >= 40 || (exponent == 39 && compare("3402823466") > 0)
                              : exponent >= 310 || (exponent == 309 && compare("1797693134862315") > 0);
  if (low) return 0.0;
  if (high) return r.negative ? -largest : largest;
  static const double units[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  static const double tens[] = {1e0, 1e10, 1e20, 1e30, 1e40, 1e50, 1e60, 1e70, 1e80, 1e90};
  static const double hundreds[] = {1e0, 1e100, 1e200, 1e300};
  static const double places[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  double number = 0.0;
  const int n = r.count - r.zeros;
  for (int k = 0; k < n; ++k) number += r.digits[r.zeros + k] * places[n - 1 - k];
  if (r.negative) number = -number;
  const int k = r.exponent - r.scale;
  const int magnitude = k < 0 ? -k : k;
  // Splits the power by its decimal digits: 123 becomes 1e3, 1e20 and 1e100, applied one after
  // another. Negative powers divide by the same factors.
  const double factors[] = {units[magnitude % 10], tens[(magnitude / 10) % 10], hundreds[std::min(magnitude / 100, 3)]};
  for (double f : factors) {
    if (f == 1e0) continue;
    number = k > 0 ? number * f : number / f;
  }
  // Clamped first because converting a double outside the float range is undefined.
  if (size == 4) return static_cast<float>(std::clamp(number, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
  return number;
}

// Left-aligns the digits in the mantissa and writes the exponent as given, so the caller must
// already have allowed for the integer digits of the picture.
std::string mov_write_eftext(const uint8_t* significant, int count, int exponent, bool negative,
                             const ef_picture& picture, int* written) {
  const int m = std::max(picture.mantissa, 1);
  const int s = std::clamp(picture.scale, 0, m);
  const int t = std::max(m - s - (picture.point ? 1 : 0), 0);
  std::string out(static_cast<size_t>(m) + 5, '0');
  out[static_cast<size_t>(m) + 1] = 'E';
  const char point = picture.comma ? ',' : '.';
  const char plus = picture.plus_space ? ' ' : '+';
  const char exponent_plus = picture.exponent_space ? ' ' : '+';
  // *written is left untouched here, so a caller must initialise it if it may pass no digits.
  if (count == 0) {
    out[0] = plus;
    if (picture.point && t + 1 <= m) out[static_cast<size_t>(t) + 1] = point;
    out[static_cast<size_t>(m) + 2] = exponent_plus;
  } else {
    out[0] = negative ? '-' : plus;
    // The cap keeps the copy, shifted by one for the carry place, inside the 40-byte array.
    const int kept = std::min({count, t + s, 38});
    uint8_t digits[40] = {};
    std::memcpy(digits + 1, significant, static_cast<size_t>(std::min(kept, 39)));
    int first = 1;
    // Half up on the magnitude, decided by the first digit that doesn't fit. With one integer and
    // one fraction digit, 9,9,6 with exponent 2 carries out of the front and becomes 1.0E+03.
    if (count > t + s && significant[t + s] > 4) {
      int at = kept;
      while (at >= 1 && digits[at] == 9) digits[at--] = 0;
      if (at >= 1) {
        ++digits[at];
      } else {
        digits[0] = 1;  // the carry out of the first digit
        first = 0;
        ++exponent;
      }
    }
    int position = 1;
    for (int k = 0; k < kept; ++k) {
      if (picture.point && position == t + 1) out[static_cast<size_t>(position++)] = point;
      out[static_cast<size_t>(position++)] = static_cast<char>('0' + digits[first + k]);
    }
    // The loop sets the point only if a digit follows it; with few digits it must be placed here.
    if (picture.point && t + 1 <= m) out[static_cast<size_t>(t) + 1] = point;
    if (written != nullptr) *written = exponent;
    // Two places can show 99 at most; the real exponent goes out through *written, by which the
    // caller detects the excess.
    const int shown = std::min(exponent < 0 ? -exponent : exponent, 99);
    out[static_cast<size_t>(m) + 2] = exponent < 0 ? '-' : exponent_plus;
    out[static_cast<size_t>(m) + 3] = static_cast<char>('0' + shown / 10);
    out[static_cast<size_t>(m) + 4] = static_cast<char>('0' + shown % 10);
  }
  if (ebcdic())
    for (char& c : out) c = static_cast<char>(from_ascii(static_cast<uint8_t>(c)));
  return out;
}

namespace {

// A float's text when it cannot be written: nines with exponent 99.
std::string nines_text(bool negative, const ef_picture& picture) {
  const int m = std::max(picture.mantissa, 1);
  const int t = std::max(m - std::clamp(picture.scale, 0, m) - (picture.point ? 1 : 0), 0);
  // Filling with nines also supplies the exponent digits 99; the other places are overwritten
  // below.
  std::string out(static_cast<size_t>(m) + 5, '9');
  out[0] = negative ? '-' : picture.plus_space ? ' ' : '+';
  if (picture.point && t + 1 <= m) out[static_cast<size_t>(t) + 1] = picture.comma ? ',' : '.';
  out[static_cast<size_t>(m) + 1] = 'E';
  out[static_cast<size_t>(m) + 2] = picture.exponent_space ? ' ' : '+';
  if (ebcdic())
    for (char& c : out) c = static_cast<char>(from_ascii(static_cast<uint8_t>(c)));
  return out;
}

// The raw field: 1023 for 1.0, 0 for zero and subnormals, 2047 for infinities and NaNs.
int biased_exponent(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return static_cast<int>(bits >> 52 & 0x7FF);
}

// floor(r x log10 2) for r = 0 to 50.
int tenth_powers_of_two(int r) { return static_cast<int>(r * 0.30102999566398120); }

}  // namespace

int mov_float_to_eftext(double value, bool infinite, const ef_picture& picture, std::string* text) {
  const bool negative = std::signbit(value) && value != 0.0;
  if (infinite) {
    *text = nines_text(negative, picture);
    return kEfOverflow;
  }
  double v = negative ? -value : value;
  // Subnormals are written as an unsigned zero.
  if (v == 0.0 || biased_exponent(v) == 0) {
    *text = mov_write_eftext(nullptr, 0, 0, false, picture);
    return 0;
  }
  static const double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // The magnitude brought to an integer of at most 17 digits times 10^P.
  const int e2 = biased_exponent(v);
  // 1073 is the biased exponent of 2^50. Smaller values are scaled up towards it and larger ones
  // down, with p counting the powers of ten used. For 12.5, e2 is 1026, k is 47 and d is 14,
  // giving 1250000000000000 with p = 14.
  const bool small = e2 < 1073;
  int k = small ? 1073 - e2 : e2 - 1073;
  int p = 0;
  if (k != 0) {
    int r = k % 50;
    if (r == 0) r = 50;
    const int d = tenth_powers_of_two(r);
    // Keeps a multiple of 50 from being counted twice: k = 50 was wholly handled by r = 50 and
    // must not enter the loop.
    k -= 1;
    const bool multiply = e2 <= 1076;
    v = multiply ? v * powers[d] : v / powers[d];
    p += d;
    for (; k >= 50; k -= 50, p += 15) v = multiply ? v * 1e15 : v / 1e15;
  }
  for (int e = biased_exponent(v); e >= 1077; e = biased_exponent(v)) {
    const int d = std::min(tenth_powers_of_two(std::min(e - 1076, 50)), 15);
    // Within three binary places of the limit no whole power of ten fits, and without this exit
    // the loop would never end.
    if (d == 0) break;
    v /= powers[d];
    // This divides, so it undoes part of an earlier scaling up but adds to an earlier scaling
    // down.
    p += small ? -d : d;
  }
  // Together with the truncating cast this rounds to the nearest integer.
  v += 0.5;
  // Below 2^64 after the reduction; kept there whatever the input.
  const uint64_t integer = v >= 18446744073709549568.0 ? UINT64_MAX : static_cast<uint64_t>(v);
  // The largest 64-bit unsigned number has twenty digits.
  uint8_t digits[20];
  uint64_t rest = integer;
  for (int at = 19; at >= 0; --at, rest /= 10) digits[at] = static_cast<uint8_t>(rest % 10);
  int first = 0;
  while (first < 20 && digits[first] == 0) ++first;
  if (first == 20) {
    *text = mov_write_eftext(nullptr, 0, 0, false, picture);
    return 0;
  }
  const int n = 20 - first;
  const int m = std::max(picture.mantissa, 1);
  const int t = std::max(m - std::clamp(picture.scale, 0, m) - (picture.point ? 1 : 0), 0);
  // Undoes the scaling and allows for the t integer digits shown. 12.5 with t = 1 has n = 16 and p
  // = 14, so 16 - 1 - 14 = 1 and the text is 1.25E+01.
  const int exponent = small ? n - t - p : n - t + p;
  int written = exponent;
  *text = mov_write_eftext(digits + first, n, exponent, negative, picture, &written);
  // Tested after rounding, since a carry can lift 99 to 100. The return value is still 0: just the
  // infinite case reports kEfOverflow.
  if (written > 99) {
    *text = nines_text(negative, picture);
  } else if (written < -99) {
    *text = mov_write_eftext(nullptr, 0, 0, false, picture);
    // The writer gives zero a plus sign, so the sign of a value too small to show is put back
    // here, in the session's code set.
    const char sign = negative ? '-' : picture.plus_space ? ' ' : '+';
    (*text)[0] = static_cast<char>(ebcdic() ? from_ascii(static_cast<uint8_t>(sign)) : static_cast<uint8_t>(sign));
  }
  return 0;
}

}  // namespace debugengine
