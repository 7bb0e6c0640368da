// presdispatch: the presentation file dispatcher (libpresdispatch.so).
//
// The driver spooldriver hands every OPEN, READ, WRITE and CLOSE of a
// presentation file (and of a print file routed the presentation way) to
// the dispatcher's entries with the address of the cell that holds the
// file's PSCA (spooldriver.h). The dispatcher chooses the destination at
// OPEN, binds its library by name once per process and forwards the later
// operations to it. This header holds what crosses to the destination
// libraries besides the PSCA: the records of the message queue adapter and
// the VQM adapter, the print starter's job object, the callback and job
// check libraries' entry types, and the layout of the dispatcher's state in
// the driver's LDWA.
#pragma once

#include <stdint.h>

#include "print/files/spooldriver/spooldriver.h"

#define PRESDISPATCH_API extern "C" __attribute__((visibility("default")))

// --- DISPATCHER_BINDINGS: the dispatcher's state in the LDWA ------------------
// (LDWA_DISPATCHER_VIEW from its tag on; the BINDING_ENTRY records are the
// dispatcher words of the seven LDWA_MUTEX_ENTRY records.)
// dispatcher_flags[0]: probe flags.
#define BINDINGS_JOB_DESTINATION_BOUND 0x80   // print starter, callback library or job check
#define BINDINGS_LIBRARY_BOUND 0x40           // at least one destination library
// dispatcher_flags[1]: job destinations bound.
#define BINDINGS_JOB_CHECK 0x80
#define BINDINGS_CALLBACK 0x40
#define BINDINGS_PRINT_STARTER 0x20
// dispatcher_flags[2]: libraries bound, one bit per binding entry;
// dispatcher_flags[3]: the same bits for destinations safe for several threads.
#define BINDINGS_FORMS_DISPLAY 0x80
#define BINDINGS_FORMS_PRINT 0x40
#define BINDINGS_QOLN 0x20
#define BINDINGS_QUEUE 0x10
#define BINDINGS_IPC_CLIENT 0x08
#define BINDINGS_VRKE 0x04
#define BINDINGS_VQM 0x02
// destination_bindings[]: the job destinations' words.
#define BINDINGS_JOB_MODULE 0                 // the job check or callback library's module
#define BINDINGS_JOB_ROUTINES 1               // four: jobldsp first, or the callback's open .. close
#define BINDINGS_JOB_OBJECT 5                 // the print starter's object, or joblchk
// LDWA_MUTEX_ENTRY.dispatcher_words[]: the binding entry.
#define BINDING_MODULE 0
#define BINDING_ROUTINES 1                    // seven routine slots follow the module

// --- Message queue adapter ------------------------------------------------
struct QUEUE_RESULT_RECORD {                  // zeroed before each call
  int32_t detail;                             // 0  the driver's detail number
  int32_t status;                             // 4  the driver's status number
  int32_t driver_words[4];                    // 8  the driver's
};
struct QUEUE_MESSAGE_DESCRIPTOR {             // zeroed before READ and WRITE
  char partner[8];                            // 0  status area offset 16
  int32_t word_2;                             // 8  READ: wait kind; WRITE: message length
  int32_t word_3;                             // 12 READ: buffer size; WRITE: priority 0..9
  int32_t word_4;                             // 16 READ: length received; WRITE: kind
  int32_t driver_words[4];                    // 20
};
struct QUEUE_WAIT_RECORD {                    // zeroed
  int32_t wait_time;                          // 0  milliseconds
  int32_t driver_words[4];                    // 4
};
static_assert(sizeof(QUEUE_RESULT_RECORD) == 24 && sizeof(QUEUE_MESSAGE_DESCRIPTOR) == 36 &&
              sizeof(QUEUE_WAIT_RECORD) == 20, "queue records keep their sizes");
#define QUEUE_NO_WAIT 0
#define QUEUE_WAIT 1
#define QUEUE_NO_WAIT_EXECUTE 2
typedef int32_t (*QueueControl)(QUEUE_RESULT_RECORD* result);
typedef int32_t (*QueueTransfer)(QUEUE_RESULT_RECORD* result, QUEUE_MESSAGE_DESCRIPTOR* message, void* record,
                                 QUEUE_WAIT_RECORD* wait);
typedef int32_t (*QueueThreadCheck)(void);

