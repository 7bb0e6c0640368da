// Drawing a string with ExApi_ExtTextOutEx. ANSI strings whose double-byte
// characters take an advance and a 0 get their advances expanded into the
// context's advance buffer; UTF-16 strings on 95/98/Me are drawn one
// character at a time at positions summed from the advances, every
// character tried even after one failed.
#include "forms/platform/widths/text_calls.h"
#include "forms/platform/widths/text_methods.h"
#include "forms/platform/widths/text_scratch.h"
#include "forms/platform/widths/text_widths.h"

using namespace printplatform;

namespace {

int32_t draw(ExZqTbl* context, void* dc, int32_t x, int32_t y, uint32_t options, const platform::gdi::Rect* rect,
             const char* text, uint32_t count, const int32_t* advances, uint32_t* error) {
  if (context->api_code != 0) return ExApi_ExtTextOut(dc, x, y, options, rect, text, count, advances, error);
  return ExApi_ExtTextOutW(dc, x, y, options, rect, reinterpret_cast<const char16_t*>(text), count, advances, error);
}

// One (advance, 0) pair per character in the advance buffer; null when they
// do not fit.
const int32_t* expanded_advances(ExZqTbl* context, const int32_t* advances, uint32_t characters, uint32_t* error) {
  if (!fits_scratch(uint64_t{characters} * 8, error)) return nullptr;
  int32_t* pairs = scratch_advances(context);
  for (uint32_t i = 0; i < characters; ++i) {
    pairs[2 * i] = advances[i];
    pairs[2 * i + 1] = 0;
  }
  return pairs;
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_ExtTextOutEx(ExZqTbl* context, void* dc, int32_t x, int32_t y, uint32_t options,
                                             const platform::gdi::Rect* rect, const char* text, uint32_t length,
                                             const int32_t* advances, int32_t kind, uint32_t* error) {
  const TextMethods& methods = text_methods(context);
  const KindLayout layout = kind_layout(methods, kind);
  const uint32_t step = layout.char_bytes;
  uint32_t output_mode = methods.output_mode;
  const int32_t* passed = advances;
  if (advances == nullptr) {
    output_mode = 2;
  } else if (layout.advance_layout == 2 && output_mode == 2) {
    passed = expanded_advances(context, advances, length / step, error);
    if (passed == nullptr) return 0;
  }
  const char* drawn = callable_text(context, text, length, error);
  if (drawn == nullptr) return 0;
  if (output_mode == 2) {
    return draw(context, dc, x, y, options, rect, drawn, length / methods.unit_bytes, passed, error);
  }
  int32_t result = 1;
  const uint32_t units = step / methods.unit_bytes;
  for (uint32_t at = 0, i = 0; at + step <= length; at += step, ++i) {
    uint32_t local = 0;
    if (draw(context, dc, x, y, options, rect, drawn + at, units, &advances[i], &local) == 0) {
      result = 0;
      if (error != nullptr) *error = local;
    }
    x += advances[i];
  }
  return result;
}
