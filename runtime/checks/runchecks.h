// The run-time debugging aids (librunchecks.so): the records compiled
// programs and the core hand to TRACE, COUNT and CHECK, the blocks a run
// unit keeps for them, and the exported entries.
//
// Records that hold pointers keep the field order and the width of every
// other field; their pointers are native. The debugging information block
// and its tables are read byte by byte (little-endian), with native
// addresses where the old table format holds addresses.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "runtime/core/runcore.h"

#define RUNCHECKS_API extern "C" __attribute__((visibility("default")))

// ---------------------------------------------------------------------------
// The debugging information block a program compiled with a debugging aid
// carries (PROGRAM_CONTROL_AREA.debug_block).
struct DBUG_BLOCK {
  char eye_catcher[4];                  // 0   "DBUG"
  uint16_t length;                      // 4   after the first four bytes
  uint8_t flags;                        // 6   DBUG_*
  uint8_t reserved_7[9];                // 7
  int32_t trace_count;                  // 16  records per trace file generation
  int32_t check_count;                  // 20  CHECK messages (0: no limit)
  char compiled[14];                    // 24  YYYYMMDDhhmmss
  uint8_t reserved_38[2];               // 38
  // The three tables: offsets from the control area's load base (format
  // level '0' and later) or addresses of their first chunk (below '0').
  uintptr_t program_range_table;        // 40
  uintptr_t line_group_table;           // 48
  uintptr_t count_statement_table;      // 56
};
#define DBUG_LINE_TABLES 0xC0           // both bits: the line tables are present
#define DBUG_EXACT_STATEMENTS 0x20      // statement numbers are exact
#define DBUG_COUNT_AT_EXIT 0x04         // report the program's exit to COUNT
static_assert(offsetof(DBUG_BLOCK, program_range_table) == 40, "tables follow the compile time");

// Format levels (PROGRAM_CONTROL_AREA.format_level).
#define FORMAT_RELATIVE_TABLES '0'      // below: chained tables holding addresses
#define FORMAT_UTF8_NAMES 'F'           // from here on names are UTF-8

// Sizes of the table entries. Relative form: unit entry 12 bytes (start
// offset, length, 2 bytes, kind, 1 byte), group pair 8 bytes (list offset,
// count). Chained form: the start and list words are native addresses.
#define RANGE_ENTRY_SIZE 12
#define CHAINED_RANGE_ENTRY_SIZE 16     // start address (8), length, 2 bytes, kind, 1 byte
#define GROUP_PAIR_SIZE 8
#define CHAINED_GROUP_PAIR_SIZE 12      // list offset or address (8), count
#define GROUP_ENTRY_SIZE 12             // start, copy-book number, entry count, list offset
#define STATEMENT_ENTRY_SIZE 8          // offset, 1 byte, line (3 bytes), statement number

// Program unit kinds (the kind byte of a unit entry).
#define UNIT_PROGRAM 0
#define UNIT_CLASS 1
#define UNIT_METHOD 2
#define UNIT_PROTOTYPE_METHOD 3

// QTR7COCN results.
#define COCN_EXACT 0
#define COCN_INEXACT 4
#define COCN_NOT_IN_PROGRAM 8
#define COCN_NO_LINE_TABLES 12
#define COCN_BAD_BLOCK 16

// QTR7COCN's out text: the caller may put its capacity in the length (0:
// none given); the answer is the text's length and the text.
struct SOURCE_POSITION_TEXT {
  uint16_t length;
  char text[30];
};

// ---------------------------------------------------------------------------
// Debugging-aid control: one DBGC block per run unit (RCB.debugging_control)
// with the stack of active programs in DBGP chunks of ten entries.

struct DEBUG_NEST_ENTRY {
  uint8_t flags;                        // 0x80 cleared when a program is pushed
  uint8_t reserved_1;
  uint16_t number;                      // zero for a pushed program
  uint16_t argument;                    // the argument of request 16 or 24 of a duplicated entry
  uint16_t reserved_6;
  void* count_entry;                    // the program's CNTE (COUNT)
  uint32_t word;
  uint32_t reserved_20;
  PROGRAM_CONTROL_AREA* control_area;
};