// --- VQM adapter ------------------------------------------------------------
struct VQM_PARAMETER_BLOCK {                  // zeroed before each call
  char* form_name;                            // 0  32-byte buffer (READ and WRITE)
  uint32_t form_name_maximum;                 // 4  PSCA_EXTENSION.format_name_length
  char* unit_name;                            // 8  12-byte buffer
  void* record;                               // 12 PSCA.record
  uint32_t length;                            // 16 READ: buffer size, then length read; WRITE: record length
  char status[4];                             // 20 "0000" before the call
  uint32_t system_error;                      // 24 set by the bridge
  uint8_t zero;                               // 28
  char item_5;                                // 29 status area offset 5 (WRITE), or the value read
  uint8_t open_mode_flags;                    // 30 PSCA.open_mode_flags
};
#define VQM_FORM_NAME_SIZE 32
#define VQM_UNIT_NAME_SIZE 12
#define VQM_OPEN 1
#define VQM_CLOSE 2
#define VQM_READ 3
#define VQM_WRITE 4
typedef int32_t (*VqmBridge)(RCB* rcb, int32_t function, VQM_PARAMETER_BLOCK* block);

// --- Job destinations ---------------------------------------------------------
// The print starter's job object: the PSCA goes into its first word, and the
// routine in its thirteenth word is called with the object.
struct PRINT_JOB_OBJECT {
  PSCA* psca;
  void* starter_words[11];
  int32_t (*dispatch)(PRINT_JOB_OBJECT* object);
};
// printjobbridge's entry: the print starter's job object, null when none.
typedef PRINT_JOB_OBJECT* (*PrintJobObjectEntry)(void);
// The job check library: joblchk() makes a job object (its first word
// receives the PSCA), jobldsp(object) performs the PSCA's operation.
typedef void* (*JobCheckCreate)(void);
// The callback library's mtpcbck(routine table): 1 after filling the four slots.
typedef int32_t (*CallbackProbe)(DESTINATION_ROUTINE_TABLE* table);

// --- Forms display driver (formdisplaydriver) --------------------------------
// Its control record has the forms print engine's status place; the
// pointers, native, sit past the fields the driver reads.
struct ZELV_CONTROL_RECORD {                  // 256 bytes
  char message_kind[2];                       // 0
  char unit_name[6];                          // 2
  uint8_t reserved_8[2];                      // 8
  char form_name[8];                          // 10
  char item[6];                               // 18  WRITE: the variable item's first six characters
  uint8_t reserved_24[10];                    // 24
  uint8_t zero;                               // 34
  uint8_t reserved_35;                        // 35
  uint16_t unit_number;                       // 36  numeric unit: the unit item's low 16 bits
  uint8_t reserved_38[42];                    // 38
  char status[2];                             // 80
  uint8_t reserved_82[6];                     // 82
  char returned_item[4];                      // 88  READ
  uint8_t reserved_92[12];                    // 92
  uint16_t unit_number_back;                  // 104 numeric unit: the unit answered
  uint8_t reserved_106[70];                   // 106
  uint32_t variable_size;                     // 176 WRITE with a variable item: the buffer size
  uint8_t reserved_180[24];                   // 180
  uint32_t data_length;                       // 204 READ: buffer size; WRITE: record length
  uint32_t length_read;                       // 208 READ
  uint8_t reserved_212[4];                    // 212
  void* window;                               // 216 the hidden window
  void* item_80;                              // 224 numeric unit: status-area items 80 and 88
  void* item_88;                              // 232
  uint16_t item_80_length;                    // 240
  uint16_t item_88_length;                    // 242
  uint8_t reserved_244[12];                   // 244
};
struct ZELV_OPEN_BLOCK {                      // 256 bytes
  uint8_t code_set;                           // 0
  uint8_t zero;                               // 1
  uint8_t reserved_2[2];                      // 2
  uint32_t flags;                             // 4   0x80000000
  void* window;                               // 8
  const uint16_t* one;                        // 16  a 16-bit 1 in the work area
  void* window_again;                         // 24
  uint8_t byte_order;                         // 32  0x01: UTF-16 data is little-endian
  uint8_t reserved_33[223];                   // 33
};
static_assert(sizeof(ZELV_CONTROL_RECORD) == 256 && sizeof(ZELV_OPEN_BLOCK) == 256,
              "forms display records keep their sizes");
// open answers the driver's handle, -1 on failure, -2 on a failure of the driver itself.
typedef intptr_t (*ZelvOpenEntry)(ZELV_OPEN_BLOCK* block, ZELV_CONTROL_RECORD* control, const char* name, void* zero);
typedef int32_t (*ZelvCloseEntry)(intptr_t handle, ZELV_CONTROL_RECORD* control);
typedef int32_t (*ZelvTransferEntry)(intptr_t handle, ZELV_CONTROL_RECORD* control, void* data);
// The hidden window's procedure (platform::ui::WindowProcedure).
typedef intptr_t (*ZelvWindowProcedure)(void* window, uint32_t message, uintptr_t first, intptr_t second);

