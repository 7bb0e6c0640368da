// The drawing records the members take and fill, in the field order and
// sizes of the Windows records the print libraries were written for: font
// descriptions and metrics, object descriptions, character placement,
// documents and metafile headers. Texts are in the ANSI code page.
#pragma once

#include <cstdint>

#include "platform/gdi/log_font.h"
#include "platform/gdi/types.h"

namespace printplatform {

inline constexpr int kFaceNameSize = static_cast<int>(platform::gdi::kLogFontFaceBytes);

using LogFontA = platform::gdi::LogFont;

struct TextMetricA {
  int32_t height;
  int32_t ascent;
  int32_t descent;
  int32_t internal_leading;
  int32_t external_leading;
  int32_t average_char_width;
  int32_t max_char_width;
  int32_t weight;
  int32_t overhang;
  int32_t digitized_aspect_x;
  int32_t digitized_aspect_y;
  uint8_t first_char;
  uint8_t last_char;
  uint8_t default_char;
  uint8_t break_char;
  uint8_t italic;
  uint8_t underlined;
  uint8_t struck_out;
  uint8_t pitch_and_family;
  uint8_t char_set;
};
static_assert(sizeof(TextMetricA) == 56);

struct LogPen {
  uint32_t style;
  platform::gdi::Point width;  // x only
  uint32_t color;
};

struct LogBrush {
  uint32_t style;              // 0 solid, 1 null
  uint32_t color;
  uintptr_t hatch;
};

struct BitmapRecord {          // BITMAP
  int32_t type;
  int32_t width;
  int32_t height;
  int32_t width_bytes;
  uint16_t planes;
  uint16_t bits_per_pixel;
  void* bits;
};

// Where GetCharacterPlacement puts what it works out; arrays the caller
// leaves null are not filled.
template <typename Char>
struct CharacterPlacement {    // GCP_RESULTSA, GCP_RESULTSW
  uint32_t struct_size;
  Char* output_string;
  uint32_t* order;
  int32_t* dx;
  int32_t* caret_pos;
  char* classes;
  char16_t* glyphs;
  uint32_t glyph_count;        // in: the arrays' size; out: the characters placed
  int32_t max_fit;
};
using GcpResultsA = CharacterPlacement<char>;
using GcpResultsW = CharacterPlacement<char16_t>;

struct EnhancedMetaHeader {  // ENHMETAHEADER
  uint32_t type;
  uint32_t size;
  platform::gdi::Rect bounds;  // inclusive, device pixels
  platform::gdi::Rect frame;   // inclusive, hundredths of a millimetre
  uint32_t signature;
  uint32_t version;
  uint32_t bytes;
  uint32_t records;
  uint16_t handles;
  uint16_t reserved;
  uint32_t description_length;
  uint32_t description_offset;
  uint32_t palette_entries;
  platform::gdi::Extent device;
  platform::gdi::Extent millimetres;
  uint32_t pixel_format_size;
  uint32_t pixel_format_offset;
  uint32_t open_gl;
  platform::gdi::Extent micrometres;
};
static_assert(sizeof(EnhancedMetaHeader) == 108);

struct DocInfoA {
  int32_t size;
  const char* document_name;
  const char* output;          // a file to print to; null: the printer
  const char* data_type;
  uint32_t type;
};

}  // namespace printplatform

namespace printplatform {

struct BitmapInfoHeader {      // BITMAPINFOHEADER, followed by the colour table
  uint32_t size;
  int32_t width;
  int32_t height;              // above 0 rows bottom-up, below 0 top-down
  uint16_t planes;
  uint16_t bit_count;
  uint32_t compression;        // 0: plain rows
  uint32_t size_image;
  int32_t x_pels_per_meter;
  int32_t y_pels_per_meter;
  uint32_t colours_used;
  uint32_t colours_important;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct LogPaletteHeader {      // LOGPALETTE, followed by its entries (red, green, blue, flags)
  uint16_t version;
  uint16_t count;
};

}  // namespace printplatform