#define DEBUG_NEST_SLOTS 10
struct DBGP_CHUNK {
  uint16_t length;                      // 268
  char eye_catcher[4];                  // "DBGP"
  uint8_t reserved_6[2];
  DBGP_CHUNK* next;
  DBGP_CHUNK* previous;
  DEBUG_NEST_ENTRY* first;              // entries[0]
  char* trailer;                        // trailer_mark
  DEBUG_NEST_ENTRY entries[DEBUG_NEST_SLOTS];
  char trailer_mark[4];                 // "EDBG", just past the last slot
};
static_assert(offsetof(DBGP_CHUNK, trailer_mark) == offsetof(DBGP_CHUNK, entries) + sizeof(DEBUG_NEST_ENTRY) * 10,
              "the trailer is where the slot after the last one would begin");

// What COUNT is told (QTR7CONT).
struct COUNT_EVENT_HEADER {
  uint16_t unused;
  uint16_t kind;                        // COUNT_EVENT_*
};
#define COUNT_EVENT_CANCEL 0
#define COUNT_EVENT_EXIT 4
#define COUNT_EVENT_RUN_UNIT_END 8

#define PROGRAM_NAME_BYTES 480
struct PROGRAM_NAME_RECORD {
  char kind;                            // 'E' program, 'C' class, 'P' prototype method
  uint8_t reserved_1;
  uint16_t name_length;
  uint16_t class_name_length;           // 0 when none
  char name[PROGRAM_NAME_BYTES];
  char class_name[PROGRAM_NAME_BYTES];
};

struct COUNT_EVENT {
  COUNT_EVENT_HEADER* header;           // null at program start
  PROGRAM_NAME_RECORD* name;            // null for the run-unit end
};

struct DEBUG_WORK_RECORD {
  DEBUG_NEST_ENTRY* saved_top;
  int32_t request;
  uint16_t argument;
  uint16_t reserved;
  COUNT_EVENT event;
  COUNT_EVENT_HEADER header;
  PROGRAM_NAME_RECORD name;
};

struct DBGC_BLOCK {
  uint16_t length;                      // 724
  char eye_catcher[4];                  // "DBGC"
  char error_letter;                    // 'N', 'B' when a damaged block was found
  uint8_t error_code;                   // DBGC_DAMAGED_*
  char count_state;                     // 'N' not started, 'A' active, 'I' inactive (COUNT)
  char count_file;                      // 'N' (COUNT)
  char count_letters[2];                // 'N', 'N' (COUNT)
  RCB* rcb;
  void* count_block;                    // CNTC, null until COUNT starts
  DBGP_CHUNK* first_chunk;
  DBGP_CHUNK* current_chunk;
  DEBUG_NEST_ENTRY* top;                // one slot before the first entry when empty
  DEBUG_WORK_RECORD* work;
  uint16_t row_length;                  // COUNT listing row
  char row[200];
};
#define DBGC_DAMAGED_CHUNK 2
#define DBGC_DAMAGED_DEBUG_BLOCK 16

// QTR7DBUG requests.
#define DBUG_PROGRAM_START 0
#define DBUG_RUN_UNIT_END 4
#define DBUG_CANCEL 8
#define DBUG_PROGRAM_EXIT 12
#define DBUG_PUSH_NUMBER 16
#define DBUG_POP 20
#define DBUG_CLASS_START 24
#define DBUG_CLASS_EXIT 28
#define DBUG_PROCESS_END 32

// QTR7CONT requests made by the control layer.
#define CONT_PROGRAM_START 0
#define CONT_RUN_UNIT_END 4
#define CONT_EVENT 8
#define CONT_PROGRAM_EXIT 12
#define CONT_PROCESS_END 16

// ---------------------------------------------------------------------------
// The COUNT listing file (QTR1SSCT, PCB.syscount_writer).

// One line handed to the listing file. The text is a 16-bit length and the
// bytes (UTF-8). With a nonzero value and `literal` 0 the text is a format
// whose one placeholder ("%d", "%u", "%x" or "%X", with an optional "0" and
// width) receives the value; otherwise the text is the line.
struct LISTING_LINE {
  const uint8_t* text;
  uint32_t value;
  uint8_t spacing;                      // 0, 2, 3; 255 starts a section; else 1
  uint8_t literal;
  uint16_t keep_with_next;              // lines that must follow on the same page
};

