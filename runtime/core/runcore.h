// The run-time core's records that cross library boundaries: the process
// control block (PCB) with its routine vector, and the run-unit control block
// (RCB). Every run-time library reaches the PCB through QTR1PCBD or through
// the control area compiled code passes, and calls the core and the other
// run-time libraries through the vector, never by importing them.
//
// Field order and the width of every non-pointer field are the system's; the
// pointers and handles are native. Offsets quoted in comments are those of the
// 32-bit record, for orientation only: code uses the field names.
#pragma once

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>

#define RUNCORE_API extern "C" __attribute__((visibility("default")))

// The debug flag a debugger sets in the debugged process: 1 while it is
// attached (a contract with the debugger engine and the spool driver).
RUNCORE_API int32_t qtrdbgfg;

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

// PCB.state_flags
#define PCB_STATE_STARTED 0x80          // runtime started by a first program entry
#define PCB_STATE_FIRST_ENTRY 0x08      // the first program entry has begun
#define PCB_STATE_DETACHING 0x04        // process detach is ending the runtime
#define PCB_STATE_CODE_SET_SETTLED 0x02 // a first program settled the process code set
#define PCB_STATE_ICON_HIDDEN 0x10      // @ShowIcon is NO: the main window is hidden

// PCB.option_flags (each meaning has its own bit)
#define PCB_OPT_EXIT_INFO_PRESENT 0x40  // exit information is present
#define PCB_OPT_EXIT_INFO_EXCEPTION 0x20 // the exit information names an exception
#define PCB_OPT_CSV_OVERFLOW_NO 0x10    // @ZEV_CSV_OVERFLOW_MESSAGE is NO
#define PCB_OPT_EXCEPTION_MESSAGE 0x08  // @ZEV_ON_EXCEPTION_MESSAGE is YES
#define PCB_OPT_RUN_CODE_SET_SETTLED 0x04
#define PCB_OPT_GWA_REUSE 0x02          // @ZEV_GWA_REUSE is YES
#define PCB_OPT_RCS_CNVERR_CHECK 0x80   // @ZEV_RCS_CNVERR_CHECK is YES
#define PCB_OPT_UNLOAD_LIBRARY 0x01     // @ZEV_UNLOAD_LIBRARY is YES

// PCB.option_letter_flags
#define PCB_LETTER_CHECK 0x40           // a CHECK count was given
#define PCB_LETTER_TRACE 0x80           // a TRACE count was given
#define PCB_LETTER_CHECK_UNLIMITED 0x20 // the settled CHECK count has no limit
#define PCB_LETTER_CHECK_OFF 0x10       // the settled CHECK count is 0: CHECK reports nothing
#define PCB_LETTER_CHECK_SETTLED 0x08   // the first program compiled with CHECK fixed the count
#define PCB_LETTER_TRACE_SETTLED 0x04   // the first program compiled with TRACE fixed the count

// PCB.process_flags
#define PCB_PROC_STOP_RUN_SINGLE 0x01   // STOP RUN has begun in single-thread mode
#define PCB_PROC_CALL_RECORDING 0x02    // a subsystem recording of dynamic CALL is open
#define PCB_PROC_EXIT_PROCEDURE 0x04    // exit procedure and its filter installed
#define PCB_PROC_ERROR_PROCEDURE 0x08   // error procedure installed
#define PCB_PROC_OBJECT_STORAGE 0x10    // object storage set up
#define PCB_PROC_DATABASE_THREADS 0x20  // database thread mode: client loaded
#define PCB_PROC_ABNORMAL_END 0x40      // an abnormal end has begun
#define PCB_PROC_CONVERSION_LIBS 0x80   // code conversion libraries loaded

// PCB.services_used
#define PCB_USED_ISAM_ACCESS 0x4000     // the database ISAM access method's VWA exists
#define PCB_USED_BTRIEVE_ACCESS 0x2000  // the Btrieve access method's VWA exists
#define PCB_USED_OPTIONS 0x0800         // the options are loaded
#define PCB_USED_SYSOUT 0x0400          // the SYSOUT file is open
#define PCB_USED_SYSIN 0x0200           // the process's SYSIN file is open
#define PCB_USED_CONSOLE_CLASS 0x0080   // the console window class is registered
#define PCB_USED_COM 0x0008             // an OLE class used COM: process end leaves it (QTR9TOLE 4)
#define PCB_USED_TRACE_OUTPUT 0x0004    // TRACE is active: messages go to the trace file too
#define PCB_USED_DEBUGGING 0x0002       // a program used the debugging aids (TRACE, COUNT, CHECK)

// PCB.com_flags
#define PCB_COM_OLE_CLASS_READY 0x8000        // *OLE is set up (QTR9OLE0 4 at process end)
#define PCB_COM_OLE_ARRAY_CLASS_READY 0x4000  // *OLE-ARRAY (QTR9OARY 4)
#define PCB_COM_OLE_EXCEPTION_CLASS_READY 0x2000  // *OLE-EXCEPTION (QTR9OEXP 4)
#define PCB_COM_RESERVED_CLASS_READY 0x1000   // the reserved system class *ZUZOVAD (QTR9AESV 4)

// PCB.com_options
#define PCB_COM_OMITTED_EMPTY 0x80
#define PCB_COM_STRING_NULL_TERMINATE 0x40
#define PCB_COM_NULL_READ 0x20
#define PCB_COM_NULL_OMITTED 0x10
#define PCB_COM_STA_INITIALISED 0x08          // the process's thread is in a single-threaded apartment
#define PCB_COM_ENDING 0x04                   // QTR9TOLE is leaving COM at process end

