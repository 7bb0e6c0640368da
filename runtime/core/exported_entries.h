// The core's exported entries that are not requests of one statement: the
// process and run-unit life, program entry and exit, memory, messages,
// options, files left open, procedures, long jumps and dynamic CALL.
#pragma once

#include <stdint.h>

#include "runtime/core/program_control_area.h"
#include "runtime/core/routine_vector.h"
#include "runtime/core/service_records.h"

// The debug flag a debugger sets in the debugged process: 1 while it is
// attached (a contract with the debugger engine and the spool driver).
RUNCORE_API int32_t qtrdbgfg;

// Exported entries.
RUNCORE_API PCB* QTR1PCBD(void);
RUNCORE_API int32_t QTR1CCPE(int32_t code);
RUNCORE_API PCB* QTR1DLLE(uint32_t ignored, const uint32_t* word);
RUNCORE_API int32_t QTR1SSYC(PCB* pcb, int32_t code, int32_t number, uint32_t* error_word);
RUNCORE_API RCB* QTR1GRCB(int32_t code);
RUNCORE_API RCB* COB_GETRUNIT(void);
// Calls `visit` with every run unit of the process, under the run-unit
// pool's lock; for libraries that keep references in run units that must go
// when what they reference ends.
RUNCORE_API void cobrt_visit_run_units(PCB* pcb, void (*visit)(RCB* rcb, void* context), void* context);
RUNCORE_API int32_t COB_SETRUNIT(RCB* rcb);
RUNCORE_API RCB* QTRCINT2(void);
RUNCORE_API int32_t QTRCRUN2(void);
RUNCORE_API void QTRCINT3(void);
RUNCORE_API void QTRCINT4(void);
RUNCORE_API int32_t QTRCINTB(int32_t flag, const char* text);
RUNCORE_API int32_t QTRCINTC(int32_t flag, const void* record);
RUNCORE_API int32_t QTRCINTE(int32_t count, const void* record);
RUNCORE_API void QTR1ABND(PCB* pcb, int32_t kind, int32_t code);
RUNCORE_API int32_t QTR1PLAN(void* control_area, int32_t mode, intptr_t a3, intptr_t a4, intptr_t a5,
                             intptr_t a6, intptr_t a7);
RUNCORE_API int32_t QTR1GGWA(const void* key_block, int32_t type, void* out, uint32_t size);
RUNCORE_API PROGRAM_CONTROL_AREA* QTR0SCBL(CBL_FRAME* frame, PROGRAM_CONTROL_AREA** out);
RUNCORE_API uintptr_t QTR0RTNA(RCB* rcb, PROGRAM_CONTROL_AREA** out);
RUNCORE_API void QTR0EXIT(CBL_FRAME* frame, uint32_t byte_count, uint32_t high, uint32_t low);
RUNCORE_API void QTR0RWND(CBL_FRAME* frame, intptr_t point, void* stack_pointer);
RUNCORE_API void QTR1GOBK(RCB* rcb, int32_t flag);
RUNCORE_API int32_t QTR1COPE(RCB* rcb, int32_t code, const void* block, void* reference, CBL_FRAME* frame,
                             void* ccb, uint32_t argument_bytes);
RUNCORE_API int32_t QTR1TCPE(PCB* pcb);
RUNCORE_API const FIX_LEVEL_RECORD* QTR1UFIX(void);
RUNCORE_API int32_t QTR1TJOB(RCB* rcb, int32_t code, const uint32_t* pair);
RUNCORE_API int32_t QTR1DEAD(void* block, int32_t request, void** operand);
RUNCORE_API int32_t QTR0LCSG(PCB* pcb, int32_t function, LANGUAGE_REQUEST* request);
RUNCORE_API int32_t QTRBGRCS(int32_t selector);
RUNCORE_API void QTRBWINS(WINMAIN_ARGUMENTS* record);
RUNCORE_API uint32_t QTR0RAND(uint32_t* seed);
RUNCORE_API int32_t QTR0MBWC(PCB* pcb, const char* text, int32_t byte_count, char16_t* wide, int32_t* count);
RUNCORE_API int32_t QTR1MSLP(PCB* pcb, int32_t code);
// counted list: a count, then that many addresses (descriptions for codes 0
// and 12, control blocks for code 4); code 8 takes the PCB as block.
RUNCORE_API int32_t QTR5FINT(void* block, int32_t code, const void* list, void* base, const void* offsets);
RUNCORE_API int32_t QTR5IOER(PROGRAM_CONTROL_AREA* area, int32_t request, void* block);
// Closes the files still open in a program's file tables (a FILE_TABLE_LIST);
// a non-zero flag ends the run (9999).
RUNCORE_API int32_t QTR5FCLO(RCB* rcb, int32_t flag, const void* list);
// Closes or reports the files left open: code 4 the run unit's (block RCB),
// 8 the process's (block PCB), 0 the run unit's files of the program named
// (UTF-8, NUL-terminated).
RUNCORE_API int32_t QTR5FCLS(void* block, int32_t code, const char* name);
RUNCORE_API int32_t QTR1WINI(PCB* pcb, int32_t mode, const char* program_name, int32_t name_length);
RUNCORE_API intptr_t QTR1WINP(void* window, uint32_t message, uintptr_t first, intptr_t second);
RUNCORE_API int32_t QTR1MEMO(PCB* pcb, uint32_t request, void** where, uint32_t size);
RUNCORE_API int32_t QTR1TMEM(RCB* rcb, uint32_t request, void** where, uint32_t size);
RUNCORE_API int32_t QTR1MMCK(void* block, int32_t heap_kind, int32_t event, const void* broken, const void* neighbour);
RUNCORE_API int32_t QTR1MESS(PCB* pcb, uint32_t number, int32_t mode, int32_t count, ...);
RUNCORE_API int32_t QTR1MESM(PCB* pcb, uint32_t number, int32_t mode, int32_t count, ...);
RUNCORE_API int32_t QTR1MESW(PCB* pcb, uint32_t number, int32_t mode, int32_t count, ...);
RUNCORE_API void QTR1OPAL(PCB* pcb, CBL_FRAME* frame, const ENTRY_INFORMATION_BLOCK* block);
RUNCORE_API int32_t QTR1AENR(RCB* rcb, int32_t request, void* data, int32_t length);
RUNCORE_API int32_t QTR1AENV(PCB* pcb, int32_t function, const void* name, void* value, int32_t name_length,
                             int32_t value_length, int32_t mode, int32_t extra);
