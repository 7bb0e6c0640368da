/*
 * Translates characters into wide and narrow elements and elements into widths and rectangles, for
 * the symbologies built on pattern tables. A symbology can check its data with IsEncodable, expand
 * each character with PatternToElements, and then add up or place the elements. Table scans and
 * PatternIndex lookups share write_elements, so both report the same codes. Nothing here
 * allocates; results go into buffers the caller provides.
 */
#include "forms/barcode/frame/linear_layout.h"

#include <cstring>

namespace barsymbols {

namespace {
const PatternEntry* find_pattern(const PatternEntry* table, uint32_t code) {
  for (; table->code != 0; ++table)
    if (table->code == code) return table;
  return nullptr;
}
}  // namespace

int IsEncodable(const char* data, int32_t length, const PatternEntry* table) {
  for (int32_t i = 0; i < length; ++i) {
    auto signed_byte = int32_t(static_cast<signed char>(data[i]));
    bool found = false;
    for (const PatternEntry* e = table; e->code != 0 && !found; ++e)
      found = int32_t(e->code) == signed_byte;
    if (!found) return 0;
  }
  return 1;
}

namespace {
int write_elements(uint32_t character, const PatternEntry* e, uint32_t* output, int count,
                   int stride) {
  // Zero is tested first because callers pass a null entry for it as well, and it must yield 257
  // rather than 258.
  if (character == 0) return 257;
  if (e == nullptr) return 258;
  // Element 9 comes from byte 1, bit 6. The pattern has four bytes, so count must not exceed 32. A
  // stride of 2 leaves every second slot free for another character's elements.
  for (int i = 0; i < count; ++i)
    output[i * stride] = (e->pattern[i / 8] >> (7 - i % 8)) & 1;
  return 0;
}
}  // namespace

int PatternToElements(uint32_t character, uint32_t* output, int count,
                      const PatternEntry* table, int stride) {
  const PatternEntry* e = character == 0 ? nullptr : find_pattern(table, character);
  return write_elements(character, e, output, count, stride);
}

// Keeps pointers into the table, which must outlive the index. With duplicate codes the first
// entry stays, as in a scan.
PatternIndex::PatternIndex(const PatternEntry* entries) : table(entries) {
  for (const PatternEntry* e = entries; e->code != 0; ++e)
    if (e->code < 256 && entry[e->code] == nullptr) entry[e->code] = e;
}

int IsEncodable(const char* data, int32_t length, const PatternIndex& index) {
  // Bytes of 0x80 and above compare as negative values: never a code.
  for (int32_t i = 0; i < length; ++i) {
    auto byte = static_cast<uint8_t>(data[i]);
    if (byte >= 0x80 || index.entry[byte] == nullptr) return 0;
  }
  return 1;
}

int PatternToElements(uint32_t character, uint32_t* output, int count,
                      const PatternIndex& index, int stride) {
  const PatternEntry* e =
      character < 256 ? index.entry[character] : find_pattern(index.table, character);
  return write_elements(character, e, output, count, stride);
}

int32_t SumElementWidths(const uint32_t* elements, int count, int32_t module_width,
                         uint16_t element_ratio, int32_t gap_width) {
  // A ratio of 0x0103 with module 2 makes narrow elements 2 and wide ones 6.
  int32_t narrow = (element_ratio >> 8) * module_width;
  int32_t wide = (element_ratio & 0xFF) * module_width;
  int32_t sum = 0;
  for (int i = 0; i < count; ++i) {
    if (elements[i] == kNarrow) sum += narrow;
    else if (elements[i] == kWide) sum += wide;
    else if (elements[i] == kGap) sum += gap_width;
  }
  return sum;
}

// Edges are inclusive, hence the 1 taken off or added. Offset 10 and width 3 in a bound of 0 to 99
// cover 10 to 12 at 0 degrees and 87 to 89 at 180. An unsupported rotation leaves `out` untouched.
int ElementRect(ElementBox* out, const ElementBox& bound_in, int32_t rotation, int32_t offset,
                int32_t width, int flag) {
  ElementBox b = bound_in;
  if (flag == 0) b = {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
  switch (rotation) {
    case 0:
      *out = {b.left + offset, b.top, b.left + offset + width - 1, b.bottom};
      return 1;
    case 90:
      *out = {b.left, b.top + offset, b.right, b.top + offset + width - 1};
      return 1;
    case 180:
      *out = {b.right - offset - width + 1, b.top, b.right - offset, b.bottom};
      return 1;
    case 270:
      *out = {b.left, b.bottom - offset - width + 1, b.right, b.bottom - offset};
      return 1;
    default:
      return 0;
  }
}

int WrapStartStop(char* text, int32_t length, char character) {
  if (character == 0) return 0;
  std::memmove(text + 1, text, size_t(length));
  text[0] = character;
  // This overwrites the old terminator and no new one is written, so a caller that needs a
  // terminated text must have a zero at length + 2 already.
  text[length + 1] = character;
  return 1;
}

void SwapBackslashTilde(char* text, GlyphDirection direction) {
  for (; *text != 0; ++text) {
    // Compared as unsigned, since 0x80 in a signed char would be negative and never match.
    auto c = static_cast<unsigned char>(*text);
    if (direction == GlyphDirection::kToAlternative) {
      if (c == 0x5C) *text = char(0x80);
      else if (c == 0x7E) *text = char(0x81);
    } else {
      if (c == 0x80) *text = '\\';
      else if (c == 0x81) *text = '~';
    }
  }
}

int32_t ReduceRotation(int32_t degrees) {
  int32_t r = degrees % 360;
  if (r < 0) r += 360;
  // Rounds down to a quarter turn, not to the nearest: 135 gives 90, 359 gives 270, and -90 has
  // become 270 above.
  return r / 90 * 90;
}

}  // namespace barsymbols