// PCB.services_used_2
#define PCB_USED2_HANDLER_ACCESS 0x2000 // the external handler access method's VWA exists
#define PCB_USED2_PIPE_ACCESS 0x1000    // the named-pipe access method's VWA exists

// PCB.stream_flags
#define PCB_STREAM_SYSIN_DECIDED 0x80   // the first ACCEPT FROM SYSIN chose its target
#define PCB_STREAM_SYSIN_FILE 0x40      // SYSIN is a file (PCB.sysin_name)
#define PCB_STREAM_SYSOUT_DECIDED 0x20
#define PCB_STREAM_SYSOUT_FILE 0x10
#define PCB_STREAM_CONSOLE_ALLOCATED 0x08  // the runtime opened a console for the standard handles

// PCB.run_flags
#define PCB_RUN_YIELD_CONTROL 0x80      // @ZEV_YIELDCONTROL is YES
#define PCB_RUN_WIN_CLOSE_MSG 0x40      // @WinCloseMsg is not OFF
#define PCB_RUN_CONSOLE_STREAMS 0x20    // the console streams were used
#define PCB_RUN_SYSTEM_CONSOLE 0x10     // the run's console is the system console
#define PCB_RUN_COMMAND_LINE 0x08       // command-line services available
#define PCB_RUN_FINALIZER 0x04          // @ZEV_RUN_FINALIZER is YES
#define PCB_RUN_EXIT_FILTER_BY_ABEND 0x02
#define PCB_RUN_SSIN_FILE_THREAD 0x01   // @ZEV_SSIN_FILE is THREAD

// What the core reads of the process blocks of the print and presentation
// layers: each records a routine the core calls with the PCB when it closes
// the process's files at the end of the runtime. The blocks' other fields
// belong to their owners.
typedef int32_t (*ProcessFileEndRoutine)(PCB* pcb);
struct PRESENTATION_AREA_HEAD {         // the presentation driver's process area
  ProcessFileEndRoutine end_routine;    // its first word
};
struct GDI_SHARED_STATE_HEAD {          // the GDI print driver's process state
  uint8_t settings[4];
  void* font_cache;
  void* overlay_library;
  void* overlay_entries[4];
  ProcessFileEndRoutine run_unit_end;
};
struct PRINT_STREAM_BINDING_HEAD {      // the print-stream library binding
  void* module;
  void* entries[8];
  ProcessFileEndRoutine unbind;         // its last word
};
struct SPOOL_PRINT_LIBRARY_HEAD {       // the text print driver's spool print library
  void* module;
  void* entry;
  ProcessFileEndRoutine release;
};

// A record another library keeps for a run unit, whose first word is the
// routine STOP RUN calls with the RCB before the run unit's memory goes.
typedef void (*RunUnitEndRoutine)(RCB* rcb);
struct RUN_UNIT_END_HEAD {
  RunUnitEndRoutine end_routine;
};

