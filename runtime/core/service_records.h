// The requests and records the core's services exchange with compiled code,
// hosts and other libraries: dynamic CALL and class loading, exit and caller
// information, subsystems, long jumps, the language service, fix levels,
// the logs and the host record.
#pragma once

#include <stdint.h>

#include "runtime/core/routine_vector.h"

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
  char16_t severity;                    // the message's severity letter; 0: the text's tenth character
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
