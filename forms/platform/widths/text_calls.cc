// The ANSI or UTF-16 member of each measuring call, by the API code read at
// every call.
#include "forms/platform/widths/text_calls.h"

#include "forms/platform/widths/text_widths.h"

namespace printplatform {
namespace {

// Decides for all four calls below, so text, counts and codes passed to them must already be in
// the form the API code stands for.
bool wide_strings(const ExZqTbl* context) { return context->api_code == 0; }

const char16_t* units_of(const char* text) { return reinterpret_cast<const char16_t*>(text); }

}  // namespace

uint32_t ExApi_GetCharacterPlacementEx(ExZqTbl* context, void* dc, const char* text, int32_t count, int32_t most,
                                       GcpResultsA* results, uint32_t flags, uint32_t* error) {
  if (!wide_strings(context)) return ExApi_GetCharacterPlacement(dc, text, count, most, results, flags, error);
  // The wide record borrows the caller's buffers, so the device writes the distances and glyphs
  // straight into them. The output string must therefore have room for 16-bit units.
  GcpResultsW wide{results->struct_size, reinterpret_cast<char16_t*>(results->output_string),
                   results->order,       results->dx,
                   results->caret_pos,   results->classes,
                   results->glyphs,      results->glyph_count,
                   results->max_fit};
  const uint32_t result = ExApi_GetCharacterPlacementW(dc, units_of(text), count, most, &wide, flags, error);
  // These two are values inside the record, not buffers, so the caller sees them only if they are
  // copied back. That happens whether or not the call succeeded.
  results->glyph_count = wide.glyph_count;
  results->max_fit = wide.max_fit;
  return result;
}

// The count is in bytes for the ANSI member and in 16-bit units for the other: four bytes of
// UTF-16 text are passed as 2.
int32_t ExApi_GetTextExtentExPointEx(ExZqTbl* context, void* dc, const char* text, int32_t count, int32_t most,
                                     int32_t* fit, int32_t* extents, platform::gdi::Extent* size, uint32_t* error) {
  if (!wide_strings(context)) return ExApi_GetTextExtentExPoint(dc, text, count, most, fit, extents, size, error);
  return ExApi_GetTextExtentExPointW(dc, units_of(text), count, most, fit, extents, size, error);
}

}  // namespace printplatform

using namespace printplatform;

// Both ends of the range are included, so widths needs last - first + 1 entries: 256 for codes 0
// to 255. A double-byte ANSI character is passed as lead byte * 256 + trail byte.
PRINTPLATFORM_API int32_t ExApi_GetCharWidthEx(ExZqTbl* context, void* dc, uint32_t first, uint32_t last,
                                               int32_t* widths, uint32_t* error) {
  if (!wide_strings(context)) return ExApi_GetCharWidth(dc, first, last, widths, error);
  return ExApi_GetCharWidthW(dc, first, last, widths, error);
}

// Takes the same range and buffer as the call above. With UTF-16 strings, measure_pair also passes
// codes above 0xFFFF here, with both surrogates packed into one value.
PRINTPLATFORM_API int32_t ExApi_GetCharWidth32Ex(ExZqTbl* context, void* dc, uint32_t first, uint32_t last,
                                                 int32_t* widths, uint32_t* error) {
  if (!wide_strings(context)) return ExApi_GetCharWidth32(dc, first, last, widths, error);
  return ExApi_GetCharWidth32W(dc, first, last, widths, error);
}
