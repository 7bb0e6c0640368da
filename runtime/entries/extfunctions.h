// libextfunctions.so: subroutines that COBOL programs call by name: tagged
// memory blocks, event-log entries, ending the process, process and thread
// ids, file information for external file handlers, named data locks and
// object locks; and QTRBLCKD, which the core calls through routine vector
// slot 74 at the end of the runtime to close the named data locks.
//
// Every result is a 32-bit signed code; these subroutines issue no runtime
// messages. Addresses are native; numbers passed by value are 32-bit.
#pragma once

#include <stdint.h>

#include "runtime/core/runcore.h"

#define EXTFUNCTIONS_API extern "C" __attribute__((visibility("default")))

struct FileControlBlock;
struct HandlerFileRecord;
struct OBJECT_REFERENCE;

// The caller's record of COB_REPORT_EVENT: byte-exact except the raw data's
// address, which is native (the 32-bit record has it at 12 and the detail at
// 16; here the detail follows the 8-byte address).
struct EventReportRecord {
  uint32_t event_number;                // 0   0 to 999
  uint16_t event_type;                  // 4   0 information, 1 warning, 2 error
  uint8_t unused_6[2];                  // 6
  uint32_t data_length;                 // 8   raw data to attach
  uint8_t unused_12[4];                 // 12  (alignment of the address)
  const void* data;                     // 16
  int32_t detail;                       // 24  out: system or conversion error, 0 after success
  uint8_t unused_28[4];                 // 28
  char source[256];                     // 32  filled at the end with the fill character
  char message[1024];                   // 288 the same
};
static_assert(sizeof(EventReportRecord) == 1312);

// Results of the lock subroutines.
#define COB_LOCK_DONE 0
#define COB_LOCK_SINGLE_THREAD 1
#define COB_LOCK_NOT_ACTIVE (-1)
#define COB_LOCK_BAD_ARGUMENT (-2)
#define COB_LOCK_ABANDONED (-3)
#define COB_LOCK_TIMED_OUT (-4)
#define COB_LOCK_NOT_HELD (-5)
#define COB_LOCK_SYSTEM_ERROR (-255)

// Named data locks and object locks. Time-outs are seconds: -1 the process's
// thread-sync time-out, 0 test once; the detail word receives the system
// error with -255.
EXTFUNCTIONS_API int32_t COB_LOCK_DATA(const char* name, int32_t seconds, int32_t* detail);
EXTFUNCTIONS_API int32_t COB_UNLOCK_DATA(const char* name, int32_t* detail);
EXTFUNCTIONS_API int32_t COB_LOCK_OBJECT(const OBJECT_REFERENCE* reference, int32_t seconds, int32_t* detail);
EXTFUNCTIONS_API int32_t COB_UNLOCK_OBJECT(const OBJECT_REFERENCE* reference, int32_t* detail);
// Routine vector slot 74: (PCB, request code, ignored) closes every named
// data lock and frees their table.
EXTFUNCTIONS_API intptr_t QTRBLCKD(intptr_t pcb, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                   intptr_t);

// Memory blocks: kind 0 run-time memory, 1 the calling thread's run unit's.
EXTFUNCTIONS_API int32_t COB_ALLOC_MEMORY(void** pointer, int32_t size, int32_t kind);
EXTFUNCTIONS_API int32_t COB_FREE_MEMORY(void* const* pointer);

EXTFUNCTIONS_API int32_t COB_REPORT_EVENT(EventReportRecord* record);
// Kind 0 ends the process with the code's low 8 bits; kind 1 ends the run
// unit abnormally.
EXTFUNCTIONS_API int32_t COB_EXIT_PROCESS(int32_t kind, int32_t exit_code);
EXTFUNCTIONS_API int32_t COB_GET_PROCESSID(uint32_t* id);
EXTFUNCTIONS_API int32_t COB_GET_THREADID(uint32_t* id);

// File information of the calling program's file, through the file
// information service of handlerdrivers.
EXTFUNCTIONS_API int32_t COB_GET_FILEINF(const FileControlBlock* file, HandlerFileRecord* record);
EXTFUNCTIONS_API int32_t COB_GET_KEYINF(const FileControlBlock* file, uint8_t* area);
// Sessions of the database ISAM library (isamlib), named by 30-byte areas.
// Results: -203 runtime not active, -200 isamlib cannot be loaded, -201 no
// such session (START: 512 sessions active), -202 TRAN request code not 1
// to 99; otherwise the library entry's answer.
#define COB_KVDB_NOT_ACTIVE (-203)
#define COB_KVDB_NO_LIBRARY (-200)
#define COB_KVDB_NO_SESSION (-201)
#define COB_KVDB_BAD_REQUEST (-202)
EXTFUNCTIONS_API int32_t COB_KVDB_START(const char* name);
EXTFUNCTIONS_API int32_t COB_KVDB_END(const char* name);
EXTFUNCTIONS_API int32_t COB_KVDB_CHG(const char* name);
EXTFUNCTIONS_API int32_t COB_KVDB_TRAN(const char* name, int32_t request);
EXTFUNCTIONS_API int32_t COB_KVDB_AUTH(const char* name, int32_t first, int32_t second);

// What isamlib's kvdb_start fills for a session; the process's current one
// is PCB.database_session, a run unit's RCB.database_session.
struct DatabaseSessionContext {
  uint8_t bytes[64];
};

EXTFUNCTIONS_API int32_t COB_GET_FILENAME(const FileControlBlock* file, char* name, int32_t* length);
