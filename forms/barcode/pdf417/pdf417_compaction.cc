// PDF417 data compaction: the caller's bytes become text, byte and numeric
// compaction codewords. Every codeword goes through `put`, which stops at
// the data limit, so the codeword array is never written beyond it.
#include <array>

#include "forms/barcode/barcode.h"
#include "forms/barcode/pdf417/pdf417_symbol.h"

namespace barsymbols {

namespace {

constexpr int32_t kLatchText = 900, kLatchByte = 901, kLatchNumeric = 902, kShiftByte = 913,
                  kLatchByteSix = 924;
constexpr int32_t kPadHalf = 29;  // PS completes a pending half

// Positions of each byte in the four submode tables (-1: not held).
struct TextTables {
  std::array<std::array<int8_t, 256>, 4> position{};
  TextTables() {
    for (auto& t : position) t.fill(-1);
    for (int c = 0; c < 26; ++c) {
      position[kAlpha]['A' + c] = int8_t(c);
      position[kLower]['a' + c] = int8_t(c);
    }
    position[kAlpha][' '] = position[kLower][' '] = position[kMixed][' '] = 26;
    static constexpr char kMixedChars[] = "0123456789&\r\t,:#-.$/+%*=^";
    for (int i = 0; kMixedChars[i] != 0; ++i) position[kMixed][uint8_t(kMixedChars[i])] = int8_t(i);
    static constexpr char kPunctuationChars[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";
    for (int i = 0; kPunctuationChars[i] != 0; ++i)
      position[kPunctuation][uint8_t(kPunctuationChars[i])] = int8_t(i);
  }
  // The first of Alpha, Lower, Punctuation, Mixed that holds the byte; -1.
  int32_t submode(uint8_t c) const {
    for (int32_t s : {kAlpha, kLower, kPunctuation, kMixed})
      if (position[s][c] >= 0) return s;
    return -1;
  }
  bool holds(int32_t s, uint8_t c) const { return position[s][c] >= 0; }
};

const TextTables& tables() {
  static const TextTables t;
  return t;
}

bool is_text(uint8_t c) { return tables().submode(c) >= 0; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

size_t digit_run(const uint8_t* data, size_t length, size_t pos) {
  size_t n = pos;
  while (n < length && is_digit(data[n])) ++n;
  return n - pos;
}

// Text characters from pos; a digit stretch counts whole below 14 digits,
// and one of 14 or more ends the run.
size_t text_run(const uint8_t* data, size_t length, size_t pos) {
  size_t n = pos;
  while (n < length) {
    size_t d = digit_run(data, length, n);
    if (d >= 14) break;
    if (d > 0) {
      n += d;
      continue;
    }
    if (!is_text(data[n])) break;
    ++n;
  }
  return n - pos;
}

// Bytes for byte compaction: non-text bytes, and text runs shorter than 5
// between them; a digit run of 5 or more ends it.
size_t byte_run(const uint8_t* data, size_t length, size_t pos) {
  size_t n = pos;
  while (n < length) {
    if (!is_text(data[n])) {
      ++n;
      continue;
    }
    if (digit_run(data, length, n) >= 5) break;
    size_t t = text_run(data, length, n);
    if (t >= 5 || t == 0) break;
    n += t;
  }
  return n - pos;
}

// Bytes from pos that table `s` holds.
size_t table_run(const uint8_t* data, size_t length, size_t pos, int32_t s) {
  size_t n = pos;
  while (n < length && tables().holds(s, data[n])) ++n;
  return n - pos;
}

bool put(Pdf417Symbol& symbol, int32_t codeword) {
  if (symbol.count >= kPdf417MaxData) return false;
  symbol.codewords[symbol.count++] = codeword;
  return true;
}

bool put_half(Pdf417Symbol& symbol, TextState& state, int32_t half) {
  if (!state.half_pending) {
    state.first_half = half;
    state.half_pending = true;
    return true;
  }
  state.half_pending = false;
  return put(symbol, state.first_half * 30 + half);
}

bool complete_half(Pdf417Symbol& symbol, TextState& state) {
  return !state.half_pending || put_half(symbol, state, kPadHalf);
}

// The switch code from the current submode towards `to`; sets the new
// submode (latch) or the shift.
int32_t switch_code(TextState& state, int32_t to, bool long_run) {
  constexpr int32_t LL = 27, ML = 28, PS = 29, AS = 27, AL_MIXED = 28, PL = 25, AL_PUNCT = 29;
  auto latch = [&](int32_t code, int32_t submode) {
    state.submode = submode;
    return code;
  };
  auto shift = [&](int32_t code, int32_t submode) {
    state.shift = true;
    state.target = submode;
    return code;
  };
  switch (state.submode) {
    case kAlpha:
      if (to == kLower) return latch(LL, kLower);
      if (to == kPunctuation && !long_run) return shift(PS, kPunctuation);
      return latch(ML, kMixed);
    case kLower:
      if (to == kAlpha && !long_run) return shift(AS, kAlpha);
      if (to == kPunctuation && !long_run) return shift(PS, kPunctuation);
      return latch(ML, kMixed);
    case kMixed:
      if (to == kAlpha) return latch(AL_MIXED, kAlpha);
      if (to == kLower) return latch(LL, kLower);
      return long_run ? latch(PL, kPunctuation) : shift(PS, kPunctuation);
    default:
      return latch(AL_PUNCT, kAlpha);
  }
}

// A group of up to 44 digits with a leading 1, converted to base 900 in
// 32-bit limbs (the value stays below 10^45 < 2^150).
uint16_t put_numeric_group(Pdf417Symbol& symbol, const uint8_t* digits, size_t n) {
  constexpr int kLimbs = 5;
  uint32_t limbs[kLimbs] = {1, 0, 0, 0, 0};  // least significant first
  for (size_t i = 0; i < n; ++i) {
    uint64_t carry = uint64_t(digits[i] - '0');
    for (uint32_t& limb : limbs) {
      uint64_t v = uint64_t(limb) * 10 + carry;
      limb = uint32_t(v);
      carry = v >> 32;
    }
  }
  int32_t out[16];
  size_t count = n / 3 + 1;
  for (size_t k = 0; k < count; ++k) {
    uint64_t rest = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      uint64_t v = (rest << 32) | limbs[i];
      limbs[i] = uint32_t(v / 900);
      rest = v % 900;
    }
    out[count - 1 - k] = int32_t(rest);
  }
  for (size_t k = 0; k < count; ++k)
    if (!put(symbol, out[k])) return kErr2DParameter;
  return 0;
}

}  // namespace

uint16_t CompactText(const uint8_t* data, size_t length, size_t& pos, size_t n,
                     Pdf417Symbol& symbol, TextState& state) {
  if (symbol.mode != kPdf417Text) {
    if (!put(symbol, kLatchText)) return kErr2DParameter;
    symbol.mode = kPdf417Text;
    state.submode = kAlpha;
  } else if (!state.shift) {
    state.submode = kAlpha;
  }
  state.shift = false;
  const TextTables& t = tables();
  size_t end = pos + n;
  while (pos < end) {
    uint8_t c = data[pos];
    int32_t own = t.submode(c);
    if (own < 0) break;  // not reached: segments hold text characters only
    if (!state.shift && own != state.submode) {
      bool long_run = table_run(data, length, pos, own) >= 3;
      if (!put_half(symbol, state, switch_code(state, own, long_run))) return kErr2DParameter;
      continue;
    }
    int32_t in = state.shift ? state.target : state.submode;
    // The run may reach past the segment into bytes the submode holds;
    // it never reaches past the data.
    size_t run = state.shift ? 1 : table_run(data, length, pos, in);
    state.shift = false;
    for (size_t i = 0; i < run; ++i)
      if (!put_half(symbol, state, t.position[in][data[pos + i]])) return kErr2DParameter;
    pos += run;
  }
  return 0;
}

uint16_t CompactBytes(const uint8_t* data, size_t, size_t& pos, size_t n, Pdf417Symbol& symbol,
                      TextState& state) {
  if (!complete_half(symbol, state)) return kErr2DParameter;
  if (n == 1 && symbol.mode == kPdf417Text) {
    if (!put(symbol, kShiftByte) || !put(symbol, data[pos])) return kErr2DParameter;
    ++pos;
    state.shift = true;
    return 0;
  }
  state.shift = false;
  if (!put(symbol, n % 6 == 0 ? kLatchByteSix : kLatchByte)) return kErr2DParameter;
  symbol.mode = kPdf417Byte;
  if (uint64_t(symbol.count) + n / 6 * 5 + n % 6 > uint64_t(kPdf417MaxData))
    return kErr2DParameter;
  size_t end = pos + n;
  for (; end - pos >= 6; pos += 6) {
    uint64_t v = 0;
    for (int i = 0; i < 6; ++i) v = (v << 8) | data[pos + i];
    int32_t digits[5];
    for (int i = 4; i >= 0; --i, v /= 900) digits[i] = int32_t(v % 900);
    for (int32_t d : digits)
      if (!put(symbol, d)) return kErr2DParameter;
  }
  for (; pos < end; ++pos)
    if (!put(symbol, data[pos])) return kErr2DParameter;
  return 0;
}

uint16_t CompactNumeric(const uint8_t* data, size_t, size_t& pos, size_t n, Pdf417Symbol& symbol,
                        TextState& state) {
  if (!complete_half(symbol, state) || !put(symbol, kLatchNumeric)) return kErr2DParameter;
  symbol.mode = kPdf417Numeric;
  state.shift = false;
  size_t end = pos + n;
  while (pos < end) {
    size_t group = end - pos < 44 ? end - pos : 44;
    if (uint16_t e = put_numeric_group(symbol, data + pos, group)) return e;
    pos += group;
  }
  return 0;
}

uint16_t CompactPdf417(const uint8_t* data, size_t length, Pdf417Symbol& symbol) {
  symbol.mode = kPdf417Text;
  symbol.count = 1;
  TextState state{};
  size_t pos = 0;
  while (pos < length) {
    if (symbol.count >= kPdf417MaxData) return kErr2DParameter;
    size_t d = digit_run(data, length, pos);
    uint16_t e;
    if (d >= 5) {
      size_t after = pos + d;
      bool text_after = after < length && is_text(data[after]);
      bool numeric = text_after ? d >= 14
                                : (symbol.mode == kPdf417Text && d >= 8) ||
                                      symbol.mode == kPdf417Byte;
      if (numeric) {
        if ((e = CompactNumeric(data, length, pos, d, symbol, state))) return e;
        continue;
      }
    }
    size_t t = d + text_run(data, length, pos + d);
    size_t b = byte_run(data, length, pos);
    if (t < 5 && (t == 0 || b >= 6))
      e = CompactBytes(data, length, pos, b, symbol, state);
    else
      e = CompactText(data, length, pos, t, symbol, state);
    if (e) return e;
  }
  return complete_half(symbol, state) ? 0 : kErr2DParameter;
}

}  // namespace barsymbols
