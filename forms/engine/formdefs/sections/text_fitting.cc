// Cutting converted texts by the code kind of the target.
#include "forms/engine/formdefs/sections/text_fitting.h"

#include <cstring>

namespace formdefs {
namespace {

// Cuts converted text in place so that no character is left half there, with one routine per kind
// of encoding. fit_text works to a byte width and reports the blanks it made, while fit_name works
// to a character budget and returns the new length. Neither moves the text, so the caller has to
// drop the bytes beyond the result.
constexpr uint8_t kShiftOut = 0x28;  // "(" opens a YMK double-byte run
constexpr uint8_t kShiftIn = 0x29;   // ")" closes it
constexpr uint8_t kYmkBlank = 0x40;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kSingleShift2 = 0x8E;
constexpr uint8_t kSingleShift3 = 0x8F;

bool ymk(uint8_t target) { return target <= 2; }
bool euc(uint8_t target) { return target == 3 || target == 7; }
bool ucs2(uint8_t target) { return target == 5 || target == 6; }
bool sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool euc_lead(uint8_t b) { return b > 0xA0 && b != 0xFF; }

// The bytes of the EUC character that starts with `b`.
uint32_t euc_size(uint8_t b) {
  if (b == kSingleShift3) return 3;
  if (b == kSingleShift2 || euc_lead(b)) return 2;
  return 1;
}

// The position of the "(" of the run open after `count` bytes, or -1.
int64_t open_run(const uint8_t* text, uint32_t count) {
  int64_t start = -1;
  for (uint32_t at = 0; at < count; ++at) {
    if (text[at] == kShiftOut) {
      start = at;
    } else if (text[at] == kShiftIn) {
      start = -1;
    }
  }
  return start;
}

uint32_t fit_ymk(uint8_t* text, uint32_t width) {
  const int64_t s = open_run(text, width);
  if (s < 0) return 0;
  const int64_t e = static_cast<int64_t>(width) - 1;
  // At most two bytes follow the "(", which leaves no room for a character and its ")". The run is
  // blanked from the "(" on: with width 10 and "(" at 7, bytes 7 to 9 become blanks.
  if (e - s <= 2) {
    const uint32_t blanks = static_cast<uint32_t>(e - s + 1);
    std::memset(text + width - blanks, kYmkBlank, blanks);
    return blanks;
  }
  // An even number of bytes after the "(" are whole characters with no room for the ")". With
  // four, the second character gives way to ")" and a blank.
  if ((e - s) % 2 == 0) {
    text[e - 1] = kShiftIn;
    text[e] = kYmkBlank;
    return 1;
  }
  // With an odd number the last byte is half a character, and the ")" takes its place.
  text[e] = kShiftIn;
  return 0;
}

uint32_t fit_euc(uint8_t* text, uint32_t width) {
  uint32_t at = 0;
  while (at < width) {
    const uint32_t size = euc_size(text[at]);
    if (at + size <= width) {
      at += size;
      continue;
    }
    // The cut falls inside the character at `at`.
    const uint32_t kept = width - at;
    const uint32_t blanks = text[at] == kSingleShift3 && kept == 2 ? 2 : 1;
    std::memset(text + width - blanks, kBlank, blanks);
    return blanks;
  }
  return 0;
}

// Has to scan from the start, since a second byte can have the value of a lead byte and the last
// byte alone does not tell.
uint32_t fit_sjis(uint8_t* text, uint32_t width) {
  uint32_t at = 0;
  while (at < width) {
    if (sjis_lead(text[at])) {
      if (at + 1 == width) {
        text[at] = kBlank;
        return 1;
      }
      at += 2;
    } else {
      ++at;
    }
  }
  return 0;
}

}  // namespace

uint32_t fit_text(uint8_t* text, uint32_t length, uint32_t width, uint8_t target) {
  if (length <= width || width == 0) return 0;
  if (ymk(target)) return fit_ymk(text, width);
  if (euc(target)) return fit_euc(text, width);
  if (target == 4) return fit_sjis(text, width);
  if (ucs2(target) && width % 2 != 0) {
    text[width - 1] = 0x00;
    return 1;
  }
  return 0;
}

uint32_t fit_name(uint8_t* text, uint32_t length, uint32_t budget, uint8_t target) {
  if (ucs2(target)) return length & ~1u;
  if (euc(target)) {
    uint32_t at = 0, counted = 0;
    while (at < length) {
      const uint32_t size = euc_size(text[at]);
      // A single shift takes up room in the text but not in the budget, so a three-byte character
      // counts 2.
      const uint32_t counts = text[at] == kSingleShift2 || text[at] == kSingleShift3 ? size - 1 : size;
      if (counted + counts > budget || at + size > length) break;
      counted += counts;
      at += size;
    }
    return at;
  }
  if (target == 4) {
    if (length <= budget) return length;
    uint32_t at = 0;
    while (at < budget) at += sjis_lead(text[at]) && at + 1 < length ? 2 : 1;
    // A pair that the budget would split ends the text before it.
    return at > budget ? budget - 1 : budget;
  }
  // YMK: the shift codes do not count.
  uint32_t at = 0, counted = 0;
  while (at < length && counted < budget) {
    if (text[at] != kShiftOut && text[at] != kShiftIn) ++counted;
    ++at;
  }
  const int64_t s = open_run(text, at);
  if (s < 0 || at == length) return at;
  uint32_t end = at;
  // For "(" at 0 and a budget of 3, `at` is 4 with three bytes in the run. `end` drops to 3, the
  // ")" goes there and the length is 4. With a budget of 1 no whole character remains, so the "("
  // goes too.
  if ((end - 1 - s) % 2 != 0) --end;  // half a character
  if (end - 1 == static_cast<uint32_t>(s)) return static_cast<uint32_t>(s);  // nothing left in the run
  text[end] = kShiftIn;
  return end + 1;
}

void fill_blanks(uint8_t* at, uint32_t count, uint8_t target) {
  if (!ucs2(target)) {
    std::memset(at, target <= 2 ? kYmkBlank : kBlank, count);
    return;
  }
  // Target 5 puts the zero byte first, target 6 the 0x20. The order counts from `at`, so filling
  // has to begin at a character boundary.
  for (uint32_t n = 0; n < count; ++n) at[n] = (n % 2 == 0) == (target == 5) ? 0x00 : kBlank;
}

}  // namespace formdefs
