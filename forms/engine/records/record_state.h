// The state of a session's data writes: what the current write found for
// its record name, where the print position stands on the page, the line
// table of the current form, the fit-check results and the marks of the
// current field's print-control characters. Part of the session block.
#pragma once

#include <cstdint>

#include "forms/engine/form_model/medium_model.h"

namespace formengine {

// `pos_unit` values.
inline constexpr uint8_t kUnitNone = 1;
inline constexpr uint8_t kUnitLines = 2;
inline constexpr uint8_t kUnitDots = 4;
inline constexpr uint8_t kUnitNoChecks = 8;
inline constexpr uint8_t kUnitDrawing = 128;

// Record classes of the record search, besides the field kinds.
enum RecordClass : int32_t {
  kClassError = -1,
  kClassGroup = 0,
  kClassText = 1,
  kClassDrawing = 2,
  kClassAllFields = 3,
  kClassAllImages = 4,
  kClassAllVd = 5,
  kClassAllGr = 6,
  kClassAllDr = 7,
  kClassAllCa = 8,
  kClassPostal = 9,
  kClassBarcode = 10,
  kClassIdentification = 11,
  kClassProtection = 12,
  kClassFirstPage = 13,
  kClassAreaBarcode = 14,
  kClassKind2 = 16,
  kClassKind3 = 32,
};

// Bits of `write_flags`.
inline constexpr uint16_t kWriteSheetPending = 0x0004;
inline constexpr uint16_t kWriteDrawingMarks = 0x3000;
inline constexpr uint16_t kWritePageWritten = 0x4000;

// Bits of `request_state` (the common check).
inline constexpr uint16_t kRequestPending = 0x7000;
inline constexpr uint16_t kRequestWriteMark = 0x4000;
inline constexpr uint16_t kRequestPassed = 0x8000;

// `open_mode`: a print session takes writes and reads alike; the common
// check refuses device requests of a session in any other mode.
inline constexpr uint8_t kOpenInputOutput = 2;
// Bits of `data_bits`: the session takes record data for writing and for
// reading.
inline constexpr uint8_t kDataWrite = 0x01;
inline constexpr uint8_t kDataRead = 0x02;

struct RecordState {
  // The record of the write and what it names.
  char record_name[8];
  uint8_t pos_unit;
  uint8_t field_kind;
  int32_t record_class;
  form_model::PMACSTBL* medium;          // the current form's access table
  form_model::PMedGroup* cur_group;
  form_model::PMedItem* cur_field;
  form_model::PMedItem* drawing;
  form_model::PMedPartition* cur_part;
  // The print position.
  uint32_t line_pos;
  int32_t group_top;
  int32_t line_idx;
  int32_t line_height;
  int32_t page_len;
  int32_t part_offset;
  int32_t group_limit;
  uint16_t write_flags;
  uint8_t dev_written;
  uint8_t overflow_hit;
  uint8_t fit_carry;
  uint8_t numbering_used;
  uint16_t col_pitch;
  // The form's line table as cumulative tops (`line_cnt` + 1 entries).
  void* line_handle;
  int32_t* line_tbl;
  int32_t line_cnt;
  // Settings of the printer information the positioning follows.
  uint8_t top_guard;                // bit 0: the guard lines of a page are not printed
  uint8_t snap_pos;                 // bit 1: field tops snap to device pixels
  uint8_t grp_reset;
  uint8_t pos_mode;                 // bit 0: positions are the device's own
  // The lower limit of the current group write (`zqcdt200_SetUnderLimit`):
  // valid while `limit_valid` is 1.
  int32_t limit_set;
  uint8_t limit_valid;
  // The overflow of a fit-checked group.
  uint32_t ovf_code;
  uint8_t ovf_check;
  uint8_t ovf_found;
  int32_t ovf_extra;
  // The common check.
  uint16_t request_state;
  uint8_t open_mode;
  uint8_t data_bits;
  uint8_t record_kind;
  // The print-control characters of the current field.
  uint16_t fld_mark;
  uint8_t fld_fill;
  uint8_t fld_line;
  uint8_t fld_line_ext;
  uint8_t fld_style;
  uint8_t fld_repeat;
  // The page check request.
  uint8_t check_kind;
  int32_t check_count;
  uint16_t check_flags;
  uint8_t check_all;
  char check_code;
  // Repeated-value suppression: a column-by-line table of data positions
  // of the current form.
  void* repeat_handle;
  struct RepeatCell* repeat_cells;
  int32_t repeat_columns;
  int32_t repeat_lines;
  // The name of the field being written, which the error context shows
  // with its data when the write fails, and the name kept with a warning
  // the field left (the next field's name goes into the first).
  char error_field[8];
  char kept_field[8];
  // The group nodes of group breaks (GRPS, GRPB); null until the first GRPS.
  struct GroupList* group_list;
  // A group lower than the form's first line is written as a copy of it
  // that has the first line's height: `raised_group`, made from
  // `raised_from`, is then the current group.
  form_model::PMedGroup raised_group;
  form_model::PMedGroup* raised_from;
  // The partition the page's partitions are reached from: its block-skip
  // alternative holds the page's next block, its page-skip alternative the
  // partition the next page begins with.
  form_model::PMedPartition* page_part;
};

}  // namespace formengine
