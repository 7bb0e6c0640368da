// Widths of the characters of a string (ExApi_GetCharWidthOfStr), one entry
// per character, and the single-byte width table that answers ANSI
// single-byte strings without a device call.
//
// Methods: 1 and 2 ask the device for each character (GetCharWidth,
// GetCharWidth32; a UTF-16 surrogate pair is one character, measured with
// GetCharWidth32 and, failing that, placed); 3 places the whole string; 4
// turns its running extents into widths.
#include <cstring>

#include "forms/platform/widths/text_calls.h"
#include "forms/platform/widths/text_methods.h"
#include "forms/platform/widths/text_scratch.h"
#include "forms/platform/widths/text_widths.h"

using namespace printplatform;

namespace {

// Entry 0 is reported when the single-byte table answers. Entries 1 to 4 stand at their method
// numbers, so a method must be checked against 4 before it indexes this list.
constexpr const char* kMethodNames[] = {"Default", "GetCharWidth()", "GetCharWidth32()", "GetCharacterPlacement()",
                                        "GetTextExtentExPoint()"};

struct StringToMeasure {
  ExZqTbl* context;
  void* dc;
  const char* text;
  uint32_t length;
  // Bytes taken per character of the requested kind, while count below is in string units. Six
  // bytes of double-byte ANSI text have step 2 and count 6, so three characters; six bytes of
  // UTF-16 have step 2 and count 3.
  uint32_t step;
  uint32_t advance_layout;
  uint32_t count;     // string units
  int32_t* widths;
  uint32_t* error;
};

// Copied bytewise because the text arrives as a char pointer and may stand at an odd address.
uint16_t unit_at(const char* text, uint32_t at) {
  uint16_t unit = 0;
  std::memcpy(&unit, text + at, 2);
  return unit;
}

bool high_surrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool low_surrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A surrogate pair: GetCharWidth32 of high * 65536 + low, else the two
// units placed, their distances summed into the one entry.
int32_t measure_pair(const StringToMeasure& s, uint16_t high, uint16_t low, int32_t* width,
                     uint32_t& failure) {
  // The high unit goes in the upper half: 0xD842 and 0xDFB7 are asked for as 0xD842DFB7, not as
  // the code point they encode.
  const uint32_t code = uint32_t{high} << 16 | low;
  if (ExApi_GetCharWidth32Ex(s.context, s.dc, code, code, width, &failure) != 0) return 1;
  char16_t pair[2] = {high, low};
  char16_t glyphs[2] = {};
  char16_t output[2] = {};
  int32_t distances[2] = {};
  GcpResultsA record{36, reinterpret_cast<char*>(output), nullptr, distances, nullptr, nullptr, glyphs, 2, 0};
  uint32_t ignored = 0;
  // Reached only with API code 0, so the call takes the pair as two UTF-16 units. Its own error is
  // dropped: if placement fails too, failure still holds what GetCharWidth32 reported.
  if (ExApi_GetCharacterPlacementEx(s.context, s.dc, reinterpret_cast<const char*>(pair), 2, 0, &record, 0,
                                    &ignored) == 0) {
    return 0;
  }
  *width = distances[0] + distances[1];
  return 1;
}

// One device call per character, or up to two for a surrogate pair. A failed character does not
// stop the loop: the later ones are still measured, the result becomes 0, and the caller's error
// is that of the last failure.
int32_t measure_each(const StringToMeasure& s, int method) {
  int32_t result = 1;
  const bool wide = s.context->api_code == 0;
  uint32_t i = 0;
  // The byte position and the entry number run separately, since a pair takes four bytes but one
  // entry. An incomplete character at the end is left out: five bytes with step 2 give two
  // entries.
  for (uint32_t at = 0; at + s.step <= s.length; ++i) {
    uint32_t failure = 0;
    int32_t ok = 0;
    if (wide) {
      const uint16_t unit = unit_at(s.text, at);
      // The length test must come before the second unit is read. A high surrogate at the end of
      // the string, or one with no low surrogate after it, is measured as a single unit below.
      if (high_surrogate(unit) && s.length - at >= 4 && low_surrogate(unit_at(s.text, at + 2))) {
        ok = measure_pair(s, unit, unit_at(s.text, at + 2), &s.widths[i], failure);
        at += 4;
      } else {
        ok = method == 1 ? ExApi_GetCharWidthEx(s.context, s.dc, unit, unit, &s.widths[i], &failure)
                         : ExApi_GetCharWidth32Ex(s.context, s.dc, unit, unit, &s.widths[i], &failure);
        at += s.step;
      }
    } else {
      const auto* bytes = reinterpret_cast<const uint8_t*>(s.text + at);
      // The lead byte becomes the high half of the code: bytes 0x82 0xA0 are asked for as 0x82A0.
      const uint32_t code = s.step == 2 ? uint32_t{bytes[0]} << 8 | bytes[1] : bytes[0];
      ok = method == 1 ? ExApi_GetCharWidthEx(s.context, s.dc, code, code, &s.widths[i], &failure)
                       : ExApi_GetCharWidth32Ex(s.context, s.dc, code, code, &s.widths[i], &failure);
      at += s.step;
    }
    if (ok == 0) {
      result = 0;
      if (s.error != nullptr) *s.error = failure;
    }
  }
  return result;
}

// Placement gives a distance per string unit (per byte of ANSI text); with
// advance layout 2 a double-byte character's width is the sum of its two.
int32_t measure_by_placement(const StringToMeasure& s) {
  const bool per_byte_pairs = s.advance_layout == 2;
  // Two bytes per unit are needed for the output string and the glyphs, four for each distance
  // when those go to scratch too. The products are formed in 64 bits so that a large count cannot
  // wrap round to a small size.
  if (!fits_scratch(uint64_t{s.count} * 2, s.error) || (per_byte_pairs && !fits_scratch(uint64_t{s.count} * 4, s.error))) {
    return 0;
  }
  const char* text = callable_text(s.context, s.text, s.length, s.error);
  if (text == nullptr) return 0;
  // With layout 2 the device writes one distance per byte, twice as many as the caller has entries
  // for, so they go to scratch first. Otherwise distances and entries match one to one and the
  // caller's array is filled directly.
  int32_t* distances = per_byte_pairs ? scratch_advances(s.context) : s.widths;
  GcpResultsA record{36,      scratch(s.context, Scratch::kOutputString),
                     nullptr, distances,
                     nullptr, nullptr,
                     reinterpret_cast<char16_t*>(scratch(s.context, Scratch::kGlyphs)),
                     s.count, 0};
  if (ExApi_GetCharacterPlacementEx(s.context, s.dc, text, static_cast<int32_t>(s.count), 0, &record, 0, s.error) ==
      0) {
    return 0;
  }
  if (per_byte_pairs) {
    // Distances 16, 0, 14, 0 become the widths 16 and 14.
    for (uint32_t i = 0; i < s.length / s.step; ++i) s.widths[i] = distances[2 * i] + distances[2 * i + 1];
  }
  return 1;
}

// Widths from running extents: with advance layout 2 a character's extent
// stands at its second byte.
int32_t measure_by_extents(const StringToMeasure& s) {
  if (!fits_scratch(uint64_t{s.count} * 4, s.error)) return 0;
  const char* text = callable_text(s.context, s.text, s.length, s.error);
  if (text == nullptr) return 0;
  int32_t* extents = scratch_advances(s.context);
  platform::gdi::Extent size{};
  const int32_t result = ExApi_GetTextExtentExPointEx(s.context, s.dc, text, static_cast<int32_t>(s.count), 0,
                                                      nullptr, extents, &size, s.error);
  // The widths are still untouched here, so a failed call leaves the caller's array as it was.
  if (result != 1) return result;
  if (s.advance_layout == 2) {
    for (uint32_t i = 0; i < s.length / s.step; ++i) {
      // Extents 16, 16, 30, 30 give 16 for the first character and 30 - 16 = 14 for the second.
      // The first has no predecessor, and the test for 0 keeps the index from going below the
      // array.
      s.widths[i] = extents[2 * i + 1] - (i == 0 ? 0 : extents[2 * i - 1]);
    }
  } else {
    // Running extents 8, 20, 30 become the widths 8, 12, 10.
    for (uint32_t i = 0; i < s.count; ++i) s.widths[i] = extents[i] - (i == 0 ? 0 : extents[i - 1]);
  }
  return 1;
}

}  // namespace

