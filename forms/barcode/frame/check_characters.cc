/*
 * Sums weighted digits, table places or symbol values and reduces them by a modulus; the two
 * table-based checks share one lookup and leave *out untouched on failure.
 */
#include "forms/barcode/frame/check_characters.h"

namespace barsymbols {

namespace {
// Place of a character in a pattern table, or -1.
int32_t place_in(const PatternEntry* table, uint8_t c) {
  // A zero code ends the table, so a NUL character is never found.
  for (int32_t i = 0; table[i].code != 0; ++i)
    if (table[i].code == c) return i;
  return -1;
}
}  // namespace

char CheckMod10W3(const char* digits, int32_t count) {
  int32_t sum = 0;
  for (int32_t i = 0; i < count; ++i)
    if (digits[i] == 0) return 0;
  for (int32_t i = count - 1, weight = 3; i >= 0; --i, weight = 4 - weight)
    sum += (digits[i] - '0') * weight;
  // 7351353 sums to 63 and gives 7; the outer modulo turns 10 into 0.
  return char('0' + (10 - sum % 10) % 10);
}

int CheckMod16(const char* characters, int32_t count, const PatternEntry* table, char* out) {
  int32_t r = 0;
  for (int32_t i = 0; i < count; ++i) {
    auto c = static_cast<uint8_t>(characters[i]);
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    int32_t v = place_in(table, c);
    if (v < 0) return 0;
    // The check character completes the sum to a multiple of 16: remainder 5 picks place 11.
    r = (r + v) % 16;
  }
  *out = char(table[r == 0 ? 0 : 16 - r].code);
  return 1;
}

int CheckMod43(const char* characters, int32_t count, const PatternEntry* table, char* out) {
  int32_t r = 0;
  for (int32_t i = 0; i < count; ++i) {
    auto c = static_cast<uint8_t>(characters[i]);
    if (c == '*') continue;
    int32_t v = place_in(table, c);
    // Place 43 would count as 0 in the sum, so later entries are refused.
    if (v < 0 || v > 42) return 0;
    r = (r + v) % 43;
  }
  *out = char(table[r].code);
  return 1;
}

int32_t CheckMod103(const uint8_t* values, int32_t count) {
  if (count <= 0) return 0;
  int32_t start = values[0] >= 103 ? values[0] - 103 : values[0];
  int32_t sum = start % 103;
  // Values 104, 33, 34 give 1 + 33 + 68 = 102.
  for (int32_t i = 1; i < count; ++i) sum = (sum + (i * values[i]) % 103) % 103;
  return sum;
}

}  // namespace barsymbols
