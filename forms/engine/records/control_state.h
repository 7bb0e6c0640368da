// What the control writes ("CT" records) keep in the session: the print
// settings of the following pages, the print-suppression settings and the
// image-without-form switch; and what they leave in DITBL for the device:
// the waiting bookmark and the XLSX cell information. Zero is the state
// at open.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kPageNameBytes = 65;
inline constexpr uint32_t kCellInfoBytes = 12288;
inline constexpr uint32_t kBookmarkTextBytes = 512;

// Bits of `set_mask`: which settings are in force.
enum PageSettingBit : uint16_t {
  kSetPaper = 0x0001,
  kSetOrientation = 0x0002,
  kSetSource = 0x0004,
  kSetCopies = 0x0008,
  kSetDuplex = 0x0010,
  kSetScaling = 0x0020,
  kSetOrigin = 0x0040,
  kSetBindDirection = 0x0080,
  kSetBindMargin = 0x0100,
  kSetLineFormat = 0x0200,
};

// The print settings of the following pages, in force from the next page
// start. Sizes are in 1/7200 inch.
struct ZqPageSetting {
  uint16_t set_mask;
  uint16_t paper_code;        // 255: user size or named paper; 0 the printer's setting
  int32_t paper_width;
  int32_t paper_length;
  char paper_name[kPageNameBytes];
  uint16_t orientation;       // 1 portrait, 2 landscape, 0 the printer's setting
  uint16_t source;            // 255 automatic, 240 named tray
  char source_name[kPageNameBytes];
  uint16_t copies;            // 1..999
  uint16_t duplex;            // 0x201 long edge, 0x202 short edge, 0x100 simplex
  uint8_t duplex_new;         // bit 0: a duplex change waits for the next page
  uint8_t scale_on;
  uint16_t scale_pct;         // 0..9999, 0 fit to size
  uint8_t fit_on;
  uint8_t fit_keep;
  int32_t fit_width;
  int32_t fit_length;
  int32_t origin_x;
  int32_t origin_y;
  uint8_t bind_dir;           // 0 none, 1 "D", 2 "L", 3 "R"
  uint8_t bind_side;          // 0 "U", 1 other, 2 "L", 3 "R"
  int32_t bind_width;
  uint8_t line_format;        // 0 not set, 1 "LT", 2 "PG"
};

// The session's part (in `Zelct`).
struct ControlState {
  ZqPageSetting page;
  // Print suppression: two switches and the page range (0 before any
  // PRCT: the whole range 1..999).
  uint8_t suppress[2];
  int32_t suppress_first;
  int32_t suppress_last;
  uint8_t image_without_form;
  uint16_t applied;           // the `set_mask` bits the last page start applied
  uint8_t xlsx_flags;         // bit 1: cell information given
  // The data record of the current control write and its length.
  const uint8_t* data;
  uint32_t length;
};

// A bookmark given by BKMK, taken by the PDF device with the next output.
struct BookmarkRecord {
  uint8_t count;              // given since the last output, stops at 255
  uint8_t truncated;
  int32_t values[2];
  char letters[2];            // style and destination kind
  uint16_t words[4];          // zoom (or red), red, green, blue
  uint16_t text_length;       // bytes of UCS-2, at most 512
  uint8_t text[kBookmarkTextBytes];
};

// What the control writes leave in DITBL.
struct ControlOutput {
  BookmarkRecord bookmark;
  uint8_t cell_info_present;
  uint8_t cell_info[kCellInfoBytes];
};

}  // namespace formengine
