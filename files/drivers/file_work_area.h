// The common header of every file driver's per-file work area (FWA). A
// driver lays its own part out behind it; the access-method layer chains the
// work areas of a run unit (RCB.open_files) and of the process
// (PCB.open_files) through the first two words; the run-time core reads the
// rest to close or report the files a program, a run unit or the process
// left open.
//
// Field order and the width of every non-pointer field are the system's;
// pointers are native. Offsets in comments are those of the 32-bit record.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct FileWorkArea;

// The driver's close routine for a file left open: (RCB, work area, 4) when
// the core closes a program's or a run unit's files, (PCB, work area, 8) at
// the end of the runtime. It unlinks and frees the work area when the close
// succeeds.
typedef int32_t (*FileCloseRoutine)(void* owner, FileWorkArea* area, int32_t code);

struct FileWorkArea {
  FileWorkArea* next;                   // 0   next work area of the chain
  FileWorkArea** back_link;             // 4   the word that points to this one
  char eye_catcher[4];                  // 8   "VIXD", "VREL", "VSEQ", "PTXT", "PGDI", "XSPS"
  uint8_t reserved_12[4];               // 12
  uint16_t program_name_length;         // 16
  uint8_t reserved_18[6];               // 18
  const char* program_name;             // 20  the control area's program name (a method's name)
  uint16_t file_name_length;            // 24
  uint8_t reserved_26[6];               // 26
  const char* file_name;                // 28  in the program's code set; length 0 for name kind 2
  uint8_t keep_flags;                   // 32  FWA_KEEP_OPEN
  uint8_t status_level;                 // 33  the control area's FILE STATUS level
  uint8_t open_mode;                    // 34  1 INPUT, 2 I-O, 3 OUTPUT, 4 EXTEND
  uint8_t reserved_35[5];               // 35
  FileCloseRoutine close_routine;       // 36
  uint8_t state_flags;                  // 40  FWA_BUSY ... FWA_REPORTED_LEFT_OPEN
  char last_operation;                  // 41  'O', 'C', 'R', 'W', 'U', 'D', 'S'; 0 while a request runs
  uint16_t size;                        // 42  of the whole work area
  uint8_t reserved_44[16];              // 44
  uint16_t end_message;                 // 60  302 when a close at the end failed
  char end_letters[2];                  // 62  'U', 'C'
  uint8_t name_kind;                    // 64  the description's file-name kind
  uint8_t second_name_flag;             // 65  1: a class and method program
  uint8_t option_flags;                 // 66  0x10, 0x20, 0x40 or 0x80 from the control block's option byte
  uint8_t code_set;                     // 67  the control area's code-set byte
  uint16_t second_name_length;          // 68
  uint8_t reserved_70[2];               // 70
  const char* second_name;              // 72  the control area's second name (a method's class)
  uint8_t reserved_76[2];               // 76
  uint8_t national_flags;               // 78  the control area's byte 88
  uint8_t format_level;                 // 79  the control area's byte 42
  uint16_t position_flags;              // 80  0x8000 position established, 0x0800 OPTIONAL file absent
  char previous_operation;              // 82
  uint8_t reserved_83;                  // 83
};
static_assert(offsetof(FileWorkArea, eye_catcher) == 2 * sizeof(void*), "the links come first");
static_assert(offsetof(FileWorkArea, close_routine) % alignof(void*) == 0, "no hidden padding");
static_assert(offsetof(FileWorkArea, state_flags) == offsetof(FileWorkArea, close_routine) + sizeof(void*),
              "the state follows the close routine");
static_assert(offsetof(FileWorkArea, end_message) == offsetof(FileWorkArea, state_flags) + 20,
              "the end message keeps its place behind the state");
static_assert(offsetof(FileWorkArea, second_name) % alignof(void*) == 0, "no hidden padding");
static_assert(sizeof(FileWorkArea) == 15 * sizeof(void*), "the header's native size");

// A chain of work areas (a run unit's or the process's): an area goes in at
// the head, and comes out wherever it is.
inline void fwa_link_at_head(FileWorkArea** head, FileWorkArea* area) {
  area->next = *head;
  area->back_link = head;
  if (*head != nullptr) (*head)->back_link = &area->next;
  *head = area;
}
inline void fwa_unlink(FileWorkArea* area) {
  *area->back_link = area->next;
  if (area->next != nullptr) area->next->back_link = area->back_link;
}

// FileWorkArea.keep_flags
#define FWA_KEEP_OPEN 0x80              // stays open when one program's files are closed

// FileWorkArea.state_flags (0x10 and 0x08 belong to the core)
#define FWA_BUSY 0x80                   // an OPEN or CLOSE is in progress, or a CLOSE failed
#define FWA_NO_SPACE 0x40
#define FWA_AT_END 0x20
#define FWA_CLOSED 0x10                 // not to be closed by the core
#define FWA_REPORTED_LEFT_OPEN 0x08     // the core reported the file as left open

// Close codes of FileCloseRoutine.
#define FWA_CLOSE_RUN_UNIT 4
#define FWA_CLOSE_PROCESS 8

// A compiled program's file table: a count, then that many offsets from the
// table's base to the files' control blocks.
struct PROGRAM_FILE_TABLE {
  uint32_t count;
  uint32_t offsets[1];                  // `count` of them
};

// The tables QTR5FCLO closes: a count, then that many pairs of a base (the
// program's or object's data) and the file table that refers to it.
struct FILE_TABLE_PAIR {
  char* base;
  const PROGRAM_FILE_TABLE* table;
};
struct FILE_TABLE_LIST {
  uint32_t count;
  FILE_TABLE_PAIR pairs[1];             // `count` of them
};
