// The process's COUNT listing file SYSCOUNT (QTR1SSCT): a line-sequential
// text file written through the access-method layer, with page headings,
// blank-line spacing, 50-line pages and the code set of its lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/drivers/access_method_blocks.h"
#include "runtime/checks/runchecks.h"

namespace runchecks {

inline constexpr int32_t kPageLines = 50;
inline constexpr size_t kListingHeadings = 6;
inline constexpr size_t kHeadingBytes = 256;
inline constexpr size_t kBlankLineBytes = 101;
// The record area when the open answers no record length.
inline constexpr uint32_t kDefaultListingLine = 1024;
// An existing file of this size or more is not extended without "NOLIMIT".
inline constexpr uint64_t kListingSizeLimit = 0x3FFFF5FEu;

struct LISTING_HEADING {
  uint16_t length;
  uint8_t spacing;                      // spacing code 0..4
  char text[kHeadingBytes];
};

struct SYSCOUNT_WRITER {
  ACB acb;
  RPL rpl;
  uint32_t maximum_line;                // longer lines are cut to it
  uint8_t last_spacing;
  int32_t lines_used;                   // L
  int32_t page_body;                    // P
  int32_t page_number;
  int32_t lines_per_page;
  LISTING_HEADING headings[kListingHeadings];
  uint32_t heading_count;
  int32_t heading_spacing_sum;          // H
  LISTING_HEADING trailer;
  uint8_t trailer_on;
  uint8_t opened;
  uint8_t first_page;
  uint8_t convert_to_ansi;              // 0: lines go out unchanged (UTF-8)
  uint8_t existed;
  uint64_t existing_size;
  char* record;                         // the record area, `maximum_line` bytes
};

// The spacing code of a line's spacing byte.
uint8_t spacing_code(uint8_t spacing_byte);
// The text of a line: its text unchanged, or its format applied to its value.
std::string listing_text(const LISTING_LINE& line);

// Requests 4, 8 and 12 on an open or failed writer.
void set_headings(SYSCOUNT_WRITER* writer, LISTING_LINE* const* lines);
void set_trailer(SYSCOUNT_WRITER* writer, const LISTING_LINE* line);
void write_listing_line(PCB* pcb, RCB* rcb, SYSCOUNT_WRITER* writer, const LISTING_LINE& line);

// One record through the layer's put routine (converted when the writer
// says so); a failed put is reported by the layer.
void put_record(PCB* pcb, RCB* rcb, SYSCOUNT_WRITER* writer, std::string_view text);

}  // namespace runchecks