// --- Forms print engine (printapi) -------------------------------------------
// The records crossing to the forms print engine. Their fields keep their
// places and widths; the pointers, native, sit at the next place aligned for
// them past the other fields.
struct ZELP_CONTROL_RECORD {                  // 256 bytes, passed with every call
  char message_kind[2];                       // 0
  char unit_name[6];                          // 2
  uint8_t reserved_8[2];                      // 8
  char form_name[8];                          // 10
  char line_control[6];                       // 18  letter, three digits, two zero bytes; or a word
  uint8_t reserved_24[56];                    // 24
  char status[2];                             // 80  the engine's status, "00" on success
  uint16_t current_line;                      // 82
  uint8_t reserved_84[4];                     // 84
  char item[4];                               // 88  READ: the item returned
  uint32_t data_length;                       // 92
  uint8_t reserved_96[8];                     // 96
  const char* long_form_name;                 // 104 the long form name (long form names only)
  uint8_t reserved_112[144];                  // 112
};
struct ZELP_OPEN_BLOCK {                      // 256 bytes
  uint8_t code_set;                           // 0   0, 1, 3, 4 or 16 (UTF-16)
  uint8_t reserved_1;                         // 1
  uint8_t byte_order;                         // 2   0x01: UTF-16 data is little-endian
  uint8_t reserved_3;                         // 3
  uint32_t flags;                             // 4   ZELP_OPEN_*
  uint32_t record_size;                       // 8
  uint8_t reserved_12[28];                    // 12
  uint8_t destination_flags;                  // 40  0x01: the resolved name travels here
  uint8_t reserved_41[7];                     // 41
  const char* resolved_name;                  // 48
  uint8_t reserved_56[200];                   // 56
};
#define ZELP_OPEN_PRINT_FILE 0x80000000u
#define ZELP_OPEN_LONG_FORM_NAMES 0x10000000u
struct ZELP_PAGE_CONTROL_BLOCK {              // 128 bytes, zero-filled
  uint16_t zero;                              // 0
  uint8_t reserved_2[2];                      // 2
  char fid[8];                                // 4
  uint16_t print_form;                        // 12  PFRM code
  uint16_t copies;                            // 14  C-NO
  uint16_t offset_stacking;                   // 16  OSTK: 2 "O", 1 space
  uint16_t hopper;                            // 18  HOP code
  uint16_t stacker;                           // 20  STK code
  char form[4];                               // 22
  uint16_t size;                              // 26  SIZE code
  uint8_t reserved_28[4];                     // 28
  uint16_t sides;                             // 32  SIDE * 256 + POST
  uint16_t print_area;                        // 34  PRTA code, 2 for raw destinations
  uint16_t binding;                           // 36  four 4-bit BIND codes
  uint8_t reserved_38[2];                     // 38
  int32_t width;                              // 40  WDTH * 5, or -1
  int32_t offsets[4];                         // 44  O1..O4 * 5, or -1
  char overlay_name[8];                       // 60
  uint16_t overlay_copies;                    // 68  R-NO, or C-NO when R-NO is 0
  uint16_t control_given;                     // 70  CMOD (raw destinations: FCB name or LOAD) given
  uint16_t load;                              // 72  raw destinations: "D" 1, "N" 2
  char copy_modification[4];                  // 74  CMOD
  uint16_t start_copy;                        // 78  S-NO
  uint16_t table;                             // 80  T-NO
  char translation_tables[16];                // 82  XTB
  char fcb_name[4];                           // 98  raw destinations only
  uint8_t reserved_102[2];                    // 102
  const uint8_t* line_table;                  // 104 the line table in force (first byte: its lines)
  uint8_t reserved_112[16];                   // 112
};
struct ZELP_OVERLAY_LIST {                    // 136 bytes, zero-filled
  uint16_t count;                             // 0
  uint8_t reserved_2[6];                      // 2
  char names[16][8];                          // 8   name i at 8 * i
};
static_assert(sizeof(ZELP_CONTROL_RECORD) == 256 && sizeof(ZELP_OPEN_BLOCK) == 256 &&
              sizeof(ZELP_PAGE_CONTROL_BLOCK) == 128 && sizeof(ZELP_OVERLAY_LIST) == 136,
              "forms engine records keep their sizes");
typedef intptr_t (*ZelpOpenEntry)(ZELP_OPEN_BLOCK* block, ZELP_CONTROL_RECORD* control, const char* name, void* table);
typedef int32_t (*ZelpCloseEntry)(intptr_t handle, ZELP_CONTROL_RECORD* control);
// ZelpRead, ZelpWrite, ZelpLWrite, ZelpPgctl, ZelpChgovl.
typedef int32_t (*ZelpTransferEntry)(intptr_t handle, ZELP_CONTROL_RECORD* control, void* data);

// --- Entries ------------------------------------------------------------------
PRESDISPATCH_API int32_t qfdlopen(PSCA** cell);
PRESDISPATCH_API int32_t qfdlread(PSCA** cell);
PRESDISPATCH_API int32_t qfdlwrte(PSCA** cell);
PRESDISPATCH_API int32_t qfdlclse(PSCA** cell);
PRESDISPATCH_API int32_t qfdlfree(void* dispatcher_view);
