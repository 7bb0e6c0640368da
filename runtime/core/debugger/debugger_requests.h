// What the runtime core offers a debugger that controls the process from
// outside: the debug flag `qtrdbgfg` (runcore.h), the empty routine
// QTR7LKTC on which the debugger stops to read each notification, the
// request entry QTR7LKLB that the debugger makes a thread of the process
// run, and QTR5NWDB, by which compiled code in debugging mode reports.
// These names are a contract with the debugger engine.
#pragma once

#include <stdint.h>

#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/runcore.h"

// Notifications handed to QTR7LKTC (first argument; the PCB second). Each
// starts with its 16-bit code and a 16-bit zero.
#define DEBUG_NOTICE_RUN_UNIT_START 200
#define DEBUG_NOTICE_RUNTIME_STARTED 201
#define DEBUG_NOTICE_PROCESS_END 202
#define DEBUG_NOTICE_RUN_UNIT_END 203
#define DEBUG_NOTICE_MESSAGES 204        // DEBUG_MESSAGE_NOTICE
#define DEBUG_NOTICE_DRIVER_TEXT 206     // DEBUG_DRIVER_TEXT
#define DEBUG_NOTICE_PROGRAM_REPORT 207
#define DEBUG_NOTICE_EXCEPTION 208      // EXCEPTION_NOTICE (object_blocks.h)

// The second half-word of every notification: when not 0 the sender waits
// for the debugger to have read the record, and the debugger clears it.

// Notification 204: the messages the runtime issued, in order.
struct DEBUG_MESSAGE_ENTRY {
  uint16_t number;
  uint16_t severity;                    // 0 I, 4 W, 8 E, 12 S, 16 U
  const char* text;                     // UTF-8, NUL-terminated
};
struct DEBUG_MESSAGE_NOTICE {
  uint16_t code;                        // 204
  uint16_t awaited;
  uint32_t reserved;
  uint16_t reserved_2;
  uint16_t count;
  const DEBUG_MESSAGE_ENTRY* entries;
  uintptr_t value;                      // the return address into the calling program
};

// Notification 206: a text a file driver hands to the debugger.
struct DEBUG_DRIVER_TEXT {
  uint16_t code;                        // 206
  uint16_t awaited;
  uint32_t reserved;
  const char* text;                     // NUL-terminated, in the driver's code
  uintptr_t value;
};

// Notification 207: what a program in debugging mode reports (QTR5NWDB 0).
struct DEBUG_PROGRAM_REPORT {
  uint16_t code;                        // 207
  uint16_t zero;
  uint32_t word;                        // the word the program passes
  uintptr_t return_address;             // into the calling program
};

// The request record a debugger builds in the process's memory for
// QTR7LKLB. The field order is the request's: code, status, the first
// reference, the second reference or the operands; answers have fields of
// their own.
struct DEBUG_REQUEST {
  uint16_t code;                        // DEBUG_REQUEST_*
  uint16_t status;                      // answer: DEBUG_STATUS_* or a request's own value
  OBJECT_REFERENCE first;               // the object asked about; 2004, 2005 may change it
  OBJECT_REFERENCE second;              // 2006: the reference compared with the first
  OBJECT_REFERENCE* cell;               // 2005: the reference cell set to the first reference's object
  uint32_t operand;                     // 2004: 1 leaves a factory reference as it is; answer on failure
  uint32_t sub_code;                    // 2005
  uint8_t flags;                        // 2008: CONFORM_* of the expected class
  uint8_t reserved[1];
  uint16_t name_length;                 // the member name (2002, 2003, 2005) or class name (2008)
  const char* name;                     // UTF-8, not terminated
  // Answers.
  uint16_t not_national;                // 2001: 1 unless the class keeps its names in national form
  uint16_t answer;                      // 2003: 0 found, 1 not; 2006: 1 the same object; 2008: 1 when
                                        // the conformance service answered non-zero
  void* member;                         // 2002: the member's address within the object, or null
  uint16_t class_name_length;           // 2001
  char class_name[766];                 // 2001: UTF-8 (or as the class keeps it), NUL-terminated
};

#define DEBUG_REQUEST_CLASS_NAME 2001
#define DEBUG_REQUEST_MEMBER_ADDRESS 2002
#define DEBUG_REQUEST_MEMBER_TEST 2003
#define DEBUG_REQUEST_INSTANCE 2004
#define DEBUG_REQUEST_SET_REFERENCE 2005
#define DEBUG_REQUEST_COMPARE 2006
#define DEBUG_REQUEST_CONFORMANCE 2008

#define DEBUG_STATUS_DONE 0
#define DEBUG_STATUS_NOT_SERVED 90
#define DEBUG_STATUS_NOT_STARTED 99

RUNCORE_API intptr_t QTR7LKTC(intptr_t record, intptr_t pcb, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API int32_t QTR7LKLB(DEBUG_REQUEST* record);
RUNCORE_API int32_t QTR5NWDB(PROGRAM_CONTROL_AREA* area, int32_t request, const uint32_t* operand);