RUNCORE_API int32_t QTR1AENW(PCB* pcb, int32_t function, const void* name, void* value, int32_t name_length,
                             int32_t value_length, int32_t mode, int32_t extra);
// The error record compiled code passes to QTR1IMES: the error kind (1-4),
// the message descriptor (flags byte: 0x80 end the run, 0x40 with the
// program's location; a byte; the 16-bit number of texts), then the texts,
// each a 16-bit byte length and the bytes in the program's code set.
struct COMPILED_ERROR_RECORD {
  const int32_t* kind;
  const void* descriptor;
  const uint8_t* texts[3];
};
RUNCORE_API int32_t QTR1IMES(PROGRAM_CONTROL_AREA* area, const COMPILED_ERROR_RECORD* record);

// Event log (slot 60) and external log (slot 98); the message service,
// DISPLAY and the run-unit ends call them.
RUNCORE_API intptr_t QTR1MSEV(intptr_t pcb, intptr_t function, intptr_t request, intptr_t, intptr_t, intptr_t,
                              intptr_t, intptr_t);
RUNCORE_API intptr_t QTR1MCLG(intptr_t block, intptr_t function, intptr_t text, intptr_t level, intptr_t, intptr_t,
                              intptr_t, intptr_t);

// Error and exit procedures, caller information, subsystems, long jumps.
RUNCORE_API int32_t CBL_ERROR_PROC(const int32_t* function, void* const* procedure);
RUNCORE_API int32_t CBL_EXIT_PROC(const int32_t* function, void* const* procedure);
RUNCORE_API int32_t CBL_GET_EXIT_INFO(EXIT_INFORMATION_RECORD* record);
// The result's low word is the code; with -1 its high word is the length needed.
RUNCORE_API int64_t CBL_GET_CALLER_INFO(const CALLER_NAME_RECORD* name, CALLER_INFO_RECORD* info, int32_t* count);
RUNCORE_API int32_t CBL_SUBSYSTEM(const int32_t* function, SUBSYSTEM_RECORD* record);
RUNCORE_API __attribute__((returns_twice)) int64_t CBL_SETJMP(CBL_JUMP_BUFFER* buffer);
RUNCORE_API int32_t CBL_LONGJMP(const CBL_JUMP_BUFFER* buffer, int32_t value);
RUNCORE_API intptr_t QTRBVJMP(intptr_t rcb, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
RUNCORE_API intptr_t QTRBUJMP(intptr_t mode, intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
// Process-end routines: 0 register (result: the entry, 0 when full),
// 1 release an entry, 4 run them all and free the table.
RUNCORE_API intptr_t QTRBSTTF(intptr_t code, intptr_t entry, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);

// Dynamic CALL and CANCEL: (control area or PCB or RCB, code, request).
RUNCORE_API int32_t QTR1DYNA(intptr_t first, int32_t code, intptr_t request);
RUNCORE_API intptr_t QTR1DYNU(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API int32_t QTR1GPPS(PCB* pcb, const char* section, const char* key, char* buffer, int32_t size,
                             const void* file, int32_t flags);
RUNCORE_API int32_t QTR1GPPW(PCB* pcb, const char16_t* section, const char16_t* key, char16_t* buffer, int32_t size,
                             const char16_t* file, int32_t flags);
