// The forms print engine destination (type "PRT" and every print file):
// the file's work area with the engine's records and the forms control
// buffer tables, and the steps of the print files' records.
#pragma once

#include <cstddef>

#include "print/files/presdispatch/dispatch_internal.h"

namespace presdispatch {

inline constexpr size_t kFcbTableBytes = 200;

// FORMS_WORK_AREA of a print destination: zero-filled, 8-aligned, at
// PSCA.forms_work_area from OPEN to CLOSE.
struct FORMS_PRINT_WORK_AREA {
  void* self;                                   // the area's own address
  uint32_t used_size;                           // sizeof(FORMS_PRINT_WORK_AREA)
  ZELP_CONTROL_RECORD* control_record;          // &control
  intptr_t engine_handle;                       // ZelpOpen's answer
  uint8_t record_channels[kFcbTableBytes];      // the FCB a print control record named
  uint8_t open_channels[kFcbTableBytes];        // the FCB given at OPEN
  uint8_t record_lines[kFcbTableBytes];
  uint8_t open_lines[kFcbTableBytes];
  uint8_t record_fcb_in_force;                  // the record's channel table holds
  uint8_t open_fcb_given;                       // tables at OPEN
  uint8_t top_of_form;                          // set at OPEN and after a page eject
  uint8_t page_control_sent;                    // set at OPEN and by a print control record
  uint8_t positioning_owed;                     // a BEFORE positioning follows the record
  ZELP_PAGE_CONTROL_BLOCK page_control;         // the last block sent
  ZELP_OVERLAY_LIST overlays;
  ZELP_OPEN_BLOCK open_block;
  ZELP_CONTROL_RECORD control;
};

inline FORMS_PRINT_WORK_AREA* print_work_area(const PSCA* psca) {
  return static_cast<FORMS_PRINT_WORK_AREA*>(psca->forms_work_area);
}

// The forms engine's entries in the file's forms table, in the binding's order.
enum FormsPrintSlot : int { kZelpOpen, kZelpRead, kZelpWrite, kZelpClose, kZelpPgctl, kZelpChgovl, kZelpLWrite };
int32_t engine_call(PSCA* psca, FormsPrintSlot slot, void* data);

// Forms control buffer tables: the text parsed into a channel table and a
// line table of the engine's pitch codes (0 for 6, 1 for 8, 2 for 12 lines
// per inch); false when it does not parse.
bool dispatch_parse_fcb(const char* text, uint8_t* channels, uint8_t* lines);
// The built-in tables: 66 lines at 6 lines per inch; channels 1 to 12.
const uint8_t* builtin_line_table();
// The line of `channel` after `start` in the channel table in force.
uint32_t line_of(const FORMS_PRINT_WORK_AREA* work, uint32_t channel, uint32_t start);

// A print file's WRITE: data records, plain data and print control records.
int32_t write_print_file_record(PSCA* psca);
// A print control record into the page control block or the overlay list:
// 0, or the field's error code.
uint8_t convert_control_record(PSCA* psca, FORMS_PRINT_WORK_AREA* work, bool* overlays);

// What both forms destinations share: the open-time checks (0, or -2 with
// error 10 or 15) and a zero-filled work area aligned to 8.
int32_t forms_open_checks(PSCA* psca);
// The engines' code set from the control area's code-set bits: 16 (UTF-16,
// `little_endian` unless the program's order is the other), 1, 4, 3 or 0.
uint8_t engine_code_set(const PSCA* psca, bool* little_endian);
// Work areas are kept in a process list until freed; qfdlfree frees those
// of files left open.
void* allocate_forms_work_area(size_t size);
void free_forms_work_area(void* area);
void free_forms_work_areas();

// The display destination's operations.
int32_t forms_display_open(PSCA* psca);
int32_t forms_display_read(PSCA* psca);
int32_t forms_display_write(PSCA* psca);
int32_t forms_display_close(PSCA* psca);

// The print destination's operations.
int32_t forms_print_open(PSCA* psca);
int32_t forms_print_read(PSCA* psca);
int32_t forms_print_write(PSCA* psca);
int32_t forms_print_close(PSCA* psca);

}  // namespace presdispatch
