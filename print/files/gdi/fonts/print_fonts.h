// The fonts a GDI print file draws its runs with: chosen from a run's
// character attributes, the font table, the four font sets built at OPEN,
// the size lists of raster faces and the process's shared cache of
// scalable fonts; the advance widths of fixed-pitch runs.
#pragma once

#include <cstdint>

#include "print/files/gdi/gdi_file_state.h"

namespace printfiles {

// Results of the font routines.
inline constexpr int32_t kFontDone = 0;
inline constexpr int32_t kNoUsableFont = 28;
inline constexpr int32_t kFontNotCreated = 99;
inline constexpr int32_t kFontLockFailed = -1;

// The size in tenths of a point a run asks for (-1 the default, 0 from the
// pitch).
int32_t request_size(const GdiSharedState* shared, const CHARACTER_ATTRIBUTE_ENTRY& entry);

// The font of a run. `caller_owns` tells whether the caller deletes the font
// after the run (a font of the font table, of a size list, or made past a
// full or unused cache); fonts of a set or of the cache stay theirs.
int32_t select_print_font(FileControlBlock* file, FontHandle* font, PROGRAM_CONTROL_AREA* area,
                          GdiFileState* state, const CHARACTER_ATTRIBUTE_ENTRY& entry, bool* caller_owns);

// Typeface 1 to 4's font set: the font of the size's class; a size in no
// class (1 to 29) leaves `font` as it is. 28 when the set is not built.
int32_t font_from_set(int typeface, int32_t size, FontHandle* font, uint8_t kind, const GdiFileState* state);

// The size list's best height for the size (the last entry not higher than
// wanted, else the first). 28 without a list.
int32_t font_from_size_list(const GdiFileState* state, int typeface, uint8_t kind, int32_t size,
                            uint8_t half_width, uint8_t magnification, FontHandle* font);

// A scalable face's font of that size and style, through the shared cache
// when it is in use. -1 after a failed lock 34 (the file carries the status).
int32_t font_scalable_cached(uint8_t kind, RCB* rcb, const PrintFontRecord* base, int32_t size,
                             uint8_t half_width, uint8_t magnification, GdiFileState* state,
                             int orientation_class, FileControlBlock* file, FontHandle* font, bool* caller_owns);

int32_t font_from_base(int32_t size, const GdiFileState* state, const PrintFontRecord* base, FontHandle* font,
                       uint8_t half_width, uint8_t magnification);

// The advance of each character of a fixed-pitch run into advance_widths:
// `bytes` bytes at `pitch` (hundredths of characters per inch); unit form 2
// one advance per byte, else one per two bytes followed by 0.
void char_advance_widths(GdiFileState* state, uint32_t bytes, uint32_t pitch, int unit_form);

// The extended detail "CNVER=%lX" of a code conversion failure.
int32_t report_conversion_error(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, uint32_t code);

// StartPage then EndPage: 0, or -1 when either fails.
int32_t emit_blank_page(platform::gdi::DeviceContext* dc);

// A font description's size in device units: MulDiv(size, dpi, 720).
int32_t cell_height(int32_t size, int32_t dpi_y);

}  // namespace printfiles
