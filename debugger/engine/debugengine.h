// The debugger engine's records: the session block behind every DBQ_ handle,
// the error record handed to the front end, counted texts, name records,
// target locations and load-module records.
//
// Everything runs on the thread that calls a DBQ_ entry; one library-wide
// pointer names the current session (current_session()), and no record here
// has a lock. Records that hold pointers keep their documented field order
// with native pointers; the remote layer packs them for the wire.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace debugengine {

// ---- the front end's procedures, handed over at session start ----

// Memory handed to the front end (pool 5); null when it has none.
using alloc_procedure = void* (*)(uint32_t size);
// A numbered message; for 9999 `value` is the internal error code, for
// others the address of a zero-terminated text.
using message_procedure = void (*)(uint16_t number, uintptr_t value);
// One byte of the program's single-byte code converted for code set
// `code_set`, or `invalid` (255) when it has no conversion.
using single_byte_procedure = uint8_t (*)(uint8_t byte, uint16_t code_set, uint8_t invalid);
// A double-byte character (its two bytes in memory order, loaded as one
// 16-bit value) converted, or 0 when the two bytes are not a valid one.
using double_byte_procedure = uint16_t (*)(uint16_t stored);
// The double-byte character an escape notation (always 7 bytes) at `at`
// stands for, or `none` (0xFFFF) when there is none there.
using escape_procedure = uint16_t (*)(const uint8_t* at, uint32_t remaining, uint16_t none);
// Asks the user where to look for debug information file `file_name`:
// `directory` holds the directory tried last (zero-terminated, `capacity`
// bytes in all) and receives the directory to try next. -1 in the low 16
// bits: the user cancelled.
using prompt_procedure = int32_t (*)(char* directory, uint32_t capacity, const char* file_name);

// The four entries of the optional trace library. LogFile(op): 0 asks
// whether logging is wanted, 1 opens a block of trace lines, 2 closes it.
// Logging(call code, direction 0 in / 1 out, 0, value kind, value, label):
// the value is an address or the value itself as its kind says.
// CheckTime(call code, value) marks the start of timed work; code -2 the
// end of a target-layer call.
using trace_logfile_procedure = int32_t (*)(int32_t op);
using trace_logging_procedure = void (*)(int32_t code, int32_t direction, int32_t zero, uint16_t kind,
                                         uintptr_t value, const char* label);
using trace_cleartime_procedure = int32_t (*)();
using trace_checktime_procedure = void (*)(int32_t code, uintptr_t value);

struct conversion_procedures {
  single_byte_procedure single_byte;
  double_byte_procedure double_byte;
  escape_procedure escape;
};

// ---- records ----

// Counted text: a 16-bit length, then that many bytes, no terminator;
// allocated as length + 2 bytes. The bytes follow the length word.
struct counted_text {
  uint16_t length;
};
inline char* text_bytes(counted_text* text) { return reinterpret_cast<char*>(text) + sizeof(uint16_t); }
inline const char* text_bytes(const counted_text* text) {
  return reinterpret_cast<const char*>(text) + sizeof(uint16_t);
}

// Name record: a 16-bit length, a flag byte (its producer's), then the text;
// allocated as length + 3 bytes.
#pragma pack(push, 1)
struct name_record {
  uint16_t length;
  uint8_t flag;
};
#pragma pack(pop)
static_assert(sizeof(name_record) == 3);
inline char* name_bytes(name_record* name) { return reinterpret_cast<char*>(name) + sizeof(name_record); }
inline const char* name_bytes(const name_record* name) {
  return reinterpret_cast<const char*>(name) + sizeof(name_record);
}

// A place in the debuggee, by module / program section / offset and as an
// absolute address. The texts belong to the location. Debuggee addresses
// are 64-bit throughout the engine; offsets within a section stay 32-bit.
struct tgt_location {
  counted_text* module;
  counted_text* section;  // program ID + ".text", ".data", ".rodata" or ".bss"
  counted_text* third;    // left null by the target call layer
  uint32_t offset;
  uint64_t address;
};

// One queued message of the current call (pool 2).
struct msg_item {
  msg_item* next;  // oldest first
  uint16_t number;
  uint16_t insert_count;  // 0-4
  char* inserts[4];       // pool-5 texts; null where there is none
};

// The error record of one call, in the front end's memory (pool 5): entries
// in the order their messages were queued. The insert texts are separate
// pool-5 blocks that the front end frees with the record.
struct ERR_ENTRY {
  uint16_t number;
  uint16_t insert_count;
  char* inserts[4];
};
struct ERR {
  uint16_t count;
  uint16_t zero;
  ERR_ENTRY entries[1];  // `count` of them
};
inline constexpr size_t err_size(size_t count) { return offsetof(ERR, entries) + count * sizeof(ERR_ENTRY); }

