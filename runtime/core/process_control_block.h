// The process control block (PCB): one per process, with its flag bits and
// the heads of other libraries' process blocks the core reads at its end.
#pragma once

#include <stdint.h>

#include "runtime/core/routine_vector.h"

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