// QTR1SSCT requests and results.
#define SSCT_OPEN 0
#define SSCT_HEADINGS 4
#define SSCT_TRAILER 8
#define SSCT_WRITE 12
#define SSCT_CLOSE 16
#define SSCT_OPEN_FAILED 8
#define SSCT_NOT_ASSIGNED 10
#define SSCT_NO_MEMORY 12
#define SSCT_UTF16_FILE 14

// ---------------------------------------------------------------------------
// The trace file (QTR1SSTR).

struct TRACE_REQUEST_RECORD {
  uint8_t line_kind;                    // TRACE_LINE_*
  uint8_t encoding;                     // TRACE_ANSI, TRACE_UTF8, TRACE_UTF16
  int16_t length;                       // bytes of the text
  const void* text;
  uint32_t system_error;                // stored by a failing open or generation switch
};
static_assert(sizeof(TRACE_REQUEST_RECORD) == sizeof(TRACE_TEXT_RECORD) &&
                  offsetof(TRACE_REQUEST_RECORD, system_error) == offsetof(TRACE_TEXT_RECORD, system_error),
              "the core's message routing passes the same record");
#define TRACE_LINE_STATEMENT 0
#define TRACE_LINE_PROGRAM 1
#define TRACE_LINE_MESSAGE 2
#define TRACE_LINE_HEADING 3
#define TRACE_ANSI 0
#define TRACE_UTF8 1
#define TRACE_UTF16 2

#define SSTR_OPEN 0
#define SSTR_WRITE 4
#define SSTR_CLOSE 8
#define SSTR_HOLD 12
#define SSTR_FLUSH 16
#define SSTR_WRITE_FOR_PROCESS 20
#define SSTR_DONE 0
#define SSTR_FILE_ERROR 8
#define SSTR_NO_MEMORY 12

// ---------------------------------------------------------------------------
// Trace records: one TRCC block per run unit (RCB.trace_control) with the
// stack of traced programs and procedures in TRCP chunks of ten entries.

#define TRACE_NAME_BYTES 323
struct TRACE_NEST_ENTRY {
  PROGRAM_CONTROL_AREA* control_area;
  uint16_t kind;                        // TRACE_ENTRY_*
  uint16_t name_length;
  char name[TRACE_NAME_BYTES];
  uint8_t encoding;                     // TRACE_ANSI or TRACE_UTF8
};
#define TRACE_ENTRY_PROGRAM 0
#define TRACE_ENTRY_PROCEDURE 1
#define TRACE_ENTRY_METHOD 2

#define TRACE_NEST_SLOTS 10
struct TRCP_CHUNK {
  char eye_catcher[4];                  // "TRCP"
  uint16_t length;                      // 3340
  int16_t top;                          // index of the top entry, -1 none
  TRCP_CHUNK* next;
  TRCP_CHUNK* previous;
  TRACE_NEST_ENTRY entries[TRACE_NEST_SLOTS];
  char trailer[4];                      // "ERCP"
};

struct TRCC_BLOCK {
  uint16_t length;                      // 48
  char eye_catcher[4];                  // "TRCC"
  RCB* rcb;
  char error_letter;                    // 'N', 'B'
  uint8_t error_code;                   // DBGC_DAMAGED_DEBUG_BLOCK
  char unused_letter;                   // 'N'
  char file_letter;                     // 'U' not yet opened, 'N' opened, 'A' the open failed
  TRCP_CHUNK* first_chunk;
  TRCP_CHUNK* current_chunk;
  TRCP_CHUNK* newest_chunk;
  char date[10];                        // YYYY-MM-DD when the block was made
  char time[8];                         // hh:mm:ss
};

// The position compiled code passes with a statement (7 bytes).
#pragma pack(push, 1)
struct LINE_POSITION {
  uint16_t copy_book;
  uint8_t line[3];
  uint16_t statement;
};
#pragma pack(pop)
static_assert(sizeof(LINE_POSITION) == 7, "seven bytes, no alignment");

#define TRCE_PROGRAM_ENTERED 0
#define TRCE_RUN_UNIT_END 4
#define TRCE_QUERY 8
#define TRCE_PROGRAM_LEFT 12
#define TRCE_PROCEDURE_ENTERED 16
#define TRCE_PROCEDURE_LEFT 20
#define TRCE_STATEMENT 24
#define TRCE_PROCESS_END 28

