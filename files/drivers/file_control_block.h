// The blocks through which every file driver is reached: the file control
// block (state of a file and the result of its last request) and the file
// description block (the compiled description of the file). The run-time
// core prepares both; drivers fill the operation slots at OPEN and leave
// their results in the control block for the core's I/O-error service.
//
// The description block holds no addresses and is byte-exact. The control
// block keeps the field order and widths of the compiled layout with native
// pointers; offsets in comments are those of the 32-bit layout.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct PROGRAM_CONTROL_AREA;
struct FileControlBlock;

// A driver's entry for a statement on an open file.
typedef int32_t (*FileOperation)(PROGRAM_CONTROL_AREA* control_area, FileControlBlock* file);

// The compiled description of a file (byte-exact).
#pragma pack(push, 1)
struct FileDescriptionBlock {
  uint8_t organization;                 // 0   FILE_ORGANIZATION_CODE in bits 2-7; 0x02 stays open for QTR5FCLO
  uint8_t record_flags;                 // 1   0x80 OPTIONAL, 0x40 status 02 for duplicate keys, 0x08 variable, 0x04 length back
  uint8_t reserved_2;                   // 2
  uint8_t item_flags;                   // 3   0x40 record-number item declared
  uint8_t access_mode;                  // 4   1 sequential, 2 random, 3 dynamic
  uint8_t reserved_5[3];                // 5
  uint16_t prefix_length;               // 8   driver prefix in front of the control block
  uint16_t control_block_length;        // 10
  uint16_t organization_part;           // 12  offset of the organization extension in the control block
  uint16_t key_table;                   // 14  offset of the key table from this block
  uint32_t maximum_record;              // 16
  uint32_t minimum_record;              // 20
  uint32_t control_block_offset;        // 24  offset of the control block from the program's data base
  uint32_t record_area_offset;          // 28  offset of the record area from the program's data base
  uint32_t file_status_offset;          // 32  offset of the FILE STATUS item, 0 when there is none
  uint32_t use_table_offset;            // 36  offset of the USE procedure table, 0 when there is none
  uint8_t reserved_40[4];               // 40
  uint32_t file_slot_offset;            // 44  the program's slot that receives the control block's address
  uint32_t record_slot_offset;          // 48  the program's slot that receives the record address
  uint8_t reserved_52[8];               // 52
  uint16_t message_number;              // 60  set by a driver before a misuse report
  uint8_t reserved_62[2];               // 62
  uint8_t name_kind;                    // 64  0 file-identifier, 1 own name, 2 printer, 3 literal, 4 data-name
  uint8_t own_name_length;              // 65
  uint16_t assign_length;               // 66
  uint32_t own_name_offset;             // 68  from this block
  uint32_t assign_offset;               // 72  from this block (literal) or the data base (data-name)
  uint8_t lock_mode;                    // 76
  uint8_t reserved_77[3];               // 77
};
#pragma pack(pop)
static_assert(sizeof(FileDescriptionBlock) == 80, "the compiled description is 80 bytes");
static_assert(offsetof(FileDescriptionBlock, name_kind) == 64, "name kind at 64");

// FILE_ORGANIZATION_CODE (description byte 0, low two bits ignored).
#define FILE_ORGANIZATION_PRINT 8
#define FILE_ORGANIZATION_PRINT_2 12
#define FILE_ORGANIZATION_SEQUENTIAL 64
#define FILE_ORGANIZATION_RELATIVE 80
#define FILE_ORGANIZATION_INDEXED 96
#define FILE_ORGANIZATION_PRESENTATION 116
#define FILE_ORGANIZATION_PRESENTATION_2 124

// The USE procedures of a file: one per open mode, then the file's own.
struct USE_PROCEDURE_TABLE {
  void* by_open_mode[4];                // INPUT, I-O, OUTPUT, EXTEND
  void* own;
};