// A procedure the session end runs (pool 3, newest first).
struct cleanup_node {
  cleanup_node* next;
  void (*procedure)();
};

// One module of the debuggee that carries debug information (pool 3).
struct load_module {
  load_module* next;
  void* first_unit;       // newest translation-unit root first
  counted_text* name;
  char* file_name;
  char* path_name;
  uint64_t start_address;  // the debuggee's libraries lie above 4 GB
  uint64_t end_address;
  uint16_t id;            // never reused within a session
  uint16_t unit_count;
  int32_t loaded;         // 0 or 1
};

// The statement position: one statement of a translation unit's table as
// the engine passes it around (a value; the name records belong to the copy
// that allocated them).
struct stmt_pos {
  uint32_t tag;            // 1536 in every position the engine builds
  stmt_pos* route_next;    // next position inward along an include route
  uint16_t request;        // query flags; 0x40 set by a lookup by offset inside the statement
  uint8_t attr;            // bit 0 names, 1 continuation, 2 no stop point, 3 second stop kind
  int16_t file_no;
  uint16_t kind;           // 0 for a control entry
  uint32_t code_offset;    // segment base + the entry's offset
  int32_t in_line;         // ordinal among the statements of its line, from 1
  uint32_t file_line;
  uint32_t line;
  uint32_t stmt_id;        // segment identifier base + the entry's identifier
  name_record* section_name;
  name_record* paragraph_name;
  uint32_t stmt_no;        // entry number in the unit's table; 0 before the first
  void* program;           // the program node whose part holds the entry
  int16_t column;          // 32767: the line was changed by a skipped pseudo entry
  int16_t code_section;
  int16_t extent;
  int16_t width;
};

// ---- the session block ----

inline constexpr int kChunkPools = 5;    // pools 0-4; pool 5 is alloc_proc
inline constexpr uint16_t kSwitchCodeSetBuffers = 0x0800;

struct thr_table;
struct prg_node;

// A debug-information change hook: called with a change code and a
// translation-unit root (or null for the closing call of a pass).
using dbi_hook = void (*)(uint16_t code, prg_node* root);
inline constexpr int kHookSlots = 8;  // categories 1, 11, 12, 13, 14, 15, 16, 17

struct dbq_session {
  // Start data.
  uint16_t start_switches;
  uint16_t code_set;               // code-set selector, 0 at start
  char** dbi_dirs;                 // debug information directories, null-ended (pool 3); may be null
  uint16_t attached;               // 1 from an attach until the first event takes it
  conversion_procedures cnv_proc;  // the caller's three conversions
  alloc_procedure alloc_proc;      // serves pool 5
  message_procedure message_proc;
  prompt_procedure prompt_proc;    // the caller's directory prompt
  // Trace logging: on while trace_lib is not null.
  void* trace_lib;
  trace_logfile_procedure trace_logfile;
  trace_logging_procedure trace_logging;
  trace_cleartime_procedure trace_cleartime;
  trace_checktime_procedure trace_checktime;
  // The debuggee (target call layer): its state block from a successful
  // start to a successful quit, and the runtime's entries inside it.
  ::dbginf* dbginf;
  uint64_t hook_address;           // QTR7LKTC, where the breakpoint stands; 0 none
  uint64_t request_entry;          // QTR7LKLB
  uint64_t alt_debug_entry;        // RTALDBGI, 0 while libruncorealt.so is not loaded
  thr_table* threads;              // the debuggee's threads (pool 3)
  // Per call.
  msg_item* messages;              // queued messages, oldest first
  int16_t status;                  // result when a call ends by the exit
  // Session lifetime.
  cleanup_node* cleanup;           // newest first
  unsigned char* pools[kChunkPools];  // newest chunk first
  load_module* modules;            // newest first
  dbi_hook dbi_hooks[kHookSlots];  // the change hooks of the load-module life cycle
  uint16_t last_module_id;         // the last ID handed out; only grows
  unsigned char* work_a;           // code-table work buffers (pool 1)
  uint32_t work_a_size;
  unsigned char* work_b;
  uint32_t work_b_size;
};

// The session of the entry now running (one library-wide pointer: every
// entry runs on its caller's thread and sets it first).
inline dbq_session* current_session_pointer = nullptr;
inline dbq_session*& current_session() { return current_session_pointer; }

}  // namespace debugengine