// ---------------------------------------------------------------------------
// The exception filter chain (PCB.debugging_filter_table).

typedef int32_t (*UnhandledExceptionFilter)(uint32_t exception_code);

#define FILTER_CHAIN_CAPACITY 20
struct FILTER_CHAIN_ENTRY {
  int32_t previous;
  int32_t next;
  UnhandledExceptionFilter saved;       // the filter in force before this entry's was installed
};
struct FILTER_CHAIN {
  int32_t head;                         // first entry installed, 0 none
  int32_t tail;                         // last entry installed, 0 none
  int32_t free;                         // first free entry, 0 the chain is full
  int32_t capacity;                     // 20
  FILTER_CHAIN_ENTRY entries[FILTER_CHAIN_CAPACITY + 1];  // entry 0 is never handed out
};

#define EFLT_INSTALL 0
#define EFLT_RESTORE 4
#define EFLT_ABEND 8
#define EFLT_CALL_SAVED 12

// ---------------------------------------------------------------------------
// CHECK argument blocks, built by compiled code. Names are counted: a
// length byte, then the bytes.

struct SUBSCRIPT_CHECK_ENTRY {
  int32_t value;
  int32_t lowest;
  int32_t highest;
};
struct SUBSCRIPT_CHECK_BLOCK {
  const uint8_t* name;
  uint16_t reserved;
  int16_t dimensions;                   // n; entries run from dimension n down to 1
  SUBSCRIPT_CHECK_ENTRY entries[1];     // n of them
};

struct REFMOD_CHECK_BLOCK {
  const uint8_t* name;
  int32_t length;
  int32_t start;
  int32_t lowest;
  int32_t highest;
};

struct ODO_CHECK_BLOCK {
  const uint8_t* first_name;
  const uint8_t* second_name;
  int32_t value;
  int32_t maximum;
};

struct NUMERIC_CHECK_BLOCK {
  uint8_t type;                         // NUMERIC_VALIDITY and a NUMERIC_FORM_*
  uint8_t sign;                         // NUMERIC_SIGN_*
  uint16_t length;                      // bytes
  uint32_t reserved;
  const uint8_t* data;
  const uint8_t* operand_name;          // or null
};
#define NUMERIC_VALIDITY 0x80
#define NUMERIC_FORM_MASK 0x70
#define NUMERIC_FORM_BINARY 0x00
#define NUMERIC_FORM_PACKED 0x10
#define NUMERIC_FORM_ZONED 0x20
#define NUMERIC_FORM_OTHER 0x40
#define NUMERIC_SIGN_SIGNED 0x80
#define NUMERIC_SIGN_LEADING 0x40
#define NUMERIC_SIGN_SEPARATE 0x20

struct VALUE_CHECK_BLOCK {
  uint8_t reserved;
  uint8_t name_flags;                   // VALUE_NAME_NATIONAL
  uint16_t reserved_2;
  int32_t name_length;                  // bytes
  const uint8_t* name;
  int32_t value;
  int32_t expected;
};
#define VALUE_NAME_NATIONAL 0x40

// An interface description (QTR7CHKP), byte-exact: offsets within it.
#pragma pack(push, 1)
struct CALL_POSITION {
  uint16_t statement;
  uint16_t copy_book;
  uint8_t line[3];
};
#pragma pack(pop)
struct INTERFACE_DESCRIPTION {
  uint8_t reserved_0[4];
  uint8_t flags;                        // INTERFACE_METHOD
  uint8_t reserved_5[3];
  uint32_t position_offset;             // of the CALL_POSITION
  uint32_t name_offset;                 // of the counted program or method name
  uint32_t class_name_offset;           // of the counted class name
  uint32_t parameters_length;           // bytes of the parameter description that follows
  uint32_t returning;                   // 24 RETURNING attribute
  uint32_t using_count;                 // 28
  uint32_t using_attributes[1];         // 32 using_count of them
};
#define INTERFACE_METHOD 0x80
static_assert(offsetof(INTERFACE_DESCRIPTION, returning) == 24 && offsetof(INTERFACE_DESCRIPTION, using_attributes) == 32,
              "the parameter description begins at 24");

