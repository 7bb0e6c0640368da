// spooldriver: the presentation file driver (libspooldriver.so).
//
// The records that cross from the driver through the presentation file
// dispatcher (presdispatch) to a destination, for the driver, the
// dispatcher, the destinations and the tests:
//   - PSCA, the control area of one open file, with its status area, area 2,
//     area 3, extension, key table, resume descriptor and the destination
//     routine table; every dispatcher entry gets the address of the cell
//     that holds the PSCA's address;
//   - LDWA, the driver's process area on the PCB, part of which is the
//     dispatcher's own state;
//   - PRESENTATION_DEBUG_EVENT, what the driver hands the debugger's hook;
//   - the exported entries.
//
// The records hold pointers, so they keep the field order and the widths of
// the other fields with native pointers; offsets in comments are those of
// the 32-bit layout, for orientation only. The length a record carries (the
// PSCA's at its offset 4, the extension's) is its native size, which the
// dispatcher checks.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "files/drivers/recdrivers.h"
#include "runtime/core/runcore.h"

#define SPOOLDRIVER_API extern "C" __attribute__((visibility("default")))

// The status area (128 bytes on the original): the items of a presentation
// file at fixed places, the detail code and the status the destination
// answers. Print files use the detail code, record kind, length and status.
struct PSCA_STATUS_AREA {
  char detail_code[4];                  // 0   "0000" success, else the destination's detail code
  char record_kind;                     // 4   '1' print control record, '2' plain data, ' ' other
  char item_5;                          // 5
  char item_6;                          // 6   priority digit for the inter-application client
  char reserved_7;                      // 7
  char destination_type[3];             // 8   "DSP", "PRT", ...
  char item_11;                         // 11
  char item_12;                         // 12
  char reserved_13;                     // 13
  uint16_t data_length;                 // 14  record kind '2'
  char logical_destination[8];          // 16
  char item_24[8];                      // 24
  char item_32[8];                      // 32
  char item_48_form;                    // 40  '0' absent, '1' at item_48.text, '2' through item_48.pointer
  char item_52_present;                 // 41  '0' absent, '1' present
  uint8_t reserved_42[6];               // 42
  union {                               // 48
    char text[4];
    void* pointer;
  } item_48;
  char item_52;                         // 52
  char reserved_53;                     // 53
  char status[2];                       // 54  the destination's two-character status
  uint32_t item_48_length;              // 56  form '2'
  char item_60[8];                      // 60  format level 34 and later
  void* item_68;                        // 68  variable-length item, null when absent
  uint32_t item_68_length;              // 72
  char wait_time[4];                    // 76  four digits or spaces
  void* item_80;                        // 80  variable-length item (format level 36 and later)
  uint32_t item_80_length;              // 84
  void* item_88;                        // 88  variable-length item (format level 36 and later)
  uint32_t item_88_length;              // 92
  uint8_t reserved_96[32];              // 96
};

// Area 2: one item of the description's stated length (at most 128).
struct PSCA_AREA2 {
  char data[128];
};

// Area 3 (a print file's is 18 bytes long: message kind, item 2, format name).
struct PSCA_AREA3 {
  char message_kind[2];                 // 0   "NW", "WT", "NE", "  "
  char item_2[8];                       // 2   unless it travels as an integer (PSCA_ITEM_2_BINARY)
  char format_name[8];                  // 10  the first 8 characters
  uint8_t reserved_18[2];               // 18
  char item_20[4];                      // 20
  uint8_t reserved_24[8];               // 24
  void* item_32;                        // 32  variable-length item, or null
  uint8_t reserved_36[4];               // 36
  uint16_t item_32_length;              // 40
  uint8_t reserved_42[2];               // 42
  int32_t item_2_binary;                // 44  item 2 as an integer (PSCA_ITEM_2_BINARY)
  char* long_format_name;               // 48  the whole format name when it may exceed 8 characters
  uint32_t long_format_name_length;     // 52  without trailing spaces; NUL-terminated there
};
#define PSCA_PRINT_AREA3_LENGTH 18

