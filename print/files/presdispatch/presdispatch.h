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

// --- Entries ------------------------------------------------------------------
PRESDISPATCH_API int32_t qfdlopen(PSCA** cell);
PRESDISPATCH_API int32_t qfdlread(PSCA** cell);
PRESDISPATCH_API int32_t qfdlwrte(PSCA** cell);
PRESDISPATCH_API int32_t qfdlclse(PSCA** cell);
PRESDISPATCH_API int32_t qfdlfree(void* dispatcher_view);