// The conformance check of a dynamic CALL or INVOKE (QTR2CFMC), built by
// compiled code. Field order and widths are the system's; addresses are
// native (offsets in comments are those of the 32-bit record).
struct CLASS_BLOCK;
// The block a callee reference points to: its word at 12 is the class
// information block of the object invoked.
struct CALLEE_CLASS_LINK {
  uint8_t reserved[12];
  const CLASS_BLOCK* class_block;       // 12
};
struct CALLEE_REFERENCE {
  uint8_t reserved_0;
  uint8_t name_flags;                   // 1   CALLEE_NAME_*
  uint16_t reserved_2;
  const char* name;                     // 4
  uint32_t name_length;                 // 8   bytes
  const CALLEE_CLASS_LINK* link;        // 12
  uint32_t method_index;                // 16  in the class's method table
  uint32_t reserved_20[2];
  uint32_t parameter_offset;            // 28  in the method's interface block
};
#define CALLEE_NAME_TRIMMED 0x80
#define CALLEE_NAME_NATIONAL 0x10
// The request itself (named apart from the core's object conformance request).
struct CALL_CONFORMANCE_REQUEST {
  const CALLEE_REFERENCE* callee;
  const uint8_t* caller_parameters;     // the caller's PARAMETER_DESCRIPTION
};
// A PARAMETER_DESCRIPTION is byte-exact (offsets as in the record) except
// that the class routine of an object-reference descriptor (offset 20 of a
// descriptor, 32 of a subordinate item) is a native address of 8 bytes.

// ---------------------------------------------------------------------------
// Exported entries.
RUNCHECKS_API int32_t QTR7COCN(PROGRAM_CONTROL_AREA* area, uintptr_t address, SOURCE_POSITION_TEXT* out);
RUNCHECKS_API int32_t QTR7DBUG(void* first, int32_t request, intptr_t argument);
RUNCHECKS_API int32_t QTR7DOPT(PROGRAM_CONTROL_AREA* area);
RUNCHECKS_API int32_t QTR1SSTR(void* first, int32_t request, TRACE_REQUEST_RECORD* record);
RUNCHECKS_API int32_t QTR1SSCT(void* first, int32_t request, void* argument);
RUNCHECKS_API int32_t QTR7CONT(void* first, int32_t request, DBGC_BLOCK* control, COUNT_EVENT* event);
RUNCHECKS_API void QTR7CNTC(PROGRAM_CONTROL_AREA* area, const uint8_t* point);
// The COUNT listing: the headings of a section (CNTC block, CNTE, CNTI) and
// the printing of one program or of the run-unit summary.
RUNCHECKS_API int32_t QTR7CNTH(RCB* rcb, int32_t request, void* count_block, void* count_entry, void* count_unit);
RUNCHECKS_API int32_t QTR7CNTP(RCB* rcb, int32_t request, DBGC_BLOCK* control, void* count_block, void* count_entry);
RUNCHECKS_API int32_t QTR7TRCE(void* first, int32_t request, intptr_t argument);
RUNCHECKS_API int32_t QTR7EFLT(PCB* pcb, int32_t request, intptr_t argument_1, intptr_t argument_2,
                               intptr_t argument_3);
RUNCHECKS_API void QTR7CHKS(PROGRAM_CONTROL_AREA* area, const SUBSCRIPT_CHECK_BLOCK* block);
RUNCHECKS_API void QTR7CHKM(PROGRAM_CONTROL_AREA* area, const REFMOD_CHECK_BLOCK* block);
RUNCHECKS_API void QTR7CHKO(PROGRAM_CONTROL_AREA* area, const ODO_CHECK_BLOCK* block);
RUNCHECKS_API void QTR7CHKD(PROGRAM_CONTROL_AREA* area, const NUMERIC_CHECK_BLOCK* block);
RUNCHECKS_API void QTR7CHKL(PROGRAM_CONTROL_AREA* area, const VALUE_CHECK_BLOCK* block);
RUNCHECKS_API void QTR2CFMC(PROGRAM_CONTROL_AREA* area, const CALL_CONFORMANCE_REQUEST* request);
RUNCHECKS_API void QTR7CHKP(PROGRAM_CONTROL_AREA* area, const INTERFACE_DESCRIPTION* first,
                            const INTERFACE_DESCRIPTION* second);
