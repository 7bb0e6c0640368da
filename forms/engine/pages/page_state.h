// The page control state of a session and what page control needs of the
// current form: its page settings bytes, flags and block sizes.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr int kPageFormBlocks = 16;

// Form flag bits page control reads.
inline constexpr uint32_t kFormPartitioned = 0x0080;
inline constexpr uint32_t kFormPaperFromPrinter = 0x3000;

// The current form as page control sees it (filled when the form becomes
// current).
struct PageForm {
  uint8_t present;
  uint32_t flags;
  uint16_t layout_flags;     // bit 14: the page's layout switch
  uint8_t has_ruled_lines;
  uint8_t orientation;       // 0 portrait, 1 landscape, 255 line-printer mode
  uint8_t feed;              // 32, 64, 96, 192, 224
  uint8_t unload;
  uint8_t paper;             // low 5 bits the size, 0x20 the form's own size
  uint32_t paper_width;      // 1/7200 inch
  uint32_t paper_length;
  uint8_t duplex;            // 0, 64, 128, 192
  uint8_t binding;           // 1 or 2 set the orientation word
  uint8_t reduction;
  uint16_t page_value;
  char font_name[32];
  uint8_t colours[16][4];
  uint32_t block_sizes[kPageFormBlocks][2];
};

struct PageState {
  uint32_t page_limit;
  uint8_t sheet_pending;
  uint8_t no_page_count;
  uint8_t merging;           // metafile merging takes the pages
  uint8_t table_entry;
  uint8_t page_control_given;  // a page control record came for this page
  uint8_t app_print_table;
  uint16_t saved_duplex;
  uint8_t merge_flags;
  uint8_t advancing;         // advancing code of the current write (5 to 9 for sheets)
  uint8_t stream_changed;    // a page control record came since the last page
  PageForm form;
};

}  // namespace formengine