struct FileControlBlock {
  uint8_t state_flags;                  // 0   FCB_OPEN, FCB_CLOSED_WITH_LOCK, FCB_INITIALIZED
  uint8_t open_mode;                    // 1   1 INPUT, 2 I-O, 3 OUTPUT, 4 EXTEND
  uint8_t reserved_2[2];                // 2
  uint8_t statement_code;               // 4   1 OPEN ... 8 UNLOCK
  uint8_t phrase_flags;                 // 5   FCB_AT_END_PHRASE, FCB_INVALID_KEY_PHRASE, ...
  uint8_t start_key_length;             // 6
  uint8_t key_of_reference;             // 7
  int32_t record_length;                // 8
  FileDescriptionBlock* description;    // 12
  void* work_area;                      // 16  the driver's per-file work area
  void* record_area;                    // 20
  char* file_status;                    // 24  2-byte FILE STATUS item, null when none
  USE_PROCEDURE_TABLE* use_table;       // 28
  uint8_t error_byte;                   // 32  FCB_ERROR, FCB_CONDITION, FCB_USE_SELECTED, FCB_RESULT_PENDING
  uint8_t request_flags;                // 33
  int16_t result_code;                  // 34  internal result code, 0 none
  uint8_t reserved_36[12];              // 36
  char detail_text[10];                 // 48  blank padded
  uint8_t option_byte;                  // 58
  uint8_t requested_mode;               // 59
  uint8_t lock_object[8];               // 60  the word that holds the file's lock object (a lock record's
                                        //     address, 4-byte aligned here: read it with memcpy)
  FileOperation slots[5];               // 68  WRITE, READ, REWRITE, START, DELETE
  char marker[4];                       // 88  "FMB1"
  void* name_block;                     // 92
  const char* own_name;                 // 96
  uint8_t reserved_100[2];              // 100
  uint16_t assign_length;               // 102
  const char* assign_text;              // 104
  void* use_procedure;                  // 108 selected by QTR5IOER
  char* detail_code_item;               // 112 presentation files: 4 characters for the destination's detail code, or null
  uint8_t file_system_flags;            // 116
  uint8_t report_flags;                 // 117 FCB_SKIP_STATUS_ONCE, ...
  uint16_t extra_text_length;           // 118
  const char* extra_text;               // 120
  uint8_t assign_options;               // 124
  uint8_t reserved_125;                 // 125
  uint16_t concatenation_count;         // 126
};

// FileControlBlock.state_flags
#define FCB_OPEN 0x80
#define FCB_CLOSED_WITH_LOCK 0x40
#define FCB_HELD_BY_LIST 0x10           // a list request of QTR5FSYC holds the file
#define FCB_INITIALIZED 0x01

// FileControlBlock.phrase_flags
#define FCB_AT_END_PHRASE 0x40
#define FCB_INVALID_KEY_PHRASE 0x80

// FileControlBlock.error_byte (the status flags of FileIoStatus)
#define FCB_ERROR 0x80
#define FCB_CONDITION 0x40
#define FCB_USE_SELECTED 0x02
#define FCB_RESULT_PENDING 0x01

// FileControlBlock.request_flags (the steps of the request in progress)
#define FCB_STEP_STOP 0x04              // the file's further steps are skipped
#define FCB_STEP_RELEASE_FWA 0x08       // the failure path frees the FWA
#define FCB_STEP_FAILED 0x40            // the request failed for this file

// FileControlBlock.report_flags
#define FCB_EXTRA_TEXT 0x80
#define FCB_SKIP_STATUS_ONCE 0x40
#define FCB_OPEN_FAILURE_REPORTED 0x20

// Statement codes.
#define FILE_OPEN 1
#define FILE_CLOSE 2
#define FILE_WRITE 3
#define FILE_READ 4
#define FILE_REWRITE 5
#define FILE_START 6
#define FILE_DELETE 7
#define FILE_UNLOCK 8
