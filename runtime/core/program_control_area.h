// Compiled programs as the run-time sees them: the global work area, the
// program control area, the frame block and frame, and the entry, class
// and method information blocks the compiler emits.
#pragma once

#include <setjmp.h>
#include <stdint.h>

#include "runtime/core/routine_vector.h"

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
  uint8_t print_options;                // 40  PCA_PRINT_CONTROL_CHARACTERS; the compiler's, copied from the entry
                                        //      or class information block
  uint8_t standard_level;               // 41  selects the FILE STATUS values
  uint8_t format_level;                 // 42  of the compiled code
  uint8_t method_flags;                 // 43  PCA_METHOD, PCA_UTF16_SQL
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
  uint8_t host_print_options;           // 92  PCA_HOST_PRINT; the compiler's, copied from the entry information
                                        //      block (zero in methods)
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

// PROGRAM_CONTROL_AREA.method_flags
#define PCA_METHOD 0x80                 // a method: its name is shown with its class's
#define PCA_UTF16_SQL 0x40              // the program calls the UTF-16 forms of the SQL interface (format
                                        // level 70 on, from the information block's sql_interface)
// PROGRAM_CONTROL_AREA.print_options
#define PCA_PRINT_CONTROL_CHARACTERS 0x01  // ADVANCING is written as control characters in the records:
                                          // EXTERNAL files check it (CTLCHR), host print streams refuse it
// PROGRAM_CONTROL_AREA.host_print_options
#define PCA_HOST_PRINT 0x80             // compiled for host printing: host print streams are admitted, and a
                                        // file-identifier without ",," takes @ZEV_PrintInfoFile's information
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
  uint8_t print_options;                // 49  -> control area print_options
  uint8_t standard_level;               // 50  -> control area 41
  uint8_t format_level;                 // 51
  uint8_t national;                     // 52  0x20 the opposite UTF-16 byte order
  uint8_t host_print_options;           // 53  -> control area host_print_options
  uint8_t sql_interface;                // 54  ENTRY_UTF16_SQL sets PCA_UTF16_SQL (format level 70 on)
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
// ENTRY_INFORMATION_BLOCK.sql_interface and CLASS_INFORMATION_BLOCK.sql_interface
#define ENTRY_UTF16_SQL 0x80            // the program or class calls the UTF-16 forms of the SQL interface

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
  uint8_t print_options;                // 33  -> control area print_options
  uint8_t standard_level;               // 34
  uint8_t format_level;                 // 35
  uint8_t national;                     // 36
  uint8_t reserved_37;                  // 37
  uint8_t sql_interface;                // 38  ENTRY_UTF16_SQL sets PCA_UTF16_SQL (format level 70 on)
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