struct PCB {
  char eye_catcher[4];                  // 0   "PCB" and a NUL
  uint8_t state_flags;                  // 4   PCB_STATE_*
  uint8_t process_code_set_kind;        // 5   0x20 Unicode, 0x80 the maker's code set, 0 other
  uint8_t option_letter_flags;          // 6   PCB_LETTER_*
  uint8_t option_flags;                 // 7   PCB_OPT_*
  uint8_t process_flags;                // 8   PCB_PROC_*
  uint8_t reserved_9;                   // 9
  uint8_t run_flags;                    // 10  PCB_RUN_*
  uint8_t code_set_check_mode;          // 11  0 full, 1 partial, 2 none
  uint8_t stream_flags;                 // 12  PCB_STREAM_*: where SYSIN and SYSOUT go
  uint8_t reserved_13[2];               // 13
  uint8_t memory_check_mode;            // 15  0 off, 1 message, 2 log file
  uint8_t program_switches;             // 16  the eight program switches (QTR2SWCH), first in the high bit
  uint8_t single_thread;                // 17  1: one RCB for all threads, no process locks
  uint8_t run_code_set;                 // 18  0 ANSI, 1 UTF-16, 2 UTF-8
  uint8_t not_nt_family;                // 19  1 when the OS is not of the NT family
  uint16_t services_used;               // 20  services process end must close
  uint16_t services_used_2;             // 22  more of them
  uint8_t os_version_class;             // 24  1 major 4, 0 major 5, 2 major 6
  uint8_t unicode_byte_order;           // 25
  uint16_t language_number;             // 26
  uint8_t reserved_28[4];               // 28
  uint8_t file_flags;                   // 32  0x80 @ZEV_FILE_USE_MESSAGE YES, 0x40 @ZEV_FILE_DUP_CLOSE
  uint8_t csv_type;                     // 33  1, 2 or 3
  uint16_t dump_message_number;         // 34  @ZEV_DUMP_OUTPUT
  uint32_t last_abend_code;             // 36
  int32_t check_count;                  // 40  CHECK messages to show (-1 for the letter c0)
  uint32_t trace_count;                 // 44  TRACE records
  void* access_method_state;            // 48  the access-method layer's FmClient; null while not registered
  FileWorkArea* open_files;             // 52  chain of the process's file work areas
  void* fix_level_record;               // 56
  int32_t thread_timeout;               // 60  process-lock wait in ms, -1 no limit
  uint32_t tls_index;                   // 64  thread slot holding each thread's RCB
  void* language_library[3];            // 68  runcoretext, embsqltext, runmessages
  uint32_t language_id;                 // 80
  char language_suffix[2];              // 84  one character and a NUL
  uint8_t reserved_86[2];               // 86
  uint32_t process_id;                  // 88
  void* main_module;                    // 92  instance handle of the main module
  uint32_t dlle_word;                   // 96  word handed over by QTR1DLLE
  int32_t trace_filter_handle;          // 100 the TRACE interruption filter's place in the filter chain
  uint8_t reserved_104[4];              // 104
  int32_t lock_object_timeout;          // 108 default wait of lock objects in ms, -1 no limit
  void* self_handle;                    // 112 hold of runcore on itself once started
  void* database_client;                // 116 dolvenraclient
  void* database_client_begin;          // 120
  void* database_client_end;            // 124
  void* memory_check_log;               // 128
  void* error_procedure;                // 132
  void* error_procedure_arguments;      // 136
  void* exception_filter;               // 140
  void* exit_procedure;                 // 144
  void* previous_exception_filter;      // 148
  void* sort_library;                   // 152 written and cleared only by sortstatements
  uint32_t sort_memory_size;            // 156 bytes, from the letters "smsize" n "k"
  char* sysin_name;                     // 160 SYSIN's assignment name when it goes to a file (9 bytes)
  char* sysout_name;                    // 164 SYSOUT's, the same
  void* external_data;                  // 168 the process's EXTERNAL data table
  void* external_files;                 // 172 the process's EXTERNAL file table
  void* dynamic_call_tables;            // 176
  void* process_heap;                   // 180
  void* access_method_messages;         // 184 the access-method layer's AccessMethodMessageArea
  uint8_t reserved_188[4];              // 188
  void* network_database_bridge;        // 192
  void* sysin_file;                     // 196 the process's SYSIN file block
  void* sysout_file;                    // 200 the SYSOUT file block
  void* option_store;                   // 204 the process OPTION_STORE
  void* main_window;                    // 208 MAIN_WINDOW_RECORD
  void* external_log;                   // 212
  void* trace_file_state;               // 216 the process's trace file (runchecks)
  void* database_sessions;              // 220 extfunctions: the DatabaseSessionTable
  void* host_record;                    // 224 filled by no library of this system
  void* database_session;               // 228 the process's current DatabaseSessionContext
  void* loaded_library;                 // 232
  void* syscount_writer;                // 236 the process's COUNT listing file (runchecks)
  void* object_tables;                  // 240
  void* driver_library_244;             // 244
  void* isam_access_area;               // 248 the database ISAM access method's VWA (PCB_USED_ISAM_ACCESS)
  void* conversion_library_table;       // 256
  void* btrieve_access_area;            // 260 the Btrieve access method's VWA (PCB_USED_BTRIEVE_ACCESS)
  GDI_SHARED_STATE_HEAD* gdi_shared_state;  // 268 of the GDI print driver
  void* driver_library_272;             // 272
  uint8_t reserved_276[4];              // 276
  void* embedded_sql;                   // 280
  uint8_t reserved_284[4];              // 284
  void* dynamic_classes;                // 288
  uint8_t reserved_292[4];              // 292
  void* lead_byte_table;                // 296
  void* lock_objects;                   // 300
  void* named_lock_objects;             // 304
  void* rcb_pool;                       // 308
  void* com_server_tables;              // 312
  void* debugging_filter_table;         // 316
  void* program_information;            // 320 PROGRAM_INFORMATION_RECORD
  char* initialization_file;            // 324 full path (UTF-8) of the runtime initialization file
  PRESENTATION_AREA_HEAD* presentation_area;  // 328 the presentation driver's process area
  void* named_data_locks;               // 332
  uint8_t reserved_336[4];              // 336
  PRINT_STREAM_BINDING_HEAD* print_stream_binding;  // 340
  uint8_t reserved_344[4];              // 344
  void* process_end_routines;           // 348
  void* error_procedure_storage;        // 352
  void* driver_library_356;             // 356
  void* handler_access_area;            // 360 the external handler access method's VWA (services_used_2 0x2000)
  void* call_subsystems;                // 364 dynamic CALL subsystem table
  void* driver_library_368;             // 368
  void* pipe_access_area;               // 372 the named-pipe access method's VWA (PCB_USED2_PIPE_ACCESS)
  SPOOL_PRINT_LIBRARY_HEAD* spool_print_library;  // 376 the text print driver's spool library
  char* job_date;                       // 380 @ZEV_JOBDATE as "YYYYMMDD" and a NUL; null without one
  void* loaded_library_384;             // 384
  // COM and the OLE classes (automation).
  uint16_t com_flags;                   // PCB_COM_*
  uint8_t com_options;                  // PCB_COM_* options
  void* com_keepalive;                  // COM_KEEPALIVE_BLOCK of multithread runs, null until first use
  void* typelib_cache;                  // type libraries read by the OLE classes, null until first use
  // Product information: the kind (1 the international product, 2 the
  // Japanese one, whose libraries choose Japanese message texts) and the
  // edition value that the web libraries compare with 64. Set at attach.
  uint16_t product_kind;
  uint8_t product_edition;
  PCB_VECTOR vector;                    // 388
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

// ---------------------------------------------------------------------------
// Compiled programs: global work area, control area, frame block and frame.

// The position a compiled program records as it runs: the number kept
// before the line number (0 when none), then the line number.
struct CURRENT_POSITION_RECORD {
  int32_t before_line;
  int32_t line;
};

// Resume points of a program: small numbers the program registered, which
// its own resume context dispatches on. They are never code addresses.
struct RESUME_TABLE {
  uint32_t flags;                       // RESUME_TABLE_MARKED
  const int32_t* points;                // the resume points, the first one first
  uint32_t count;
  // The program's exception handler record in its frame data (programs
  // with object exceptions), or null.
  void* exception_handlers;
};
#define RESUME_TABLE_MARKED 0x10

// Built by the run-time in the program's frame (format level 64 and up).
struct FRAME_BLOCK {
  uint8_t kind;                         // 0   from the entry information block
  char mark[3];                         // 1   "LIV"
  PROGRAM_CONTROL_AREA* control_area;   // 4
  RESUME_TABLE* resume_table;           // 8
  CBL_FRAME* previous_frame;            // 12
  PROGRAM_CONTROL_AREA* previous_control_area;  // 16
  FRAME_BLOCK* previous_frame_block;    // 20
  void* method_word;                    // 24  of method entries
  void* storage;                        // 28  run-unit memory freed when the program returns
  void* pending_call_request;           // 32  of the dynamic CALL service
  CBL_FRAME* frame;                     // 36  this program's frame
};

// The program control area, at HGCB + 48, the first argument of most run-time
// entries. Built at a program's first entry in a run unit.
struct PROGRAM_CONTROL_AREA {
  uint8_t first_byte;                   // 0
  char mark[3];                         // 1   "LIA"
  uint16_t name_length;                 // 4
  uint16_t class_name_length;           // 6   of a method
  FRAME_BLOCK* frame_block;             // 8
  PCB* pcb;                             // 12
  RCB* rcb;                             // 16  stored by every entry
  uintptr_t load_base;                  // 20
  const uint8_t* collating_table;       // 24  256 collating weights
  const char* program_name;             // 28  not terminated
  uint32_t word_32;                     // 32
  uint8_t attributes;                   // 36
  uint8_t byte_37;                      // 37
  uint8_t flags;                        // 38  0x40 signed zoned SEARCH ALL keys compare digits alone
  uint8_t code_set;                     // 39  PROGRAM_CODE_SET in the low 5 bits
  uint8_t byte_40;                      // 40
  uint8_t standard_level;               // 41  selects the FILE STATUS values
  uint8_t format_level;                 // 42  of the compiled code
  uint8_t method_flags;                 // 43  PCA_METHOD
  uint32_t frame_size;                  // 44  stack frame below the frame pointer
  void* data_base;                      // 48
  void* file_descriptor_base;           // 52
  void* word_56;                        // 56
  void* word_60;                        // 60
  const char* class_name;               // 64  of a method
  void* word_68;                        // 68
  uint32_t name_hash;                   // 72
  uint32_t word_76;                     // 76
  void* ccb_part;                       // 80
  uint32_t word_84;                     // 84
  uint8_t national_flags;               // 88  0x20 the opposite UTF-16 byte order
  uint8_t byte_89;                      // 89
  uint16_t word_90;                     // 90
  uint8_t byte_92;                      // 92
  uint8_t reserved_93[3];               // 93
  // Where the compiled program keeps its current position (format level 69
  // and up; null when it keeps none): messages name its line.
  const CURRENT_POSITION_RECORD* current_position;
  // Programs of format levels below 64 keep their frame block inside their
  // control area (their compiler laid it out there).
  FRAME_BLOCK legacy_frame_block;
  // Programs compiled with a debugging aid: their debugging information
  // block (a DBUG block, see runtime/checks/runchecks.h; null without one)
  // and which aids they were compiled with.
  const void* debug_block;
  uint8_t debugging_aids;               // PCA_AID_*
  // The bases of the program's parameter descriptions (the CALL and INVOKE
  // conformance check): names, and two group bases of which
  // PCA_SECOND_GROUP_BASE in `parameter_base_flags` selects the second.
  uint8_t parameter_base_flags;
  const uint8_t* parameter_name_base;
  const uint8_t* parameter_group_bases[2];
};
#define PCA_SECOND_GROUP_BASE 0x01
// PROGRAM_CONTROL_AREA.debugging_aids
#define PCA_AID_COUNT 0x01
#define PCA_AID_CHECK 0x20
#define PCA_AID_TRACE 0x80

#define PCA_METHOD 0x80
// PROGRAM_CONTROL_AREA.national_flags
#define PCA_NATIONAL_BIG_ENDIAN 0x20     // national data are UTF-16 big-endian
#define PCA_NATIONAL_SPACE_NARROW 0x80   // the national space is U+0020

// The frame of a compiled program in progress. On the original this is the
// machine stack frame (marked "CBL " below the frame pointer); here it is an
// explicit record at the start of the program's own frame data, and the
// program's other frame data (frame block, resume table) follow it at the
// offsets its entry information block gives. The program records where its
// call returns (exit_context) and where it resumes (resume_context); the
// run-time leaves and resumes programs by jumping there, never to an address
// taken from data.
struct CBL_FRAME {
  char mark[4];                         // "CBL ", set by the program's prologue
  PROGRAM_CONTROL_AREA* control_area;   // set by the program's prologue
  CBL_FRAME* caller;                    // the frame this program was entered from (set at entry)
  jmp_buf exit_context;                 // QTR0EXIT returns the program's call from here
  jmp_buf resume_context;               // QTR0RWND continues here with the resume point
  uint64_t result;                      // the value the program's call returns
  uint32_t removed_argument_bytes;      // argument bytes removed on that return
  uintptr_t return_address;             // where the program last called the run-time
  uintptr_t main_parameter;             // a main program's command-line parameter: non-zero from the prologue
                                        // when the program takes it (1: its length high byte first); the
                                        // first entry of the run unit puts the parameter record here
};

// The global work area of a program, factory or method ("HGCB"); the layout
// after the control area is the compiler's.
struct HGCB {
  char eye_catcher[4];                  // 0   "HGCB", stamped by the prologue
  uint8_t entry_mode;                   // 4   mode of the next entry call (first-entry mode, then 4)
  uint8_t active;                       // 5   0x80 while the program runs
  uint8_t compiler_6[42];               // 6
  PROGRAM_CONTROL_AREA control_area;    // 48
};

// Compiled read-only description of a program, emitted by the compiler.
// Offsets are from the block's start (names follow the block).
struct ENTRY_INFORMATION_BLOCK {
  uint32_t name_length;                 // 0   low 16 bits: the name length
  uint32_t name_offset;                 // 4   of the program name (not terminated)
  uint8_t control_area_first_byte;      // 8
  uint8_t frame_block_kind;             // 9
  uint16_t word_10;                     // 10  -> control area 90
  uint32_t control_area_offset;         // 12  in the work area (or the frame)
  uint32_t resume_table_offset;         // 16  in the frame (attribute 0x02) or the work area
  uintptr_t load_base;                  // 20  -> control area 20
  const uint8_t* collating_table;       // 24  -> control area 24
  uint32_t word_28;                     // 28  -> control area 32
  int32_t frame_block_offset;           // 32  from the frame base
  uint32_t class_name_length;           // 36
  uint32_t class_name_offset;           // 40
  uint8_t attributes;                   // 44  ENTRY_*
  uint8_t byte_45;                      // 45  -> control area 37
  uint8_t flags;                        // 46  0x80 no code-set checks
  uint8_t reserved_47;                  // 47
  uint8_t code_set;                     // 48  PROGRAM_CODE_SET in the low 5 bits
  uint8_t byte_49;                      // 49  -> control area 40
  uint8_t standard_level;               // 50  -> control area 41
  uint8_t format_level;                 // 51
  uint8_t national;                     // 52  0x20 the opposite UTF-16 byte order
  uint8_t byte_53;                      // 53  -> control area 92
  uint8_t byte_54;                      // 54  0x80 sets control area 43 bit 0x40 (level 70 on)
  uint8_t reserved_55;                  // 55
  uint32_t frame_size;                  // 56
  uint8_t parameter_flags;              // 60  0x01 the program takes the command-line parameter
  uint8_t method_flags;                 // 61  0x80 a method block
  uint8_t byte_62;                      // 62  -> control area 89
  uint8_t reserved_63[5];               // 63
  uint32_t name_hash;                   // 68  precomputed (format level 70 on)
  uint32_t ccb_offset;                  // 72  for control area 80
  uint32_t finalize_objects;            // 76  non-zero: the work area holds objects to finalize
};

#define ENTRY_RESUME_IN_FRAME 0x02
#define ENTRY_MAIN_WINDOW_10 0x10
#define ENTRY_MAIN_WINDOW_20 0x20
#define ENTRY_MULTITHREAD 0x40
#define ENTRY_NO_CODE_SET_CHECK 0x80

// Program code sets (low 5 bits of the code-set byte).
#define CODE_SET_UNICODE 2
#define CODE_SET_MAKER 8                // the maker's code set YMK, kana form
#define CODE_SET_MAKER_LATIN 24         // the maker's code set YMK, Latin form
#define CODE_SET_ANSI 12                // ANSI-type programs and classes

// Class and method descriptions of compiled classes.
struct CLASS_INFORMATION_BLOCK {
  uint32_t name_length;                 // 0
  uint32_t name_offset;                 // 4
  uint8_t control_area_first_byte;      // 8
  uint8_t reserved_9[3];                // 9
  uintptr_t load_base;                  // 12  -> control area 20
  const uint8_t* collating_table;       // 16  -> control area 24
  uint32_t word_20;                     // 20  -> control area 32
  uint8_t reserved_24[4];               // 24
  uint8_t attributes;                   // 28  0x40 compiled for multithreading
  uint8_t byte_29;                      // 29
  uint8_t flags;                        // 30  0x80 no code-set checks
  uint8_t reserved_31;                  // 31
  uint8_t code_set;                     // 32
  uint8_t byte_33;                      // 33
  uint8_t standard_level;               // 34
  uint8_t format_level;                 // 35
  uint8_t national;                     // 36
  uint8_t reserved_37;                  // 37
  uint8_t byte_38;                      // 38  0x80 sets control area 43 bit 0x40
  uint8_t reserved_39[2];               // 39
  uint8_t method_flags;                 // 41  -> control area 43
  uint8_t byte_42;                      // 42  -> control area 89
  uint8_t reserved_43;                  // 43
  uint32_t name_hash;                   // 44
};

struct METHOD_INFORMATION_BLOCK {
  uint32_t name_length;                 // 0
  uint32_t name_offset;                 // 4
  uint8_t frame_block_kind;             // 8
  uint8_t reserved_9;                   // 9
  uint16_t word_10;                     // 10  -> control area 90
  int32_t class_block_offset;           // 12  from this block to its class's block
  uint32_t control_area_offset;         // 16  from the object's data
  int32_t frame_block_offset;           // 20  from the frame base
  int32_t resume_table_offset;          // 24  from the frame base
  uint32_t frame_size;                  // 28  -> control area 44
  uint32_t name_hash;                   // 32
};

// The record a compiled method prologue passes with its entry.
struct METHOD_OBJECT_RECORD {
  void* words[5];
};


// Memory requests of QTR1MEMO and QTR1TMEM (the second argument).
#define MEM_ALLOCATE 0x80000000u
#define MEM_ZERO_FILL 0x2000u
#define MEM_NULL_ON_EXHAUSTION 0x4000u
#define MEM_RELEASED_BY_RELEASE_ALL 0x8000u
#define MEM_ALLOCATE_ZEROED 0x8000A000u
#define MEM_CHECK 0x40000000u
#define MEM_CHECK_AT_EXIT 0x00800000u
#define MEM_FREE 128u
#define MEM_RELEASE_ALL 0u

// The header in front of every block of QTR1MEMO and QTR1TMEM; the caller's
// storage follows it.
struct alignas(16) MEMORY_BLOCK_HEADER {
  char mark[4];                         // "MEMO" or "TMEM"; "F" in the first byte once freed
  uint32_t zero;
  uint32_t total_size;                  // header included; the storage rounded up to 8
  uint32_t reserved;
  MEMORY_BLOCK_HEADER* next;            // toward older blocks
  void* previous;                       // the newer block, or the heap's root for the newest
  uint8_t kind;                         // 70 freed by a release-all, 78 kept until the heap goes
  uint8_t reserved_2[7];
};

// QTR1MMCK heap kinds and events.
#define MMCK_PROCESS_HEAP 1
#define MMCK_RUN_UNIT_HEAP 2
#define MMCK_CLOSE_LOG 4
#define MMCK_START 1
#define MMCK_END 2
#define MMCK_ALLOC 3
#define MMCK_FREE 4
#define MMCK_TERMINATE 5

// What message 71 hands to the fault hook with a memory-check report.
struct MEMORY_CHECK_RECORD {
  int32_t heap_kind;
  int32_t event;
  const void* broken;
  const void* neighbour;
  uint32_t reserved[6];
};

// Process locks taken through QTR1SSYC (the numbers are process-wide).
enum PROCESS_LOCK_NUMBER {
  LOCK_OBJECT_TABLE = 0,
  LOCK_NAMED_LOCK_TABLE = 1,
  LOCK_EXTERNAL_FILES = 2,
  LOCK_EXTERNAL_DATA = 3,
  LOCK_OPEN_FILE_LIST = 4,
  LOCK_DRIVER_LOADING = 5,
  LOCK_DRIVER_LOADING_2 = 6,
  LOCK_RCB_POOL = 7,
  LOCK_FIRST_ENTRY = 8,
  LOCK_ACCEPT_CONSOLE = 9,
  LOCK_PROCESS_HEAP = 10,
  LOCK_DISPLAY_CONSOLE = 11,
  LOCK_DISPLAY_SYSOUT = 12,
  LOCK_MESSAGE_FILE = 13,
  LOCK_ACCESS_METHOD = 14,
  LOCK_DYNAMIC_CALL = 16,
  LOCK_DYNAMIC_CLASSES = 17,
  LOCK_DEBUGGING_AIDS = 18,
  LOCK_SQL_LIBRARY = 19,
  LOCK_OBJECT_CREATION = 20,
  LOCK_OBJECT_STORAGE = 21,
  LOCK_SORT_MERGE = 22,
  LOCK_CONSOLE_CLASS = 23,
  LOCK_COM_INITIALISATION = 25,
  LOCK_PRESENTATION_DRIVER = 30,
  LOCK_SYSOUT_ASSIGNMENT = 31,
  LOCK_SYSIN_ASSIGNMENT = 32,
  LOCK_CONSOLE_HANDLES = 33,
  LOCK_PRINT_FILES = 34,
  LOCK_NAMED_DATA_LOCKS = 35,
  LOCK_EXTENDED_LOCK_OBJECTS = 37,
  LOCK_MEMORY_CHECK_LOG = 41,
  LOCK_FIRST_PROGRAM_CODE_SET = 42,
  LOCK_OPTIONS = 43,
  LOCK_DRIVER_LIBRARIES = 49,
  LOCK_DRIVER_LIBRARIES_2 = 50,
  LOCK_SYSTEM_CONSOLE_MESSAGES = 51,
  LOCK_NETWORK_DATABASE = 52,
  LOCK_ACCEPT_SYSIN = 53,
  LOCK_EXTERNAL_LOG = 54,
};
#define PROCESS_LOCK_COUNT 64

// QTR1SSYC codes.
#define SSYC_CREATE 0
#define SSYC_LOCK 1
#define SSYC_UNLOCK 2
#define SSYC_TRY_LOCK 3
#define SSYC_CLOSE 4
#define SSYC_TRY_UNLOCK 5

// QTR1GRCB codes.
#define GRCB_GET 0
#define GRCB_FREE 4
#define GRCB_QUERY 8
#define GRCB_END_EXTERNAL_LOGS 12
#define GRCB_DESTROY_POOL 16

// The request of dynamic CALL and CANCEL (QTR1DYNA), built by compiled code.
struct DYNAMIC_CALL_REQUEST {
  const char* name;                     // 0   the name as the program holds it (space padded)
  uint32_t length;                      // 4   of that field (codes 24 and 32: low 16 bits)
  uint8_t input_flags;                  // 8   CALL_EXCEPTION_PHRASE, CALL_NATIONAL_NAME
  uint8_t output_flags;                 // 9   CALL_FAILED
  uint16_t reserved;                    // 10
  void* result;                         // 12  the entry address (code 16: the subsystem handle)
};
#define CALL_EXCEPTION_PHRASE 0x80      // failures are returned, not ended
#define CALL_NATIONAL_NAME 0x20         // the name is a national or double-byte item
#define CALL_FAILED 0x80

// The requests of the dynamic loading of classes (QTR1DYNC); names are not
// terminated (UTF-8 from a Unicode program, ANSI otherwise).
struct CLASS_LOOKUP_REQUEST {           // code 0: a class's factory entry
  uint32_t name_length;                 // 0
  const char* name;                     // 4
  void** result;                        // 8   receives the `_<CLASS>_FACTORY` entry
};
struct METHOD_LOOKUP_REQUEST {          // code 16: a separately compiled method
  uint32_t class_name_length;           // 0
  const char* class_name;               // 4
  uint32_t method_name_length;          // 8
  const char* method_name;              // 12
  void* entry;                          // 16  result: the method's entry
  uint32_t argument_bytes;              // 20  decorates the entry's name ("@n")
  uint8_t result;                       // 24  set to 0
};
struct HOST_CLASS_REQUEST {             // code 20: a class for a host; failures are returned
  uint32_t name_length;                 // 0
  const char* name;                     // 4
  void* factory;                        // 8   result: the factory entry, null on failure
  uint32_t* error;                      // 12  receives 0 or the system error code
};
#define DYNC_CLASS 0
#define DYNC_PROCESS_END 4
#define DYNC_METHOD 16
#define DYNC_HOST_CLASS 20
RUNCORE_API intptr_t QTR1DYNC(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);

// The run unit's host-library block (RCB.loaded_libraries): set by the
// library that hosts the run unit; STOP RUN frees the libraries and the
// name storage, and dynamic CALL code 32 loads the library named here.
struct HOST_LIBRARY_BLOCK {
  void* handles[2];
  void* name_storage;
  char library_name[260];               // 20  ANSI, NUL-terminated
};

// CBL_GET_EXIT_INFO's record: why the run ended, for an exit or error
// procedure.
struct EXIT_INFORMATION_RECORD {
  int32_t kind;                         // 0 none, 1 a message's text, 2 a fault's name
  int32_t length;                       // of the text
  char text[512];
};

// CBL_GET_CALLER_INFO's records: a program name, and the buffer for its
// caller's name.
struct CALLER_NAME_RECORD {
  int32_t length;
  char name[1];                         // `length` bytes
};
struct CALLER_INFO_RECORD {
  int32_t size;                         // in: the buffer's size; out: the caller's name length
  char buffer[1];                       // `size` bytes
};

// CBL_SUBSYSTEM's record: the subsystem handle, then the program's name.
struct SUBSYSTEM_RECORD {
  void* handle;                         // function 0: out; function 1: in
  uint32_t name_length;                 // function 0
  char name[1];                         // function 0: `name_length` bytes
};

// CBL_SETJMP's jump buffer, in the caller's storage: where CBL_SETJMP was
// called from, to continue there. The callee-saved registers of x86-64.
struct CBL_JUMP_BUFFER {
  uintptr_t frame_pointer;              // rbp
  uintptr_t saved_registers[5];         // rbx, r12, r13, r14, r15
  uintptr_t stack_pointer;              // on entry to CBL_SETJMP (at the return address)
  uintptr_t return_address;
};

// The record QTRCINTC and QTRCINTE take to name the runtime initialization
// file: a word that is not read, and the file's name.
struct INIT_FILE_RECORD {
  uint32_t word;
  const char* name;
};

// The request of the language service QTR0LCSG.
struct LANGUAGE_REQUEST {
  uint16_t string_id;                   // function 20: the string to load
  uint16_t value;                       // functions 8 and 28: receives the number
  char* buffer;                         // function 20: the string; function 12: the help file name
  uint16_t size;                        // function 20: in the buffer size, out the length; 12: out
  uint16_t library;                     // function 20: 1 runcoretext, 2 embsqltext, 3 runmessages;
                                        // function 12: 1 the runtime's help, 2 embedded SQL's
};

// QTRBWINS: the WinMain-style arguments of the process.
struct WINMAIN_ARGUMENTS {
  void* instance;
  uint32_t zero_1;
  const char* command_tail;
  uint32_t zero_2;
};

// Fix-level records (QTR1UFIX): byte-exact, in the library's read-only data.
struct FIX_LEVEL_RECORD {
  char component[8];                    // the entry name without its family prefix, NUL-padded
  char level_date[8];                   // YYMMDD, NUL-padded
  uint32_t value;                       // 1
};
static_assert(sizeof(FIX_LEVEL_RECORD) == 20, "fix-level records are 20 bytes");

// A run unit's handles on the external log (RCB.external_log): -1 when a
// log is not open; the MESS state word is 0 while the MESS log is open.
struct EXTERNAL_LOG_HANDLES {
  int32_t syserr;
  int32_t sysout;
  int32_t console;
  int32_t mess;
  int32_t mess_state;
};

// The request the message service hands to the event log (QTR1MSEV).
struct EVENT_REQUEST {
  const char16_t* number_text;          // "%04d"
  const char16_t* message_text;         // without time; its tenth character is the severity
  const char16_t* server;               // or null for this computer
  uint16_t string_count;                // the caller's inserts plus 2
  const char16_t* const* strings;       // the message's insert list
  uint32_t error;                       // out: system error of the failing step
  uint32_t data_size;
  const void* data;
};

// The record of a TRACE line (QTR1SSTR function 20): the line kind, the
// text's encoding, its length and address, and the system error a failing
// trace file request stores.
struct TRACE_TEXT_RECORD {
  uint8_t kind_1;                       // 2
  uint8_t kind_2;                       // 2
  uint16_t byte_length;
  const char16_t* text;
  uint32_t system_error;
};

// A record a host may hang at PCB.host_record; no library of this system
// fills it, and readers treat a null pointer as no record.
struct HOST_RECORD {
  uint8_t flags;                        // 0   0x40 removes Close from the console window's menu
  uint8_t reserved_1[3];                // 1
  uint32_t word_4;                      // 4
  uint32_t word_8;                      // 8
  void (*abnormal_end_routine)();       // 12  called first by an abnormal end
  const char* initialization_file;      // 16  a runtime initialization file chosen by the host
  uint32_t initialization_file_length;  // 20
  const char* program_name;             // 24
  uint32_t program_name_length;         // 28
};

// Functions of the runtime option service (QTR1AENV; QTR1AENW answers 12,
// 24 and 76).
#define OPTION_SET_ENVIRONMENT 12
#define OPTION_GET 24
#define OPTION_END 28
#define OPTION_COMMAND_LINE_RECORDS 36
#define OPTION_LOAD 40
#define OPTION_DELETE 44
#define OPTION_WRITE_SECTION 48
#define OPTION_LOOKUP 60
#define OPTION_SET 70
#define OPTION_NAME_INITIALIZATION_FILE 74
#define OPTION_ADD_CLASS 76
#define OPTION_NOTHING 80
#define OPTION_SET_RUN_UNIT 84
#define OPTION_RELEASE_RUN_UNIT 94

// Get modes (function 24) and table numbers (functions 44, 60, 70).
#define OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT 0
#define OPTION_MODE_ENVIRONMENT 10
#define OPTION_MODE_RUN_UNIT_LENGTH 92
#define OPTION_TABLE_SECTION 0
#define OPTION_TABLE_ENTRIES 1
#define OPTION_TABLE_GLOBAL 2
#define OPTION_TABLE_CLASSES 3
#define OPTION_TABLE_METHODS 4
#define OPTION_TABLE_RUN_UNIT 5

// Extra argument bits.
#define OPTION_EXTRA_FOLD_KEY 0x01      // compare (and store) the key with a-z as A-Z
#define OPTION_EXTRA_KEEP_QUOTES 0x80   // keep enclosing double quotes of an environment value

// Profile-string flags.
#define PROFILE_KEY_ANY_CASE 0x01
#define PROFILE_SECTION_ANY_CASE 0x02
#define PROFILE_FILE_WIDE 0x04

// The ANSI code page's lead bytes (PCB.lead_byte_table): a count, then the
// pairs {first lead byte, last lead byte}.
struct LEAD_BYTE_TABLE {
  uint32_t count;
  uint8_t ranges[6][2];
};
static_assert(sizeof(LEAD_BYTE_TABLE) == 16, "count and up to six pairs");

// The code-set conversion libraries of programs of the maker's code set
// (PCB.conversion_library_table): charsetbase, charsetlib, charinfolib, then
// their 13 entries in the order the process start resolves them.
struct CONVERSION_LIBRARY_TABLE {
  void* libraries[3];
  void* entries[13];
};

// charsetlib's text conversions between ANSI and the maker's code set YMK
// (Je: to YMK, Ej: back), by their place in CONVERSION_LIBRARY_TABLE.entries.
// Open takes (1, 0) for programs of code set 8, (0, 0) for code set 24;
// each returns 0 for success.
#define CONVERSION_TO_YMK_OPEN 6
#define CONVERSION_FROM_YMK_OPEN 7
#define CONVERSION_TO_YMK_CLOSE 8
#define CONVERSION_FROM_YMK_CLOSE 9
#define CONVERSION_TO_YMK 10
#define CONVERSION_FROM_YMK 11
// charsetbase's single-character conversion to YMK, (character, 1,
// substitute) -> the converted character.
#define CONVERSION_TO_YMK_CHARACTER 4
// and its single-character conversion from YMK, with the same arguments.
#define CONVERSION_FROM_YMK_CHARACTER 5
typedef int32_t (*YmkCharacterRoutine)(int32_t character, int32_t kind, int32_t substitute);
typedef int32_t (*YmkOpenRoutine)(int32_t kind, int32_t reserved);
typedef int32_t (*YmkConvertRoutine)(const char* source, int32_t length, char* target, int32_t size,
                                     int32_t* produced);
typedef int32_t (*YmkCloseRoutine)(void);

// The main window's record (PCB.main_window), shared with the option
// service and the setup window.
struct MAIN_WINDOW_RECORD {
  uint32_t zero_0;                      // 0
  uint32_t zero_4;                      // 4
  char* command_tail;                   // 8   the command line after the program name (UTF-8, 3,072 bytes)
  uint32_t show_command;                // 12  10
  void* window;                         // 16  the main window, null while there is none
  uint8_t reserved_20[4];               // 20
  void* icon_library;                   // 24  the library @IconDLL names, when loaded
  uint8_t reserved_28[512];             // 28
  char program_name[512];               // 540 UTF-8, NUL-terminated
  char class_name[512];                 // 1052 UTF-8, emptied when the registration failed
  void* setup_window;                   // 1564 while the setup window exists
  uint8_t reserved_1568[116];           // 1568
};

// The program information record (PCB.program_information): the setup
// window's title at its start, then the run's main program.
struct PROGRAM_INFORMATION_RECORD {
  char16_t title[512];
  char program_name[512];               // UTF-8, NUL-terminated
  uint8_t section_flag;                 // @ZEV_CBRFILE_SECTION is USE (set by the initialization file)
  uint8_t entry_names_any_case;         // @ZEV_PGMENTRYINF_CASE is EQUIVALENCE (the same)
  uint8_t reserved_1026[6];
  const char* section_name;             // the program's section (program_name), null without a readable file
  void* setup_window;                   // the setup window's state while it exists
  uint8_t reserved[17476];
};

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
