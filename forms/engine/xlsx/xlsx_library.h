// The records the XLSX library takes that hold text addresses: the string
// descriptor and the cell format. Field order and widths are the
// library's; the addresses are native, so the 64-bit offsets differ from
// the 32-bit library's. The other records (sheet start, partition, line
// and fill attributes) are byte-exact and built by offset.
#pragma once

#include <cstdint>

namespace formengine {

// The string descriptor (kind 2: UTF-16 big-endian text).
struct XlsxString {
  int32_t kind;
  int32_t length;
  const uint8_t* text;
};
static_assert(sizeof(XlsxString) == 16);

// The cell format of a write.
struct XlsxCellFormat {
  int32_t flags;              // the write's format-flags byte
  int32_t cell_kind;          // 0 string, 1 and 2 number cells
  double frame[4];            // cell-frame values and inner width, 1/1440 inch
  int32_t reserved40[3];
  int32_t number_kind;        // 3, 1, 2 or 0
  int32_t plus_sign;
  int32_t second_edit;        // 0, 1 or 2
  int32_t reserved64;
  int32_t sign_kind;          // 0 to 5
  int32_t own_colour;
  int32_t colour_kind;        // 3: RGB
  uint8_t colour[4];          // red, green, blue, 0
  int32_t reserved84[2];
  int32_t separators;
  int32_t zero_suppress;
  int32_t currency;
  int32_t edit_option8;
  XlsxString edit1;           // number kinds 1 and 2
  XlsxString edit2;           // edit flag 0x2000
  XlsxString item_edit;       // edit flag 0x1000
  int32_t edit_flag10;
  int32_t edit_option30;
  int32_t space_pad;
  int32_t format_word;
  int32_t trailing_option;
  int32_t reserved164[3];
  int32_t halign;
  int32_t reserved180;
  int32_t valign;
  int32_t align20;
  int32_t align02;
  int32_t rotation;           // 90, -90 or 0
  int32_t reserved200[2];
  XlsxString name;            // the field item's name
  XlsxString face;            // the font face
  int32_t bold;
  int32_t italic;
  int32_t size;               // 1/10 point
  int32_t underline;
  int32_t strike;
  int32_t reserved252;
  int32_t text_colour_kind;   // 3
  uint8_t text_colour[4];
  int32_t reserved264[6];
};

}  // namespace formengine
