// The requests of the statements the core serves for compiled code: ACCEPT
// and DISPLAY through the console, the standard streams and the system
// console, ACCEPT FROM DATE, the file-assignment values and EXTERNAL items.
#pragma once

#include <stdint.h>

#include "runtime/core/routine_vector.h"

// The request that ACCEPT and DISPLAY pass to the console window (QTR1CNSL
// codes 8 and 16), the system console (QTR1SSCN) and the SYSIN and SYSOUT
// files (QTR1SSIN, QTR1SSOT); what each field means depends on the service.
struct CONSOLE_REQUEST {
  void* word_0;                         // 0   stream name (SYSIN, SYSOUT); completion pointer (console read)
  uint32_t length;                      // 4   data length; bit 31: the data are UTF-16
  uint8_t flags;                        // 8   CONSOLE_NO_LINE_END (write); CONSOLE_ENTER_ENDS (read)
  uint8_t operand;                      // 9   CONSOLE_FIRST_OPERAND, CONSOLE_LAST_OPERAND
  uint8_t byte_10;                      // 10
  uint8_t prompt;                       // 11  CONSOLE_PROMPT (system console read)
  uint8_t code_set;                     // 12  out: stream code set, 1 ANSI, 2 UTF-8, 4 UTF-16
  uint8_t reserved_13[3];               // 13
  int32_t size;                         // 16  data length, buffer or field size, record length
  void* data;                           // 20  data, buffer or receiving field
};
#define CONSOLE_DATA_UTF16 0x80000000u
#define CONSOLE_NO_LINE_END 0x01
#define CONSOLE_ENTER_ENDS 0x80
#define CONSOLE_FIRST_OPERAND 0x80
#define CONSOLE_LAST_OPERAND 0x40
#define CONSOLE_PROMPT 0x01

// File-assignment values: records the path and keywords of the option named
// after the ACB's assignment name (kind 0 output, 1 COUNT listing, 2 input);
// 0, -1 no such option, -2 an invalid value.
RUNCORE_API int32_t QTR1EVAL(RCB* rcb, int32_t kind, ACB* acb);
// The standard streams: the system console, the SYSIN and SYSOUT files and
// the empty SYSERR service.
RUNCORE_API int32_t QTR1SSCN(PCB* pcb, int32_t code, CONSOLE_REQUEST* request);
RUNCORE_API int32_t QTR1SSIN(void* block, int32_t code, CONSOLE_REQUEST* request);
RUNCORE_API int32_t QTR1SSOT(void* block, int32_t code, CONSOLE_REQUEST* request);
RUNCORE_API int32_t QTR1SSER(void);
// The run unit's console window: 4 close, 8 write, 16 read (RCB); 32
// unregister the window class (PCB).
RUNCORE_API int32_t QTR1CNSL(void* block, int32_t code, CONSOLE_REQUEST* request);
RUNCORE_API intptr_t QTR1WCNP(void* window, uint32_t message, uintptr_t first, intptr_t second);

// DISPLAY and ACCEPT (QTR2DISP, QTR2ACCP): the statement's descriptor, a
// compiled constant, and the operand list compiled code builds.
struct STATEMENT_DESCRIPTOR {
  uint8_t target;                       // 0  DISPLAY_* or ACCEPT_*
  uint8_t item_flags;                   // 1  DISPLAY: passed to a SYSOUT file; ACCEPT: ACCEPT_ONE_LINE
  uint8_t exception;                    // 2  STATEMENT_EXCEPTION_PHRASE
  uint8_t reserved_3;                   // 3
  char stream_name[8];                  // 4  "SYSOUT  ", "SYSIN   " or an assignment name
};
#define DISPLAY_UPON_CONSOLE 0x80
#define DISPLAY_UPON_SYSOUT 0x40
#define DISPLAY_UPON_ARGUMENT_NUMBER 0x10
#define DISPLAY_UPON_ENVIRONMENT_NAME 0x08
#define DISPLAY_UPON_ENVIRONMENT_VALUE 0x04
#define DISPLAY_UPON_SYSERR 0x02
#define DISPLAY_NO_ADVANCING 0x01
#define ACCEPT_FROM_CONSOLE 0x80
#define ACCEPT_FROM_SYSIN 0x40
#define ACCEPT_STOP_LITERAL 0x20
#define ACCEPT_FROM_ARGUMENT_NUMBER 0x10
#define ACCEPT_FROM_ARGUMENT_VALUE 0x08
#define ACCEPT_FROM_ENVIRONMENT_VALUE 0x04
#define ACCEPT_ONE_LINE 0x80            // item_flags: one line fills the item, blanks pad it
#define STATEMENT_EXCEPTION_PHRASE 0x80