// The extension of the PSCA.
struct PSCA_EXTENSION {
  uint32_t length;                      // 0   sizeof(PSCA_EXTENSION)
  uint8_t destination_state;            // 4   the dispatcher's choice at OPEN
  uint8_t destination_type;             // 5   the dispatcher's code of the destination type
  uint8_t file_status_level;            // 6   @ZEV_FileStatus: 1 "V12L50", 2 "V20L10", else 0
  uint8_t file_flags;                   // 7   the FileControlBlock's byte 58 (0x80, 0x20: run-unit file)
  char* resolved_name;                  // 8   NUL-terminated; null for a presentation file without a value;
                                        //     the dispatcher edits it in place (a 2,048+1-byte buffer)
  uint32_t resolved_name_length;        // 12
  const char* psfile_value;             // 16  value of "@ZEV_PSFILE_" + destination type, or null
  uint32_t psfile_value_length;         // 20
  uint32_t encoded_buffer_size;         // 24  65532 for print files, 0 for presentation files
  uint32_t system_error;                // 28  the dispatcher's: library load, lock, conversion, window
  uint8_t binding_flags;                // 32  the dispatcher's copy of the bound-libraries flags
  uint8_t font_flags;                   // 33  PSCA_FONT_*, PSCA_RELEASE_ON_CLOSE_FAILURE
  uint8_t destination_mode;             // 34  PSCA_DESTINATION_*
  uint8_t reserved_35;                  // 35
  void* dispatcher_state;               // 36  the LDWA's dispatcher view
  const char* font_table_name;          // 40  the FONT( ) name of the resolved name, or null
  uint32_t format_name_length;          // 44  8 below format level 68, else the description's
  RCB* rcb;                             // 48
};

// PSCA_EXTENSION.font_flags
#define PSCA_FONT_TABLE 0x80            // a font table applies to this print file
#define PSCA_FONT_STYLES 0x40           // a font table applies, with style escapes
#define PSCA_RELEASE_ON_CLOSE_FAILURE 0x01
// PSCA_EXTENSION.destination_mode
#define PSCA_DESTINATION_TAKES_ITEMS 0x80  // the destination moves the presentation items itself
#define PSCA_DESTINATION_RAW_WRITE 0x40    // no print-control preparation, no attribute encoding

// The READ resume descriptor of a presentation file: two cells the driver
// fills before a READ and the destination may replace.
struct READ_RESUME_DESCRIPTOR {
  uint32_t cell_count;                  // 0   2
  void* cell_1;                         // 4   the address the program continues at
  uint32_t cell_1_size;                 // 8   sizeof(void*)
  void* cell_2;                         // 12  the FileControlBlock the READ completes for
  uint32_t cell_2_size;                 // 16  sizeof(void*)
};

// The key table of a presentation file: a count, then the description's key
// list entries (8 bytes each, byte-exact).
struct PRESENTATION_KEY_TABLE {
  uint32_t count;
  uint32_t entries[1][2];               // `count` of them
};

// The bound destination's entries, filled by the dispatcher at OPEN.
typedef int32_t (*DestinationRoutine)(void* cell);
struct DESTINATION_ROUTINE_TABLE {
  DestinationRoutine open;
  DestinationRoutine read;
  DestinationRoutine write;
  DestinationRoutine close;
};

