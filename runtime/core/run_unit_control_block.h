// The run-unit control block (RCB): one per run unit, with its flag bits
// and the codes of the run-unit pool (QTR1GRCB).
#pragma once

#include <stdint.h>

#include "runtime/core/routine_vector.h"

// A record another library keeps for a run unit, whose first word is the
// routine STOP RUN calls with the RCB before the run unit's memory goes.
typedef void (*RunUnitEndRoutine)(RCB* rcb);
struct RUN_UNIT_END_HEAD {
  RunUnitEndRoutine end_routine;
};

// RCB.flags
#define RCB_ACTIVE 0x80
#define RCB_FOR_HOST 0x40
#define RCB_GOBACK_PENDING 0x20
#define RCB_DELETION_PASS 0x10
#define RCB_CODE_SET_COMPARED 0x08
#define RCB_CODE_SET_SETTLED 0x04
#define RCB_LONG_JUMP_PENDING 0x02

// RCB.ole_flags
#define RCB_THREAD_COM_INITIALISED 0x80  // the run unit's thread entered COM (QTR9TOLE 0 at its end)

// RCB.services_used
#define RCB_USED_SYSIN 0x8000
#define RCB_USED_SYSOUT 0x4000
#define RCB_USED_ACCESS_METHOD 0x2000
#define RCB_USED_FILES 0x1000
#define RCB_USED_CONSOLE_WINDOW 0x0800
#define RCB_USED_RESUME_RECORD 0x0200
#define RCB_USED_DEBUGGING_AID 0x0100
#define RCB_USED_TRACE 0x0020
#define RCB_USED_ISAM_ACCESS 0x0010    // this run unit made the database ISAM access method's VWA
#define RCB_USED_BTRIEVE_ACCESS 0x0002 // this run unit made the Btrieve access method's VWA

// RCB.debugging_flags
#define RCB_DEBUGGING_UNAVAILABLE 0x80  // the debugging aids failed in this run unit: later requests do nothing
#define RCB_TRACE_UNAVAILABLE 0x40      // TRACE failed in this run unit: later TRACE requests do nothing

struct RCB {
  char eye_catcher[4];                  // 0   "RCB" and a NUL
  uint8_t flags;                        // 4   RCB_* (STOP RUN clears RCB_ACTIVE)
  uint8_t code_set_kind;                // 5   0x20 Unicode, 0x80 the maker's code set, 0 other
  uint8_t reserved_6;                   // 6
  uint8_t resume_flags;                 // 7   0x80 a resume is in progress
  uint8_t entry_flags;                  // 8   0x80 the run unit's first program is started
  uint8_t presentation_flags;           // 9   the presentation driver's (spooldriver.h)
  uint8_t ole_flags;                    // 10  RCB_THREAD_COM_INITIALISED
  uint8_t first_entry_flags;            // 11  0x80 started by the first-entry service
  uint8_t reserved_12[4];               // 12
  uint8_t unicode_byte_order;           // 16
  uint8_t reserved_17[3];               // 17
  uint16_t services_used;               // 20  RCB_USED_*
  uint8_t reserved_22[2];               // 22
  uint32_t return_code;                 // 24
  uint8_t reserved_28[6];               // 28
  uint16_t argument_bytes;              // 34  removed by the first program on return
  uint32_t thread_id;                   // 36  thread that owns the run unit
  uint32_t first_frame_size;            // 40
  uint32_t goback_return[2];            // 44  return pair kept while a GOBACK is pending
  uint8_t reserved_52[12];              // 52
  FileWorkArea* open_files;             // 64  chain of the run unit's file work areas
  void* current_frame;                  // 68  frame of the current program
  void* first_frame;                    // 72  frame of the run unit's first program
  uint8_t reserved_76[12];              // 76
  void* call_subsystems;                // 88  dynamic CALL subsystem table
  void* program_control_area;           // 92  of the current program
  PCB* pcb;                             // 96
  void* frame_block;                    // 100 of the current program
  char16_t* first_program_name;         // 104
  void* argument_service;               // 108
  void* object_table;                   // 112
  void* external_data;                  // 116 the run unit's EXTERNAL data table
  void* external_files;                 // 120 the run unit's EXTERNAL file table
  void* resume_record;                  // 124
  void* heap;                           // 128 root of the run unit's memory heap
  void* access_method_area;             // 132 the access-method layer's VWA (RCB_USED_ACCESS_METHOD)
  void* isam_thread_area;               // 136 the run unit's IsamThreadArea (76 bytes of per-thread memory)
  void* console_window;                 // 144
  int32_t screen_library_in_use;        // 148
  void* global_work_areas;              // 152
  void* sysin_file;                     // 156 the run unit's own SYSIN file block (per-thread SYSIN)
  uint8_t reserved_160[4];              // 160
  void* embedded_sql[2];                // 164
  void* database_session;               // 172 the run unit's current DatabaseSessionContext
  uint8_t reserved_176[4];              // 176
  void* long_jump;                      // 180
  void* loaded_libraries;               // 184 two library handles and a name storage
  void* network_database_bridge;        // 188
  void* external_log;                   // 192
  uint8_t reserved_196[8];              // 196
  void* unloadable_programs;            // 204
  void* option_store;                   // 208
  ListWorkArea* list_work_area;         // 212 intrinsics: the run unit's list work area (null until used)
  uint32_t random_seed;                 // 216 intrinsics: the RANDOM seed (0 in a new RCB)
  RUN_UNIT_END_HEAD* sort_statements;   // 220 sortstatements: the run unit's active statements
  void* debugging_control;              // 224 runchecks: the run unit's DBGC block
  void* trace_control;                  // 228 runchecks: the run unit's TRCC block
  uint16_t internal_error_detail;       // 232 set before an abnormal end with code 899
  uint8_t debugging_flags;              // 234 RCB_DEBUGGING_UNAVAILABLE, RCB_TRACE_UNAVAILABLE
  uint8_t reserved_235[33];             // 235
};

// QTR1GRCB codes.
#define GRCB_GET 0
#define GRCB_FREE 4
#define GRCB_QUERY 8
#define GRCB_END_EXTERNAL_LOGS 12
#define GRCB_DESTROY_POOL 16