struct STATEMENT_OPERAND {
  void* address;
  uint32_t length;                      // bytes; OPERAND_NATIONAL for a national operand
};
#define OPERAND_NATIONAL 0x80000000u
struct STATEMENT_OPERANDS {
  const STATEMENT_DESCRIPTOR* descriptor;
  int32_t count;                        // n (ACCEPT: 1)
  STATEMENT_OPERAND operands[1];        // n of them
};
RUNCORE_API int32_t QTR2DISP(PROGRAM_CONTROL_AREA* area, STATEMENT_OPERANDS* list);
RUNCORE_API int32_t QTR2ACCP(PROGRAM_CONTROL_AREA* area, STATEMENT_OPERANDS* list);

// ACCEPT FROM DATE, DAY, TIME and DAY-OF-WEEK (QTR2DATE); the job date
// (QTR1GJDT, slot 89) fixes the DATE of the process.
struct DATE_REQUEST {
  void* item;                           // 0  the receiving item (6, 5, 8 or 1 bytes)
  uint8_t form;                         // 4  DATE_REQUEST_*
};
#define DATE_REQUEST_DATE 0x80          // YYMMDD
#define DATE_REQUEST_DAY 0x40           // YYDDD
#define DATE_REQUEST_TIME 0x20          // HHMMSShh
#define DATE_REQUEST_DAY_OF_WEEK 0x04   // 1 Monday .. 7 Sunday
RUNCORE_API int32_t QTR2DATE(PROGRAM_CONTROL_AREA* area, DATE_REQUEST* request);
RUNCORE_API void QTR1GJDT(PCB* pcb);

// EXTERNAL data items and files (QTR1EXDT, QTR1EXFL for the run unit;
// QTR1MEXD, QTR1MEXF for the process), lists built by compiled code. The
// pointer slot and the name are offsets (from the control area's bases) for
// programs of format level 48 and above, else addresses.
struct EXTERNAL_DATA_ENTRY {
  uintptr_t slot;                       // where the item's address is stored
  uintptr_t name;                       // a length byte, then the name
  uint32_t size;                        // of the item in bytes
};
struct EXTERNAL_DATA_LIST {
  int32_t count;
  EXTERNAL_DATA_ENTRY entries[1];       // `count` of them
};
struct EXTERNAL_FILE_LIST {
  int32_t count;
  uintptr_t files[1];                   // FileDescriptionBlock templates (offsets from the name pool at level 48+)
};
#define PCA_EXTERNAL_NAME_OFFSETS 48    // format level from which the lists hold offsets
RUNCORE_API int32_t QTR1EXDT(PROGRAM_CONTROL_AREA* area, const EXTERNAL_DATA_LIST* list);
RUNCORE_API int32_t QTR1MEXD(PROGRAM_CONTROL_AREA* area, const EXTERNAL_DATA_LIST* list);
RUNCORE_API int32_t QTR1EXFL(PROGRAM_CONTROL_AREA* area, const EXTERNAL_FILE_LIST* list);
RUNCORE_API int32_t QTR1MEXF(PROGRAM_CONTROL_AREA* area, const EXTERNAL_FILE_LIST* list);
