// The routine vector at the end of the PCB: its 102 slots, the signatures
// of its typed slots, and the declarations every run-time library shares.
// Libraries call the core and each other through it, never by importing.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define RUNCORE_API extern "C" __attribute__((visibility("default")))

struct PCB;
struct RCB;
struct PROGRAM_CONTROL_AREA;
struct FIX_LEVEL_RECORD;
struct CBL_FRAME;
struct FileWorkArea;
struct ListWorkArea;
struct ACB;

// A vector routine whose exact argument list its owner fixes. Up to eight
// integer or pointer arguments; callers cast to the owner's signature.
typedef intptr_t (*VectorRoutine)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t);

// Routines with a fixed argument list.
typedef int32_t (*ProcessLockRoutine)(PCB* pcb, int32_t code, int32_t number, uint32_t* error_word);
typedef RCB* (*RunUnitRoutine)(int32_t code);
typedef void (*AbnormalEndRoutine)(PCB* pcb, int32_t kind, int32_t code);
// MESSAGE_REQUEST: pcb, number, mode, insert count, then the inserts.
typedef int32_t (*MessageRoutine)(PCB* pcb, uint32_t number, int32_t mode, int32_t count, ...);
typedef int32_t (*ProcessEndRoutine)(PCB* pcb);
struct LANGUAGE_REQUEST;
typedef int32_t (*LanguageRoutine)(PCB* pcb, int32_t function, LANGUAGE_REQUEST* request);
typedef int32_t (*ProcessMemoryRoutine)(PCB* pcb, uint32_t request, void** where, uint32_t size);
typedef int32_t (*RunUnitMemoryRoutine)(RCB* rcb, uint32_t request, void** where, uint32_t size);
typedef int32_t (*MemoryCheckRoutine)(void* block, int32_t heap_kind, int32_t event, const void* broken,
                                      const void* neighbour);
// The runtime option service (OPTION_* functions); lengths in bytes.
typedef int32_t (*OptionRoutine)(PCB* pcb, int32_t function, const void* name, void* value, int32_t name_length,
                                 int32_t value_length, int32_t mode, int32_t extra);
// Profile strings: section, key and file NUL-terminated; size in bytes.
typedef int32_t (*ProfileStringRoutine)(PCB* pcb, const char* section, const char* key, char* buffer, int32_t size,
                                        const void* file, int32_t flags);
typedef int32_t (*ProfileStringWideRoutine)(PCB* pcb, const char16_t* section, const char16_t* key,
                                            char16_t* buffer, int32_t size, const char16_t* file, int32_t flags);

// The result of an imported entry whose library (or the entry in it) cannot
// be found: the slot's stub answers with this and calls nothing.
#define COB_VECTOR_NOT_PRESENT ((intptr_t)INT32_MIN)