// Fills the table that ExApi_GetCharWidthOfStr reads for single-byte ANSI text. The table does not
// record its device context or font, so it has to be filled again after another font is selected;
// until then lookups give the old font's widths.
PRINTPLATFORM_API void ExApi_SetDefAnkCharWidth(ExZqTbl* context, void* dc) {
  TextWorkArea* area = context->text_work.work;
  if (area == nullptr) return;
  const TextWorkState& state = context->text_work;
  // The usable flags are read as choose_text_methods left them; this function does not choose the
  // methods itself. UTF-16 strings do not use the table, so it is marked invalid for them.
  if (context->api_code == 0 || (state.char_width_usable == 0 && state.char_width32_usable == 0)) {
    area->single_widths_valid = 0;
    return;
  }
  uint32_t ignored = 0;
  const int32_t measured = state.char_width_usable != 0
                               ? ExApi_GetCharWidthEx(context, dc, 0, 255, area->single_widths, &ignored)
                               : ExApi_GetCharWidth32Ex(context, dc, 0, 255, area->single_widths, &ignored);
  // After a failed call the table stays invalid and strings are measured by the device.
  area->single_widths_valid = measured != 0 ? 1 : 0;
}

// Returns 1 when the widths are filled. The table is tried first; otherwise the selector picks one
// of three configured methods, and any selector other than 1 or 2 means the default one.
PRINTPLATFORM_API int32_t ExApi_GetCharWidthOfStr(ExZqTbl* context, void* dc, const char* text, uint32_t length,
                                                  int32_t* widths, int32_t kind, int32_t selector,
                                                  const char** method_name, uint32_t* error) {
  // Must come first: it chooses the method table if none is set, which makes unit_bytes 1 or 2
  // before the division below.
  const TextMethods& methods = text_methods(context);
  const KindLayout layout = kind_layout(methods, kind);
  const StringToMeasure s{context, dc,     text,  length, layout.char_bytes, layout.advance_layout,
                          length / methods.unit_bytes, widths, error};
  const TextWorkArea* area = context->text_work.work;
  if (kind == kSingleByteKind && context->api_code != 0 && area != nullptr && area->single_widths_valid == 1) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed: 0xB1
    // reads entry 177.
    for (uint32_t i = 0; i < length; ++i) widths[i] = area->single_widths[static_cast<uint8_t>(text[i])];
    if (method_name != nullptr) *method_name = kMethodNames[0];
    return 1;
  }
  const uint8_t method = selector == 1   ? methods.selector1_width_method
                         : selector == 2 ? methods.selector2_width_method
                                         : methods.default_width_method;
  // Guards the name lookup below. Method 0 passes, is named as the default, and then fails in the
  // switch.
  if (method > 4) return 0;
  if (method_name != nullptr) *method_name = kMethodNames[method];
  switch (method) {
    case 1:
    case 2:
      return measure_each(s, method);
    case 3:
      return measure_by_placement(s);
    case 4:
      return measure_by_extents(s);
    default:
      return 0;
  }
}
