// The session's settings of the field character layout, kept in DITBL.
#pragma once

#include <cstdint>

namespace formengine {

struct CharCtlTbl;

// A line-breaking character table.
inline constexpr uint32_t kKinsokuCapacity = 255;
struct KinsokuEntry {
  uint8_t len;
  uint8_t code[4];
};
struct KinsokuTbl {
  uint16_t count;
  uint8_t code_kind;
  KinsokuEntry entries[kKinsokuCapacity];
};
enum KinsokuTable { kKinsokuHead = 0, kKinsokuEnd = 1, kKinsokuFormHead = 2, kKinsokuFormEnd = 3,
                    kKinsokuHanging = 4, kKinsokuCompressible = 5, kKinsokuTables = 6 };

struct LayoutSettings {
  uint8_t glyph_placement;   // bit 0 cell_left, bit 1 the horizontal orient
  uint8_t centre_chars;      // characters centred vertically in the cell
  uint8_t overflow_report;   // the session reports overflows
  uint8_t overflow_error;    // overflows are errors (call trace at once)
  uint8_t overflow_information; // overflows are reported as information ("I1")
  uint8_t area_overflow;     // every field's overflow action ("AREAOVERFLOW")
  uint8_t page_skipped;      // the current page is not printed
  uint32_t overflow_count;   // fields that overflowed in the record
  uint8_t justify_wrapped;   // wrapped lines justified without their trailing blanks
  uint8_t hang_all;          // hanging punctuation for every field
  uint8_t compress_allowed;  // the output allows compression of punctuation
  uint8_t break_follow;      // a line ending before a line break takes it along
  uint8_t gaiji_error_off;   // undefined user-defined characters are no error
  // The lines of a field: the underline's distance from the cell edge
  // (1/1440 inch), underlines of turned characters measured from the top,
  // and whether the last piece written was centred in its cell.
  uint16_t ul_offset;
  uint8_t ul_mode;
  uint8_t last_centred;
  // The extension state of rectangle fields, kept by the page control.
  uint8_t ext_setting;       // 1: fields extend to their second height
  uint8_t ext_pending;       // an extension is pending for the page
  uint8_t ext_flag;          // a field asked for an extension
  uint32_t ext_error_code;   // the result of a field that cannot extend
  int32_t ext_max;           // the most height used beyond the first heights
  KinsokuTbl kinsoku[kKinsokuTables];
  // The work table of compression and reduction, and its capacity.
  CharCtlTbl* work_table;
  uint32_t work_capacity;
  // The folder of the session's web external character glyphs (empty
  // until first needed; deleted at close).
  char glyph_dir[1040];
  // One byte per character of the web external character field being
  // written: 1 when the printer made its glyph file. Freed with the session.
  void* glyph_info_handle;
  uint8_t* glyph_info;
  uint32_t glyph_info_size;
};

}  // namespace formengine
