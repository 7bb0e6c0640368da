// The font entries of a field write and their metrics for the character
// layout.
#include <cstring>

#include "forms/engine/command_stream/device_work.h"
#include "forms/engine/pdf/pdf_code.h"
#include "forms/engine/pdf/pdf_text.h"

namespace formengine {
namespace {

// Both values index the device's paired arrays (`font_names`, `chosen`, `chosen_vertical`),
// half-width first.
constexpr int kHalf = 0;
constexpr int kFull = 1;
// The font table scales its metrics to this em. A half-width cell is half of it, hence the divisor
// 525 in `half_width`.
constexpr int32_t kSecondFormEm = 1050;

// Returns a face number, not an index into `fonts`: a face owns four consecutive entries, so only
// its first, the regular style, is compared. Vertical faces are told apart by a leading '@', which
// the alternative name must carry too.
int32_t find_face(const PdfDevtbl* device, const char* name, bool vertical) {
  char wanted[kPdfFaceName + 1] = {};
  if (vertical) wanted[0] = '@';
  std::strncat(wanted, name, kPdfFaceName - 1);
  for (uint32_t face = 0; face * 4 < device->font_count; ++face) {
    const PdfFont& font = device->fonts[face * 4];
    if (std::strcmp(font.name, wanted) == 0 || (font.alt_name[0] != '\0' && std::strcmp(font.alt_name, wanted) == 0))
      return static_cast<int32_t>(face);
  }
  return -1;
}

// Also a face number, taken from the defaults matched by name when the table was filled. The
// vertical slots lie `kFaceVertical` above the horizontal ones; vertical OCR has its own slot,
// filled only under the extended capability bit.
int32_t role_face(const PdfDevtbl* device, int which, const PdfTextClass& cls) {
  const int vertical = cls.vertical != 0 ? kFaceVertical : 0;
  if (which == kHalf) {
    switch (cls.font_kind) {
      case kHalfKindOcr: return device->faces[cls.vertical != 0 ? kFaceVerticalExtendedGothic : kFaceHalfGothic];
      case kHalfKindGothic: return device->faces[vertical + kFaceHalfGothic];
      default: return device->faces[vertical + kFaceHalfMincho];
    }
  }
  return device->faces[vertical + (cls.font_kind == kFullKindGothic ? kFaceFullGothic : kFaceFullMincho)];
}

// Null when no entry was chosen (-1), so callers must test the result.
const PdfFont* chosen_font(const PdfDevtbl* device, int which) {
  const int32_t index = device->chosen[which];
  if (index < 0 || static_cast<uint32_t>(index) >= device->font_count) return nullptr;
  return &device->fonts[index];
}

// The width of a two-byte code by the ranges of the font (-1: none holds it).
int32_t range_width(const PdfFont& font, int32_t code) {
  // Ranges are triples of first code, last code and width. With a side table the four styles of a
  // face share one copy, and the entry's own `ranges` stays unfilled.
  const int32_t* ranges = font.side_ranges != nullptr ? font.side_ranges : font.ranges;
  for (int32_t i = 0; i + 2 < font.range_values; i += 3)
    if (code >= ranges[i] && code <= ranges[i + 1]) return ranges[i + 2];
  return -1;
}

// The code a width is looked up by: the two bytes as the library takes
// them (UCS-2 units of a little-endian session turned round).
int32_t code_of(const CharCtlEntry& entry, bool little) {
  // With `little` set, the bytes 42 30 give 0x3042. Lengths other than 1 and 2 have no code and
  // give -1.
  if (entry.len == 1) return entry.code[0];
  if (entry.len == 2) return little ? entry.code[1] << 8 | entry.code[0] : entry.code[0] << 8 | entry.code[1];
  return -1;
}

// `size` is the nominal half-width cell: a width of 630 at size 500 gives 630 * 500 / 525 = 600. A
// fixed-pitch font uses the width of 'A' (65) for every character.
uint32_t half_width(const PdfFont& font, bool proportional, const CharCtlEntry& entry, bool little, uint32_t size) {
  if (!proportional) return static_cast<uint32_t>(font.widths[65]) * size / 525;
  const int32_t code = code_of(entry, little);
  if (code < 0) return 0;
  int32_t width = code < 256 ? font.widths[code] : range_width(font, code);
  if (width < 0) width = font.widths[65];
  return static_cast<uint32_t>(width) * size / 525;
}

// `size` is a whole em here, so a width of 1050 leaves it unchanged. Fixed pitch, or a code
// outside the ranges, takes the default width.
uint32_t full_width(const PdfFont& font, bool proportional, const CharCtlEntry& entry, bool little, uint32_t size) {
  int32_t width = proportional ? range_width(font, code_of(entry, little)) : -1;
  if (width < 0) width = font.default_width;
  return static_cast<uint32_t>(width) * size / kSecondFormEm;
}

}  // namespace

// Must run after `font_names` is filled and before `zqpdf_SetFontMetrics`, which reads the entries
// chosen here.
void zqpdf_SelectFont(Ditbl* ditbl, PdfDevtbl* device, const PdfTextField& field) {
  for (int which : {kHalf, kFull}) {
    const PdfTextClass& cls = which == kHalf ? field.half : field.full;
    const char* name = device->font_names[which];
    const bool named = name != nullptr && name[0] != '\0';
    const int mincho = (cls.vertical != 0 ? kFaceVertical : 0) + (which == kHalf ? kFaceHalfMincho : kFaceFullMincho);
    // A name that is not found keeps the Mincho face of the class; a
    // half-width one takes the printer information's half-width Mincho
    // face when it names one.
    int32_t face = named ? find_face(device, name, cls.vertical != 0) : role_face(device, which, cls);
    if (face < 0 && which == kHalf && ditbl->pdf.role_faces[kFaceHalfMincho][0] != '\0')
      face = device->faces[kFaceHalfMincho];
    if (face < 0) face = device->faces[mincho];
    // The offsets follow the table's style order: face 7 in bold italic is 7 * 4 + 1 + 2 = 31.
    int32_t index = face * 4;
    if ((cls.emphasis & kEmphasisBold) != 0) index += 1;
    if ((cls.emphasis & (kEmphasisItalic | kEmphasisSlant)) != 0) index += 2;
    // A face still at -1 gives an index from -4 to -1, which the unsigned comparison turns into a
    // huge number, so it is stored as -1.
    device->chosen[which] = static_cast<uint32_t>(index) < device->font_count ? index : -1;
    const PdfFont* font = chosen_font(device, which);
    device->chosen_vertical[which] = font != nullptr ? font->vertical : 0;
  }
}

// Replaces each `glyph_w` in place, reading the nominal size from the same field, so the entries
// must hold nominal sizes again before another call.
void zqpdf_SetFontMetrics(Ditbl* ditbl, PdfDevtbl* device, const PdfTextField& field, CharCtlTbl* table) {
  const bool little = pdf_unicode_output(ditbl) && ditbl->session->codes.ucs2_byte_order != 0;
  const PdfFont* half = chosen_font(device, kHalf);
  const PdfFont* full = chosen_font(device, kFull);
  // The field's fixed pitch overrides a proportional font.
  const bool half_prop = half != nullptr && half->proportional != 0 && field.fixed_pitch == 0;
  const bool full_prop = full != nullptr && full->proportional != 0 && field.fixed_pitch == 0;
  table->ank_prop_font = half_prop ? 1 : 0;
  table->kanji_prop_font = full_prop ? 1 : 0;
  int32_t descents[2] = {0, 0};
  if (half != nullptr) {
    // The factor 10 brings the size to 1/7200 inch: size 105 with height 1050 gives 1050, or 10.5
    // points. The product is formed in 64 bits before dividing.
    table->ank_font_h = static_cast<uint32_t>(static_cast<int64_t>(field.half.size) * 10 * half->height / kSecondFormEm);
    descents[kHalf] = static_cast<int32_t>(static_cast<int64_t>(field.half.size) * 10 * half->descent / kSecondFormEm);
  }
  if (full != nullptr) {
    table->kanji_font_h = static_cast<uint32_t>(static_cast<int64_t>(field.full.size) * 10 * full->height / kSecondFormEm);
    descents[kFull] = static_cast<int32_t>(static_cast<int64_t>(field.full.size) * 10 * full->descent / kSecondFormEm);
  }
  // The descents (1/7200 inch) are the device's own font values, and the
  // second vertical measure the lines of a field are placed by.
  std::memcpy(table->device_font, descents, sizeof descents);
  // Descents are positive below the baseline; a negative one becomes 0 because the field is
  // unsigned.
  table->ank_font_v = static_cast<uint32_t>(descents[kHalf] > 0 ? descents[kHalf] : 0);
  table->kanji_font_v = static_cast<uint32_t>(descents[kFull] > 0 ? descents[kFull] : 0);
  for (uint32_t i = 0; i < table->char_count; ++i) {
    CharCtlEntry& entry = table->entries[i];
    const uint32_t size = entry.glyph_w;
    // The loop ends at the first entry of another kind or without a chosen font; that entry and
    // those after it keep their `glyph_w`.
    if (entry.wide == 0 && half != nullptr) entry.glyph_w = half_width(*half, half_prop, entry, little, size);
    else if (entry.wide == 1 && full != nullptr) entry.glyph_w = full_width(*full, full_prop, entry, little, size);
    else break;
  }
}

}  // namespace formengine
