// The five MaxiCode code sets and the encodation that walks the data
// through them with shifts, latches and numeric shifts.
#include <array>
#include <cstring>

#include "forms/barcode/maxicode/maxicode_message.h"

namespace barsymbols {
namespace {

// What each codeword of a set stands for: a byte, a function character or
// nothing (-1).
using SetRow = std::array<int16_t, 64>;

// Zero cannot mark an empty place, because byte 0x00 is a real character of set E.
constexpr int16_t kNone = -1;

// Codewords 27 to 31 shared by A to D: ECI, FS, GS, RS, NS.
constexpr void common(SetRow& s) {
  // Set E does not use this: it has its own order from 27 to 30 and shares only the ECI at 27 and
  // the numeric shift at 31.
  s[27] = kMaxiEci;
  s[28] = 0x1C;
  s[29] = 0x1D;
  s[30] = 0x1E;
  s[31] = kMaxiNumericShift;
}

constexpr void run(SetRow& s, int32_t at, int32_t first, int32_t n) {
  for (int32_t i = 0; i < n; ++i) s[at + i] = int16_t(first + i);
}

// The tables are built at compile time, so a list that runs past codeword 63 stops the build.
constexpr void list(SetRow& s, int32_t at, std::initializer_list<int16_t> bytes) {
  for (int16_t b : bytes) s[at++] = b;
}

constexpr std::array<SetRow, 5> make_sets() {
  std::array<SetRow, 5> t{};
  for (auto& s : t) s.fill(kNone);
  SetRow& a = t[kMaxiSetA];
  a[0] = '\r';
  run(a, 1, 'A', 26);
  common(a);
  a[32] = ' ';
  a[33] = kMaxiPad;
  run(a, 34, '"', 14);  // " # $ % & ' ( ) * + , - . /
  run(a, 48, '0', 10);
  a[58] = ':';
  list(a, 59, {kMaxiShiftB, kMaxiShiftC, kMaxiShiftD, kMaxiShiftE, kMaxiLatchB});
  SetRow& b = t[kMaxiSetB];
  b[0] = '`';
  run(b, 1, 'a', 26);
  common(b);
  list(b, 32, {'{', kMaxiPad, '}', '~', 0x7F, ';', '<', '=', '>', '?', '[', '\\', ']', '^', '_',
               ' ', ',', '.', '/', ':', '@', '!', '|', kNone, kMaxiTwoShiftA,
               kMaxiThreeShiftA, kNone, kMaxiShiftA, kMaxiShiftC, kMaxiShiftD, kMaxiShiftE,
               kMaxiLatchA});
  SetRow& c = t[kMaxiSetC];
  run(c, 0, 0xC0, 27);
  common(c);
  list(c, 32, {0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xAA, 0xAC, 0xB1, 0xB2, 0xB3, 0xB5, 0xB9, 0xBA,
               0xBC, 0xBD, 0xBE});
  run(c, 48, 0x80, 10);
  list(c, 58, {kMaxiLatchA, ' ', kMaxiLockC, kMaxiShiftD, kMaxiShiftE, kMaxiLatchB});
  SetRow& d = t[kMaxiSetD];
  run(d, 0, 0xE0, 27);
  common(d);
  list(d, 32, {0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xA1, 0xA8, 0xAB, 0xAF, 0xB0, 0xB4, 0xB7, 0xB8,
               0xBB, 0xBF});
  // The range from 0x80 is divided among three sets: C has 0x80 to 0x89, D has 0x8A to 0x94 and E
  // has 0x95 to 0x9E. D's list is one entry shorter than C's, so its run starts at 47 and still
  // ends at 57.
  run(d, 47, 0x8A, 11);
  list(d, 58, {kMaxiLatchA, ' ', kMaxiShiftC, kMaxiLockD, kMaxiShiftE, kMaxiLatchB});
  SetRow& e = t[kMaxiSetE];
  run(e, 0, 0x00, 27);
  list(e, 27, {kMaxiEci, kMaxiPad, kNone, 0x1B, kMaxiNumericShift, 0x1C, 0x1D, 0x1E, 0x1F, 0x9F,
               0xA0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAD, 0xAE, 0xB6});
  run(e, 48, 0x95, 10);
  list(e, 58, {kMaxiLatchA, ' ', kMaxiShiftC, kMaxiShiftD, kMaxiLockE, kMaxiLatchB});
  return t;
}

// The inverse: codeword of every character in every set, -1 when absent.
struct CodewordTable {
  int8_t of[5][kMaxiCharacters];
  constexpr CodewordTable() : of{} {
    auto sets = make_sets();
    for (auto& row : of)
      for (auto& v : row) v = -1;
    // Empty places are skipped because -1 would index outside the row. If a set listed a character
    // twice, the lowest codeword would be kept.
    for (int32_t s = 0; s < 5; ++s)
      for (int32_t cw = 0; cw < 64; ++cw)
        if (sets[s][cw] != kNone && of[s][sets[s][cw]] < 0) of[s][sets[s][cw]] = int8_t(cw);
  }
};

constexpr CodewordTable kCodewords;

// Past the end the answer is -1, which equals no set, so lookahead stops at the end of the data
// without a separate check.
int32_t set_of(int32_t current, const uint8_t* bytes, size_t length, size_t at) {
  if (at >= length) return -1;
  int32_t found;
  MaxiCodeword(current, bytes[at], found);
  return found;
}

bool digit(uint8_t b) { return b >= '0' && b <= '9'; }

// The codewords of one step of the walk: the byte at `at` and whatever a
// latch or multiple shift takes with it. Returns how many bytes it used.
size_t step(const uint8_t* bytes, size_t length, size_t at, int32_t& set, uint8_t* out,
            int32_t& n) {
  n = 0;
  // Nine digits fit in 30 bits, as 999999999 is below 2^30, so they take six codewords, the shift
  // and five groups of six bits, with the highest group first. 000000065 gives 0, 0, 0, 1, 1 after
  // the shift. The current set stays in force.
  if (digit(bytes[at]) && length - at >= 9) {
    size_t digits = 0;
    while (digits < 9 && digit(bytes[at + digits])) ++digits;
    if (digits == 9) {
      uint32_t value = 0;
      for (size_t i = 0; i < 9; ++i) value = value * 10 + uint32_t(bytes[at + i] - '0');
      out[n++] = uint8_t(kCodewords.of[set][kMaxiNumericShift]);
      for (int32_t shift = 24; shift >= 0; shift -= 6) out[n++] = uint8_t((value >> shift) & 63);
      return 9;
    }
  }
  int32_t target;
  // The five sets together cover all 256 byte values, so a target is found for any byte.
  int32_t cw = MaxiCodeword(set, bytes[at], target);
  // emit looks the control up in the set in force at the call, so a latch has to be emitted before
  // set changes.
  auto emit = [&](int32_t character) { out[n++] = uint8_t(kCodewords.of[set][character]); };
  auto in = [&](int32_t s, size_t i) { out[n++] = uint8_t(kCodewords.of[s][bytes[i]]); };
  if (target == set) {
    out[n++] = uint8_t(cw);
    return 1;
  }
  if (target == kMaxiSetA && set == kMaxiSetB) {
    // Counts the following bytes that B lacks and A has. From set B, ABc sends a two-character
    // shift and returns to B, while ABCD latches to A and takes all four bytes.
    size_t run = 0;
    while (run < 3 && set_of(kMaxiSetB, bytes, length, at + 1 + run) == kMaxiSetA) ++run;
    if (run == 3) {
      emit(kMaxiLatchA);
      set = kMaxiSetA;
      for (size_t i = 0; i < 4; ++i) in(kMaxiSetA, at + i);
      return 4;
    }
    emit(run == 2 ? kMaxiThreeShiftA : run == 1 ? kMaxiTwoShiftA : kMaxiShiftA);
    for (size_t i = 0; i <= run; ++i) in(kMaxiSetA, at + i);
    return run + 1;
  }
  // Sets C, D and E have no shift to A or B, only latches, so one byte is enough to change the
  // set.
  if (target == kMaxiSetA || (target == kMaxiSetB && set != kMaxiSetA)) {
    emit(target == kMaxiSetA ? kMaxiLatchA : kMaxiLatchB);
    set = target;
    in(target, at);
    return 1;
  }
  bool pair = set_of(set, bytes, length, at + 1) == target;
  static constexpr int32_t kShift[] = {kMaxiShiftA, kMaxiShiftB, kMaxiShiftC, kMaxiShiftD,
                                       kMaxiShiftE};
  static constexpr int32_t kLock[] = {0, kMaxiLatchB, kMaxiLockC, kMaxiLockD, kMaxiLockE};
  if (!pair) {
    emit(kShift[target]);
    in(target, at);
    return 1;
  }
  if (target == kMaxiSetB) {
    emit(kMaxiLatchB);
  } else {
    emit(kShift[target]);
    // The lock is looked up in the target set because the shift before it already applies to this
    // codeword. From set A, the bytes 0xC0 0xC1 become 60, 60, 0, 1. Target A never gets here, and
    // B latches above.
    out[n++] = uint8_t(kCodewords.of[target][kLock[target]]);
  }
  set = target;
  in(target, at);
  in(target, at + 1);
  return 2;
}

}  // namespace

// The current set is tried first, so a space, which all five sets contain, never causes a switch.
// Otherwise the first set in order that has the character wins; both results are -1 when none
// does.
int32_t MaxiCodeword(int32_t set, int32_t character, int32_t& found) {
  found = -1;
  if (character < 0 || character >= kMaxiCharacters) return -1;
  if (set >= 0 && set < 5 && kCodewords.of[set][character] >= 0) {
    found = set;
    return kCodewords.of[set][character];
  }
  for (int32_t s = 0; s < 5; ++s)
    if (kCodewords.of[s][character] >= 0) {
      found = s;
      return kCodewords.of[s][character];
    }
  return -1;
}

// Appends to what out already holds: count and set carry over from the caller and back to it, so a
// message can be encoded in pieces. Capacity limits the total, not this piece.
uint16_t EncodeMaxiText(const uint8_t* bytes, size_t length, uint8_t* out, int32_t capacity,
                        int32_t& count, int32_t& set) {
  size_t at = 0;
  while (at < length) {
    // The longest step is the numeric shift with six codewords, so eight are enough.
    uint8_t codewords[8];
    int32_t n, next = set;
    size_t used = step(bytes, length, at, next, codewords, n);
    // Checked before the copy, so on 17 out, count and set still describe the last complete step.
    if (count + n > capacity) return 17;
    std::memcpy(out + count, codewords, size_t(n));
    count += n;
    set = next;
    at += used;
  }
  return 0;
}

}  // namespace barsymbols