// The routine vector: 102 slots. A slot of the core holds its routine, or
// null while the routine is not part of the core yet; a slot of another
// deliverable holds a stub that finds the entry by name on first call.
struct PCB_VECTOR {
  uintptr_t (*QTR0RTNA)(RCB*, PROGRAM_CONTROL_AREA**);  // 0 innermost COBOL frame
  void (*QTR0EXIT)(CBL_FRAME*, uint32_t, uint32_t, uint32_t);  // 1 leave a program frame
  ProcessMemoryRoutine QTR1MEMO;     // 2  process memory
  MessageRoutine QTR1MESS;           // 3  numbered message, ANSI inserts
  int32_t (*QTR1COPE)(RCB*, int32_t, const void*, void*, CBL_FRAME*, void*, uint32_t);  // 4 first entry
  VectorRoutine QTR1DYNA;            // 5  dynamic CALL tables
  int32_t (*QTR1TJOB)(RCB*, int32_t, const uint32_t*);  // 6 STOP RUN
  VectorRoutine QTR1SSIN;            // 7  SYSIN
  VectorRoutine QTR1SSOT;            // 8  SYSOUT
  VectorRoutine QTR1CNSL;            // 9  console window
  VectorRoutine QTR1OPAL;            // 10 command-line options
  const FIX_LEVEL_RECORD* (*QTR1UFIX)(void);  // 11 fix-level records
  int32_t (*QTR5FINT)(void*, int32_t, const void*, void*, const void*);  // 12 program files set-up
  VectorRoutine QTR5VSEQ;            // 13 recdrivers: sequential driver
  VectorRoutine QTR5VREL;            // 14 recdrivers: relative driver
  VectorRoutine QTR5VIXD;            // 15 recdrivers: indexed driver
  int32_t (*QTR5IOER)(PROGRAM_CONTROL_AREA*, int32_t, void*);  // 16 I/O results to FILE STATUS
  VectorRoutine QTR5VIOS;            // 17 recdrivers: access-method layer
  VectorRoutine QTR5PTXT;            // 18 printfiles: text print files
  VectorRoutine QTR5XSPS;            // 19 spooldriver
  VectorRoutine QTR5FCLS;            // 20 close a run unit's files
  VectorRoutine QTR7DBUG;            // 21 runchecks
  VectorRoutine QTR7COCN;            // 22 runchecks: source line of an address
  OptionRoutine QTR1AENV;            // 23 runtime option service
  int32_t (*QTR1GGWA)(const void*, int32_t, void*, uint32_t);  // 24 global work areas
  VectorRoutine QTR7LKTC;            // 25 debugger requests
  RunUnitRoutine QTR1GRCB;           // 26 run-unit control blocks
  VectorRoutine screen_library;      // 27 outside screen library
  VectorRoutine QTR7TRCE;            // 28 runchecks: TRACE
  VectorRoutine QTR5PGDI;            // 29 printfiles
  VectorRoutine QTR5PCHK;            // 30 printfiles
  VectorRoutine QTR1SSTR;            // 31 runchecks
  VectorRoutine QTR1SSCT;            // 32 runchecks
  VectorRoutine QTR7CNTH;            // 33 runchecks
  VectorRoutine QTR7CNTP;            // 34 runchecks
  VectorRoutine QTR7CONT;            // 35 runchecks
  VectorRoutine QTR1SSER;            // 36 SYSERR
  VectorRoutine QTR9SQLI;            // 37 dbgate
  VectorRoutine driver_library_38;   // 38 written by recdrivers
  VectorRoutine driver_library_39;   // 39 written by recdrivers
  VectorRoutine sql_library_40;      // 40 written by dbgate
  LanguageRoutine QTR0LCSG;          // 41 language resources
  VectorRoutine sql_library_42;      // 42 written by dbgate
  VectorRoutine QTR1MOBJ;            // 43 object instance storage
  VectorRoutine QTR5FCLO;            // 44 close one program's files
  VectorRoutine QTR1IORF;            // 45 object references
  VectorRoutine QTR1EXCP;            // 46 object exceptions
  VectorRoutine QTR1DYNC;            // 47 dynamic classes
  VectorRoutine QTR2BIND;            // 48 method binding
  VectorRoutine QTR2CFMA;            // 49 method parameter checks
  VectorRoutine QTR1IOBJ;            // 50 objects
  void (*QTR0RWND)(CBL_FRAME*, intptr_t, void*);  // 51 resume at a recorded point
  int32_t (*QTR1DEAD)(void*, int32_t, void**);  // 52 resume record
  VectorRoutine QTR9OLE0;            // 53 automation
  VectorRoutine QTR9OARY;            // 54 automation
  ProfileStringRoutine QTR1GPPS;     // 55 profile strings
  VectorRoutine QTR9TOLE;            // 56 automation
  VectorRoutine QTR9AESV;            // 57 reservedentry
  VectorRoutine QTR9OEXP;            // 58 automation
  VectorRoutine QTR1SSCN;            // 59 system console
  VectorRoutine QTR1MSEV;            // 60 event log
  VectorRoutine QTR9CLIB;            // 61 classlibgate
  VectorRoutine QTR1DOBJ;            // 62 delete objects
  VectorRoutine QTR1ORTB;            // 63 object tables
  VectorRoutine QTR1DSYC;            // 64 lock objects
  VectorRoutine QTR1ISYC;            // 65 named locks
  ProcessLockRoutine QTR1SSYC;       // 66 process locks
  AbnormalEndRoutine QTR1ABND;       // 67 abnormal end
  RunUnitMemoryRoutine QTR1TMEM;     // 68 run-unit memory
  VectorRoutine QTR9OCNV;            // 69 automation
  VectorRoutine QTR9MVTB;            // 70 comserver
  VectorRoutine QTR1AENR;            // 71 argument service
  ProcessEndRoutine QTR1TCPE;        // 72 end the process's runtime
  VectorRoutine QTR7EFLT;            // 73 runchecks
  VectorRoutine QTRBLCKD;            // 74 extfunctions
  void (*QTR1GOBK)(RCB*, int32_t);  // 75 resume for GOBACK
  VectorRoutine QTR0CFNL;            // 76 finalizers
  VectorRoutine QTR5CCTL;            // 77 printfiles
  VectorRoutine QTR5LWAP;            // 78 printfiles
  MemoryCheckRoutine QTR1MMCK;       // 79 memory check
  VectorRoutine QTR9RGTP;            // 80 comserver
  VectorRoutine QTR9GTTP;            // 81 comserver
  VectorRoutine QTRBSTTF;            // 82 process-end routines
  VectorRoutine QTRBVJMP;            // 83 long jumps
  VectorRoutine QTRBUJMP;            // 84 long jumps
  VectorRoutine QTR5FSID;            // 85 recdrivers: file system of an ASSIGN name
  VectorRoutine driver_library_86;   // 86 written by recdrivers
  VectorRoutine driver_library_87;   // 87 written by recdrivers
  VectorRoutine driver_library_88;   // 88 written by recdrivers
  VectorRoutine QTR1GJDT;            // 89 job date
  VectorRoutine QTR5FINF;            // 90 recdrivers: file information
  VectorRoutine unused_91;           // 91 filled by no deliverable
  VectorRoutine QTR9BFIN;            // 92 netdbbridge
  VectorRoutine QTR9INIT;            // 93 netdbbridge
  int32_t (*QTR1EVAL)(RCB*, int32_t, ACB*);  // 94 file-assignment values
  int32_t (*QTR0MBWC)(PCB*, const char*, int32_t, char16_t*, int32_t*);  // 95 UTF-8 to UTF-16
  OptionRoutine QTR1AENW;            // 96 runtime options, wide form
  ProfileStringWideRoutine QTR1GPPW; // 97 profile strings, wide form
  VectorRoutine QTR1MCLG;            // 98 external log
  VectorRoutine QTR1DYNU;            // 99 unloadable programs
  MessageRoutine QTR1MESM;           // 100 numbered message, UTF-8 inserts
  MessageRoutine QTR1MESW;           // 101 numbered message, UTF-16 inserts
};
static_assert(sizeof(PCB_VECTOR) == 102 * sizeof(void*), "the vector has 102 slots");

// Slot numbers, for code that addresses the vector by number.
#define PCB_VECTOR_SLOTS 102
#define PCB_VECTOR_SLOT(name) ((int)(offsetof(PCB_VECTOR, name) / sizeof(void*)))