// The presentation control area of one open file.
struct PSCA {
  char tag[4];                          // 0   "PSCA"
  uint16_t length;                      // 4   sizeof(PSCA)
  uint8_t version;                      // 6   2 (the dispatcher accepts 1 and 2)
  uint8_t presentation_flags;           // 7   PSCA_* (presentation files)
  char operation[4];                    // 8   "OPEN", "READ", "WRIT", "CLOS"
  uint8_t open_mode_flags;              // 12  PSCA_MODE_*
  uint8_t print_flags;                  // 13  print files: 0x01, and 0xC0 from the description's 0x0C
  uint8_t write_flags;                  // 14  print-file WRITE
  uint8_t file_kind;                    // 15  PSCA_PRESENTATION_FILE
  uint16_t advancing;                   // 16  print-file WRITE
  uint8_t reserved_18[2];               // 18
  const char* file_identifier;          // 20  null unless assigned by a file-identifier
  uint32_t file_identifier_length;      // 24
  DestinationRoutine job_dispatch;      // 28  the job destinations' dispatch routine (the dispatcher's)
  uint32_t maximum_record_length;       // 32
  uintptr_t continuation;               // 36  READ of a presentation file
  PSCA_STATUS_AREA* status_area;        // 40
  uint32_t status_area_size;            // 44  sizeof(PSCA_STATUS_AREA)
  PSCA_AREA2* area2;                    // 48
  uint32_t area2_size;                  // 52  sizeof(PSCA_AREA2)
  PRESENTATION_KEY_TABLE* key_table;    // 56  null without one
  uint8_t reserved_60[8];               // 60
  void* dispatcher_work;                // 68  a work field of PSCA_DISPATCHER_WORK_WORDS words, zero at OPEN
  DESTINATION_ROUTINE_TABLE* routines;  // 72
  uint8_t reserved_76[8];               // 76
  PSCA_AREA3* area3;                    // 84
  uint32_t area3_length;                // 88  sizeof(PSCA_AREA3), or 18 for print files
  void* record;                         // 92  record data of the current operation
  uint8_t error_code;                   // 96  the reason of a -2 answer
  uint8_t run_flags;                    // 97  PSCA_RUN_*
  uint8_t print_attributes;             // 98  print files: byte 12 of the description's extension
  uint8_t reserved_99;                  // 99
  uint32_t record_length;               // 100
  void* forms_work_area;                // 104 the dispatcher's: the forms destinations' work area
  void* job_object;                     // 108 the job destinations' object for this file
  void* window;                         // 112 the display destination's hidden window
  int32_t window_id;                    // 116 -1 when a debugger was attached at OPEN, else 0
  const char* fcb_text;                 // 120 a forms-control-buffer definition, or null
  char overlay_type[4];                 // 124
  READ_RESUME_DESCRIPTOR* resume;       // 128 presentation files, else null
  void* connection;                     // 132 the inter-application client destination's handle
  uint8_t reserved_136[12];             // 136
  void* program_module;                 // 148 the process's program module (PCB)
  PSCA_EXTENSION* extension;            // 152
  uint8_t reserved_156[4];              // 156
};
#define PSCA_VERSION 2
#define PSCA_DISPATCHER_WORK_WORDS 7

// PSCA.presentation_flags
#define PSCA_RETURN_DESTINATION_TYPE 0x80
#define PSCA_PROGRAM_HANDLES_ERRORS 0x40
#define PSCA_READ_MAY_RESUME 0x20
#define PSCA_ITEM_2_BINARY 0x10
// PSCA.open_mode_flags
#define PSCA_MODE_INPUT 0x40
#define PSCA_MODE_OUTPUT 0x80
// PSCA.file_kind
#define PSCA_PRESENTATION_FILE 0x80
// PSCA.run_flags
#define PSCA_RUN_UTF8 0x01
#define PSCA_RUN_UTF16_OTHER_ORDER 0x10
#define PSCA_RUN_EBCDIC 0x08
#define PSCA_RUN_EBCDIC_LATIN 0x04
#define PSCA_RUN_THREADS 0x40
#define PSCA_RUN_CLOSE_AT_END 0x20

// What a dispatcher entry answers besides 0 and the error codes the driver
// interprets (PSCA.error_code with PSCA_FAILED_WITH_ERROR_CODE).
#define PSCA_FAILED_WITH_ERROR_CODE (-2)

// The dispatcher's entries: the address of the cell holding the PSCA's
// address; qfdlfree gets the LDWA's dispatcher view.
typedef int32_t (*PresentationDispatcherEntry)(PSCA** cell);
typedef int32_t (*PresentationDispatcherFree)(void* dispatcher_view);

// One of the seven entries of the LDWA: a mutex the driver creates (a
// platform::os::Mutex*, in multithreaded processes only) and the
// dispatcher's words.
struct LDWA_MUTEX_ENTRY {
  void* mutex;
  void* dispatcher_words[8];
};
#define LDWA_MUTEX_COUNT 7

