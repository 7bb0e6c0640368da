// The text work area of a module context and the text entries that use it:
// drawing and measuring strings in the job's string form (UTF-16 when the
// API code is 0, ANSI multibyte otherwise) by the methods chosen for the
// running platform, with the colour and alignment last set remembered so
// that repeating them costs no drawing call, and the widths of the 256
// single-byte characters of the current font kept for measuring without
// one. The font width cache entries fill per-face width bitmaps from fonts.
//
// The scratch buffers of the context (text_buffers: output string,
// advances, glyphs, aligned copy, 65,536 bytes each) are shared by every
// drawing and measuring call of the context: one thread at a time.
#pragma once

#include <cstdint>

#include "forms/platform/api_members.h"
#include "forms/platform/printplatform.h"

namespace printplatform {

inline constexpr int kTextMetricSlots = 16;

// The text work area: one zero-filled block per context (ExZqMemAlloc),
// locked while open.
struct TextWorkArea {
  uint32_t color_known;            // 1 after the first colour since the last reset
  uint32_t color;
  uint32_t color_result;
  uint32_t align_known;
  uint32_t align;
  uint32_t align_result;
  int32_t single_widths[256];      // widths of codes 0 to 255 of the current font
  uint32_t single_widths_valid;
  TextMetricA metrics[kTextMetricSlots];
};

// Character kinds of the drawing and measuring entries.
inline constexpr int32_t kDoubleByteKind = 1;
inline constexpr int32_t kSingleByteKind = 2;   // any value but 1 counts as this

}  // namespace printplatform

using printplatform::TextWorkArea;

// 1 when the work area is open (the text methods are chosen in any case);
// 0 with the memory error when it cannot be had. An open area stays as it is.
PRINTPLATFORM_API int32_t ExApi_StartWin32Api(ExZqTbl* context, uint32_t* error);
PRINTPLATFORM_API void ExApi_ResetWin32Api(ExZqTbl* context);
PRINTPLATFORM_API void ExApi_EndWin32Api(ExZqTbl* context);
PRINTPLATFORM_API uint32_t ExApi_SetTextAlignEx(ExZqTbl* context, void* dc, uint32_t flags, uint32_t* error);
PRINTPLATFORM_API uint32_t ExApi_SetTextColorEx(ExZqTbl* context, void* dc, uint32_t color, uint32_t* error);
// Slots 0 to 15; another slot gives 0 or null.
PRINTPLATFORM_API int32_t ExApi_SetTextMetricEx(ExZqTbl* context, const TextMetricA* metric, int32_t slot);
PRINTPLATFORM_API TextMetricA* ExApi_GetTextMetricEx(ExZqTbl* context, int32_t slot);
PRINTPLATFORM_API int32_t ExApi_GetCharWidthEx(ExZqTbl* context, void* dc, uint32_t first, uint32_t last,
                                               int32_t* widths, uint32_t* error);
PRINTPLATFORM_API int32_t ExApi_GetCharWidth32Ex(ExZqTbl* context, void* dc, uint32_t first, uint32_t last,
                                                 int32_t* widths, uint32_t* error);
// 1 when every output call succeeded. `length` counts bytes; `advances`
// holds one advance per character, or is null.
PRINTPLATFORM_API int32_t ExApi_ExtTextOutEx(ExZqTbl* context, void* dc, int32_t x, int32_t y, uint32_t options,
                                             const platform::gdi::Rect* rect, const char* text, uint32_t length,
                                             const int32_t* advances, int32_t kind, uint32_t* error);
PRINTPLATFORM_API void ExApi_SetDefAnkCharWidth(ExZqTbl* context, void* dc);
// One width per character into `widths`; the method used is named through
// `method_name` when given. 1 when every width was obtained.
PRINTPLATFORM_API int32_t ExApi_GetCharWidthOfStr(ExZqTbl* context, void* dc, const char* text, uint32_t length,
                                                  int32_t* widths, int32_t kind, int32_t selector,
                                                  const char** method_name, uint32_t* error);

// The font width cache: makes the face's bitmap current, measuring the
// installed font into a cache entry when the face is new (UTF-16 jobs only).
PRINTPLATFORM_API void ExAPi_ResetCharWidth(ExZqTbl* context, const char* face_name);
// Measures the font selected in `dc` into the current bitmap.
PRINTPLATFORM_API void ExAPi_MdwGetCharWidth(ExZqTbl* context, void* dc);
PRINTPLATFORM_API int32_t ExAPi_EnumFontFamExProc(const LogFontA* font, const TextMetricA* metric, uint32_t type,
                                                  intptr_t parameter);