// What the dispatcher sees of the LDWA: from the tag on.
struct LDWA_DISPATCHER_VIEW {
  char tag[4];                          // 4   "LDWA"
  uint8_t dispatcher_flags[8];          // 8
  int32_t thread_timeout;               // 16  the PCB's thread wait time
  void* module;                         // 20  presdispatch
  PresentationDispatcherEntry qfdlopen; // 24
  PresentationDispatcherEntry qfdlread; // 28
  PresentationDispatcherEntry qfdlwrte; // 32
  PresentationDispatcherEntry qfdlclse; // 36
  PresentationDispatcherFree qfdlfree;  // 40
  void* destination_bindings[14];       // 44  the dispatcher's
  LDWA_MUTEX_ENTRY mutexes[LDWA_MUTEX_COUNT];  // 100
};

// The driver's process area (PCB.presentation_area).
struct LDWA {
  PRESENTATION_AREA_HEAD head;          // 0   QTR5XSPS_yrunfinl, called by the core at the end
  LDWA_DISPATCHER_VIEW view;            // 4
  char font_table[1024];                // 352 @ZEV_PrintFontTable, NUL-terminated
  uint8_t format_compatibility;         // 1344 1 when @ZEV_FMT_PRINT_COMPATIBILITY is "V50L10"
  uint8_t reserved_1345;                // 1345
  uint8_t character_flags;              // 1346 LDWA_*
  uint8_t reserved_1347;                // 1347
  uint32_t ank_size;                    // 1348 tenths of a point
  uint32_t default_size;                // 1352 the ANK or the national size
  uint32_t national_size;               // 1356
  uint32_t national_pitch;              // 1360 hundredths of characters per inch
};
static_assert(offsetof(LDWA, head) == 0, "the core calls the routine in the first word");

// LDWA.character_flags
#define LDWA_DEFAULT_NATIONAL 0x80
#define LDWA_NATIONAL_ALL 0x40
#define LDWA_TYPE_FM_H 0x20
#define LDWA_TYPE_FM_B 0x10

// RCB.presentation_flags: what this run unit has seen of the process set-up.
#define RCB_PRESENTATION_AREA 0x80
#define RCB_PRESENTATION_MUTEXES 0x40
#define RCB_PRESENTATION_DISPATCHER 0x20

// What the debugger's hook (QTR7LKTC, slot 25) gets with the PCB.
struct PRESENTATION_DEBUG_EVENT {
  uint16_t kind;                        // 0   206
  uint16_t reserved;                    // 2   0
  uint16_t operation;                   // 4   0 OPEN, 1 CLOSE, 2 READ, 3 WRITE
  uint16_t open_mode;                   // 6   OPEN: 1 INPUT, 2 OUTPUT, 3 I-O, else 0
  const char* file_name;                // 8   as the program declares it, NUL-terminated
  uintptr_t continuation;               // 12  where the program continues after the statement
};
#define PRESENTATION_DEBUG_EVENT_KIND 206

// The presentation file driver (also routine-vector slot 19): OPEN (1),
// CLOSE (2), the close of the listed files that are open (5); 3 and 4 end
// the run (550). A second argument that is no request code is the
// FileControlBlock of a record operation on a file that is not open.
SPOOLDRIVER_API int32_t QTR5XSPS(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
// WRITE and READ of an open file: the operation slots of a file the driver
// opened hold them. Results go to the FileIoStatus; a failed statement
// answers -1 after its report.
SPOOLDRIVER_API int32_t QTR5XSPS_ywrite(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
SPOOLDRIVER_API int32_t QTR5XSPS_yread(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// The close of a file left open (FileWorkArea.close_routine): (RCB, work
// area, 4) at STOP RUN, (PCB, work area, 8) at the end of the runtime.
SPOOLDRIVER_API int32_t QTR5XSPS_yfclose(void* owner, FileWorkArea* work_area, int32_t code);
// The release of the process area, the dispatcher and the mutexes at the
// end of the runtime (LDWA.head.end_routine).
SPOOLDRIVER_API int32_t QTR5XSPS_yrunfinl(PCB* pcb);
// Exported for the callers that look them up; they take nothing and do nothing.
SPOOLDRIVER_API void QTR5XBGS(void);
SPOOLDRIVER_API void QTR5XPSF(void);
SPOOLDRIVER_API void QTR5XRDB(void);
