// The debugger engine's manual: every DBQ_ entry, every record the front
// end hands in or receives (the error record, the stop record and its
// companions, the query answers, the point, data-check, data-trace and
// run-control records), and the engine's own shared records: the session
// block behind every DBQ_ handle, counted texts, name records, target
// locations and load-module records.
//
// Everything runs on the thread that calls a DBQ_ entry. The entry sets
// the current session first (current_session()), kept per thread, so
// sessions driven from two threads never meet; no record here has a lock.
// Records that hold pointers keep their documented field order with native
// pointers; the remote layer packs them for the wire.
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

// The block behind every DBQ_ handle, defined in entries/session/; the
// front end, like the rest of the engine, holds it only as a handle.
struct dbq_session;

// Start switches (the `switches` of DBQ_STRT and DBQ_ATTC) read beyond the
// start: 0x0400 sets switch_0400 and is read by operand analysis (the
// EBCDIC code class, the code classes of literals, substitute marks in
// national literals); 0x0800 allocates the code-set work buffers.
inline constexpr uint16_t kCodeSwitch = 0x0400;
inline constexpr uint16_t kSwitchCodeSetBuffers = 0x0800;

// The text every session block begins with (31 characters and its NUL).
inline constexpr char kSessionIdent[] = "QRVAN97 QDI V50L10 L00000 DCA  ";
static_assert(sizeof(kSessionIdent) == 32);

// The debuggee's data may differ from what the data checks last saw (no
// session: nothing).
void ses_data_may_change();

// ---- records handed to the front end ----

// The subcommands that may be given now: a count, then the codes ascending.
struct CCD {
  uint16_t count;
  uint16_t codes[28];
};
inline constexpr size_t ccd_size(size_t count) { return sizeof(uint16_t) * (count + 1); }

// Load-module IDs in the order of the session's list (pool 5).
struct LID {
  uint16_t count;
  uint16_t ids[1];  // `count` of them
};
// Translation-unit IDs of one load module in its unit chain's order (pool 5).
struct TID {
  uint16_t count;
  uint16_t ids[1];  // `count` of them
};
// Identifiers of the threads that have not ended (pool 5).
struct TLT {
  uint32_t count;
  uint32_t threads[1];  // `count` of them
};

// The stop a run reports, in the caller's memory (field order of the
// original record; pointers are native).
struct EVT {
  uint8_t type;
  uint8_t flags;
  uint16_t detail;            // event type 8: 1 or 3
  void* invalid_ids;          // CID of the subcommand IDs that lost their last point
  void* breakpoints;          // types 9 and 10: points brought up to date
  void* count_points;
  void* run_target;
  void* dtrace_entries;
  void* datachk_entries;
  void* dropped_units;
  void* module_ids;
  uint16_t hit_count;         // type 1 at a breakpoint: its subcommand ID
  void* dtrace_fired;
  void* datachk_fired;
  uint32_t exit_code;         // types 3 and 15
  uint32_t exception_code;    // types 4 and 5
  void* notice_data;          // type 6
  char* notice_text;          // type 127
  void* notice_block;         // type 128
  void* notice_exception;     // type 13
};

// Event types of EVT.
enum : uint8_t {
  kEvtStart = 0,
  kEvtPoint = 1,
  kEvtProgramStarted = 2,
  kEvtProcessEnded = 3,
  kEvtLastChance = 4,
  kEvtFirstChance = 5,
  kEvtNotice = 6,
  kEvtInterrupted = 7,
  kEvtSwitchReport = 8,
  kEvtModulesLoaded = 9,
  kEvtModulesUnloaded = 10,
  kEvtSwitchEntry = 11,
  kEvtSwitchExit = 12,
  kEvtNoticeException = 13,
  kEvtThreadStarted = 14,
  kEvtThreadEnded = 15,
  kEvtNoticeText = 127,
  kEvtNoticeBlock = 128,
};

// A thread's attributes, in the caller's memory (24 bytes, byte-exact).
struct THA {
  uint32_t sys_thread_id;
  uint8_t hold;               // 1 with the hold flag
  uint8_t state;              // 1 live, 2 ended, 0 neither
  uint8_t unused[2];
  uint32_t suspend_count;
  uint32_t thread_words[2];
  uint32_t priority;
};
static_assert(sizeof(THA) == 24 && offsetof(THA, suspend_count) == 8 && offsetof(THA, priority) == 20);

// A program named by one or two texts and a kind code: 0x1000 program,
// 0x1100 nested program (outermost program, nested program), 0x2000 class,
// 0x2100 method (class, method), 0x2200 factory and 0x2300 object of a class.
struct program_name_record {
  char* first;   // NUL-terminated
  char* second;  // NUL-terminated, or null
  uint16_t kind;
};

// A statement position as the front end sees it. The original's 40-byte
// record holds 32-bit pointers; here they are native (56 bytes).
struct SPO {
  int16_t file;             // file number of the text holding the statement; 0 the primary source
  int16_t column_distance;  // to the next continuation entry with a column (the given position's width)
  uint32_t file_line;       // line within that text
  uint32_t number;          // the statement record's number field
  uint32_t line;            // line within the whole unit
  uint16_t ordinal;         // among the statements of its line, from 1
  int16_t column;
  uint16_t attribute;       // language 3: the statement record's file field
  uint16_t kind;            // as the position queries report it
  program_name_record program;  // the program holding the statement
  uint16_t flag;            // 1 for a record of kind 1006
  uint16_t last_field;      // the statement record's last field (its extent value)
};

// Where a thread stands, in the caller's memory; its texts come from the
// caller's allocator. The original's 32-bit stop address and pointers are
// native here, and so is the statement's SPO, so the record is 128 bytes;
// offsets in sections stay 32-bit.
struct RPO {
  uint64_t address;           // absolute stop address; 0 without a stop
  char* module_name;          // load module of the stop address, or null
  char* program_name;         // program identification name, or null
  uint32_t offset;            // offset of the stop address in its section
  uint32_t zero_1;
  uint32_t thread;            // always set
  uint16_t module_id;         // of the translation unit
  uint16_t unit_id;
  uint16_t language;          // 1, 2 or 3
  uint16_t zero_2;
  SPO statement;              // the statement holding the stop address
  uint16_t statement_start;   // 1 at the statement's first byte, 0 inside it
  uint16_t range_level;       // 0 unless stop switch 384 is on
  uint32_t generation;        // active invocations of the program
  char* section_name;
  char* paragraph_name;
};
static_assert(sizeof(RPO) == 128 && offsetof(RPO, statement_start) == 104);

// One thread of DBQ_THL's list.
struct thread_info {
  RPO rpo;
  uint32_t sys_thread_id;
  uint8_t effect;             // 1: debugging in effect on the thread
  uint8_t state;              // 1 live, 2 ended, 0 neither
  uint8_t current;            // 1 for the current thread
  uint8_t zero;
  uint32_t suspend_count;
  uint32_t thread_words[2];
  int32_t priority;
};
// DBQ_THL's list: a count, then the threads in ascending ID (caller's memory).
struct thread_info_list {
  uint32_t count;
  uint32_t unused;
  thread_info threads[1];     // `count` of them
};
inline constexpr size_t thread_info_list_size(size_t count) {
  return offsetof(thread_info_list, threads) + sizeof(thread_info) * count;
}

// ---- records of the information queries (caller's memory) ----

// A name list for result records: a count, a flag word and one
// NUL-terminated text per entry (null where the source entry is empty).
// The original's 32-bit pointers are native here, so the entries begin at
// the pointer alignment.
struct caller_name_list {
  uint16_t count;
  uint16_t flags;
  char* entries[1];  // `count` of them
};
inline constexpr size_t caller_name_list_size(size_t count) {
  return offsetof(caller_name_list, entries) + (count == 0 ? 1 : count) * sizeof(char*);
}

// A count, then that many entries (at the entries' own alignment).
template <typename Entry>
struct counted_list {
  uint16_t count;
  Entry entries[1];  // `count` of them
};
template <typename List>
inline constexpr size_t list_size(size_t count) {
  return offsetof(List, entries) + count * sizeof(List::entries[0]);
}

// DBQ_GSST: the copied texts of a unit, in source-file-table order.
struct cds_entry {
  int16_t holding_file;  // file holding the include statement (0 the primary source)
  uint32_t line;         // file-relative line of the include statement
  int16_t column;
  int16_t included_file;
  uint16_t entry_value;  // the table entry's value field, 1 where it is 0
  uint32_t reserved;
};
using CDS = counted_list<cds_entry>;

// DBQ_GPST: the program tree of a unit, depth first.
struct pst_position {
  int16_t file;
  uint32_t line;       // file-relative
  uint32_t number;     // the statement record's number field
  uint32_t unit_line;  // within the whole unit
  uint16_t ordinal;
  int16_t column;
  int16_t file_field;  // the statement record's file field
};
struct pst_entry {
  uint16_t kind;     // 1 program, 2 nested, 3 class, 4 factory, 5 object, 6 method, 7 other
  uint16_t variant;  // 1 for the separately compiled form
  char* name;        // null for factories and objects
  uint16_t level;
  pst_position begin, end;
};
using PST = counted_list<pst_entry>;

// DBQ_GREP: the repository paragraph of a unit's first program.
struct rep_entry {
  uint16_t defined;
  uint16_t kind_bits;  // 0, 0x2000, 0x4000 or 0x6000
  char* second_text;
  char* third_text;    // or null
  char* first_text;    // null when empty
  SPO position;
};
using REP = counted_list<rep_entry>;

// DBQ_GIRT: the include statements leading from the primary source to a
// position's text, outermost first.
using IRT = counted_list<SPO>;

// DBQ_RTOL's answer for a position that names a procedure: the name (with
// two names, the qualifying section first), and the program holding it.
struct LAP {
  char* first;   // NUL-terminated
  char* second;  // NUL-terminated, or null
  program_name_record program;
};

// DBQ_GBST: the breakable statements of one unit; one block per unit.
struct STU {
  STU* next;  // the next unit's block, null for the last
  uint16_t module_id;
  uint16_t unit_id;
  uint16_t language;
  uint16_t count;
  SPO positions[1];  // `count` of them
};
inline constexpr size_t stu_size(size_t count) { return offsetof(STU, positions) + count * sizeof(SPO); }

// DBQ_GMLT: a group item and its subordinate items in description order.
struct mlt_entry {
  uint16_t level;
  char* name;           // null for an unnamed item
  uint16_t repetition;  // the first field of the item's OCCURS part inside a table, else 0
};
using MLT = counted_list<mlt_entry>;
// DBQ_GRCN: record names; DBQ_GPCL: parent class names.
using RCN = counted_list<char*>;
using NME = counted_list<char*>;
// DBQ_GFCI: a file's control information, in its record's order.
struct fci_entry {
  uint16_t code;
  char* text;
};
using FCI = counted_list<fci_entry>;

// DBQ_GCDL: the data of an object, item by item, for the sections asked:
// the section code (1, 2, 3, 4 or 6), then either the item read (names,
// declared class names, data) or, for an item whose storage the object
// does not give now, its name alone with the reason in `status`.
// `data` is one self-sized block: the item's DAT as DBQ_GDAT gives it
// (format 0), its value bytes right behind it, and the first word counting
// both, so that the value is the block's last (second word) bytes.
struct cdl_entry {
  uint16_t section;
  uint16_t name_only;          // 1: only the name is given
  caller_name_list* names;     // DNM (name-only: one entry "\0name\0\0\0\0\0", null unnamed)
  caller_name_list* classes;   // ONM, null without object references or for a name-only entry
  uint32_t* data;              // null for a name-only entry
  uint16_t status;             // 0, kCdlNotReachable or kCdlNoStorage
};
using CDL = counted_list<cdl_entry>;
inline constexpr uint16_t kCdlNotReachable = 0x1111;  // the item's storage cannot be reached or read now
inline constexpr uint16_t kCdlNoStorage = 0x1120;     // the item has no storage of its own

// The compile-time text DBQ_GCOP copies is at most this long; the caller's
// buffer holds that many bytes.
inline constexpr uint16_t kCompileTimeLength = 16;

// DBQ_GOPI: the statement kinds of a breakpoint's operand.
using STC = counted_list<uint16_t>;

// DBQ_PCOB's request (the caller's block, at least its head long) and
// result. The head is agreed with RTALDBGI of libruncorealt.so: the total
// length of the block (head included), then what the procedure writes: the
// length of its result data, its return value, a zero word and the 64-bit
// address of the result data in the debuggee. After the result data are
// copied, the engine gives them back by running RTALDBGI on a block of the
// head alone whose address word names them.
struct PRI {
  uint32_t total_length;
  uint32_t result_length;
  uint32_t return_value;
  uint32_t zero;
  uint64_t result_address;
  // the request body follows
};
static_assert(sizeof(PRI) == 24);
struct PRO {
  void* data;  // the result data in the caller's memory; written only when there are some
  uint32_t length;
  uint32_t return_value;
};
// The longest request block and the longest result data DBQ_PCOB takes.
inline constexpr uint32_t kPcobLimit = 16u << 20;

// ---- records of the point, data and run-control subcommands (caller's memory) ----

// The positions a point command touched, in the caller's memory: one block
// per translation unit, the blocks ascending by the joined program name of
// their first entry. Pointers are native; the entry's statement position is
// the front end's SPO.
struct BTU_ENTRY {
  uint8_t location_kind;
  uint8_t flags;  // 0x80 NOEFFECT
  uint16_t zero;
  char* name;     // NUL-terminated, or null
  SPO position;
  uint32_t value;  // breakpoints: the subcommand ID; count points: the block thread's count
};
struct BTU {
  BTU* next;
  uint16_t module_id;
  uint16_t unit;
  uint32_t thread;
  uint16_t language;
  uint16_t count;
  BTU_ENTRY entries[1];  // `count` of them
};
inline constexpr size_t btu_size(size_t count) { return offsetof(BTU, entries) + count * sizeof(BTU_ENTRY); }
inline constexpr uint8_t kBtuNoEffect = 0x80;

// The IDs that lost their last breakpoint and deferred operand (caller's
// memory): a count, then the IDs ascending.
struct CID {
  uint16_t count;
  uint16_t ids[1];  // `count` of them
};

// The setting errors handed to the front end (caller's memory, 4 + 8 bytes
// per entry in the original's layout; pointers are native here).
struct LER_ENTRY {
  uint16_t id;
  uint16_t zero;
  ERR* err;
};
struct LER {
  uint16_t count;
  uint16_t zero;
  LER_ENTRY entries[1];  // `count` of them
};
inline constexpr size_t ler_size(size_t count) { return offsetof(LER, entries) + count * sizeof(LER_ENTRY); }

// DCS and DCE: a count, then the entries (the caller's memory).
struct dcs_entry {
  uint16_t id;
  uint16_t state;
  uint32_t thread;  // 0 in the entry standing for all threads
};
struct DCS {
  uint32_t count;
  dcs_entry entries[1];
};
using DCE = DCS;

// DTS: a count, then the entries (the caller's memory).
struct dts_entry {
  uint16_t id;
  uint16_t state;
  uint16_t flags;  // 0 here; the status query fills them
  uint16_t reserved;
  uint32_t thread;  // 0 in the entry standing for all threads
};
struct DTS {
  uint32_t count;
  dts_entry entries[1];
};

// DTE: the traces whose value changed, attached to a stop.
struct dte_entry {
  uint16_t id;
  uint16_t state;
  uint32_t thread;
  program_name_record program;  // the trace's program
  uint32_t generation;          // 0 for LATEST
  caller_name_list* dnm;        // null without image
  caller_name_list* onm;        // null when there is none
  uint32_t* dat;                // null without image
  void* data;                   // null without value bytes
};
struct DTE {
  uint32_t count;
  dte_entry entries[1];
};

// One statement position of a deferred location.
struct dsc_position {
  uint16_t flag;         // bit 0x04 of the position's flags, as 0 or 1
  uint16_t zero;
  uint32_t number;       // in the location's numbering mode; 0 for a position by name
  uint16_t verb;         // the verb number, 0 without one
  uint16_t first;        // the first number of the "-" form, 0 without one
  char* name;            // the paragraph or section name, or null
};
struct dsc_position_list {
  uint16_t count;
  uint16_t zero;
  dsc_position positions[1];
};
inline constexpr size_t dsc_position_list_size(size_t count) {
  return offsetof(dsc_position_list, positions) + count * sizeof(dsc_position);
}
struct dsc_pair {
  dsc_position_list* start;
  dsc_position_list* end;  // null when the location is no range
};
// One deferred operation (the caller's memory, each entry a block).
struct DSC {
  DSC* next;
  uint16_t code;           // the subcommand code of the operation
  uint16_t zero;
  program_name_record program;
  uint8_t numbering;       // 0 mode 0, 1 mode 1, 2 modes 8-10
  uint8_t location_kind;   // 1 statements, 2 ENTRY, 3 EXIT, 4 STMT(, 0 "*"
  uint16_t value;          // breakpoints: the subcommand ID; count points: 1 with CLEAR
  uint16_t deletion;       // breakpoints: 0 delete, 1 EFFECT, 2 NOEFFECT
  uint16_t pair_count;
  dsc_pair pairs[1];
};
inline constexpr size_t dsc_size(size_t pairs) { return offsetof(DSC, pairs) + pairs * sizeof(dsc_pair); }

// DBQ_STAT's flow-trace report.
struct FTS {
  uint16_t keep;  // the number of flow-trace entries kept
};

// DBQ_BKTR: the flow trace's records, newest first.
// One record handed out (caller's memory); the original's 32-bit pointers
// and 40-byte SPO are native here.
struct FTR_ENTRY {
  uint16_t module_id;
  uint16_t unit_id;
  uint16_t language;
  uint16_t zero_1;
  SPO statement;
  uint16_t range_level;
  uint16_t zero_2;
  uint32_t generation;
  char* section_name;    // NUL-terminated, or null
  char* paragraph_name;
  uint32_t sys_thread_id;
  uint32_t thread;
};
// A block of at most 1000 records; the chain runs from the newest record
// to the oldest.
struct FTR {
  FTR* next;
  uint16_t count;
  uint16_t zero;
  FTR_ENTRY entries[1];  // `count` of them
};
inline constexpr size_t ftr_size(size_t count) { return offsetof(FTR, entries) + count * sizeof(FTR_ENTRY); }

// DBQ_CALS: the selected thread's call path, innermost first.
// One entry (caller's memory); the original's 40-byte SPO is native here.
struct CLS_ENTRY {
  uint16_t kind;  // 1 activation statement, 2 where control stands, 100-104 and 200-205 other frames, 300 a mark
  uint8_t zero_1[18];
  uint16_t module_id;
  uint16_t unit_id;
  uint16_t language;
  uint16_t zero_2;
  SPO statement;
  uint32_t generation;
  uint32_t zero_3;
};
using CLS = counted_list<CLS_ENTRY>;

}  // namespace debugengine

// ---- the entries ----

#define DEBUGENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace debugengine {

// Every entry answers a signed 16-bit result: 0 done; 1 refused (ERR holds
// the messages); 2 a foreign handle or a missing required argument, with no
// output touched; -1 internal error; -2 the front end's allocator had no
// memory; -3 memory shortage; -5 the debuggee has ended.

// Starts `program` under debug. The outputs: the session handle (-1 when a
// start fails), the subcommands now valid, the load modules, the
// debuggee's process ID and its threads.
DEBUGENGINE_EXPORT int16_t DBQ_STRT(void* unused, const char* program, const char* parameters,
                                    const char* const* directories, ctlinf* control, uint16_t max_breakpoints,
                                    uint16_t max_count_points, alloc_procedure alloc, uint16_t switches,
                                    message_procedure message, prompt_procedure prompt,
                                    const conversion_procedures* conversions, dbq_session** handle, CCD** ccd,
                                    LID** lid, uint32_t* process_id, TLT** tlt);
// Attaches to the running process `process_id`.
DEBUGENGINE_EXPORT int16_t DBQ_ATTC(void* unused, uint32_t process_id, const char* program, uint16_t detach,
                                    uint32_t unused_word, const char* const* directories, ctlinf* control,
                                    uint16_t max_breakpoints, uint16_t max_count_points, alloc_procedure alloc,
                                    uint16_t switches, message_procedure message, prompt_procedure prompt,
                                    const conversion_procedures* conversions, dbq_session** handle, CCD** ccd,
                                    LID** lid, TLT** tlt);
// Runs the debuggee to its next reportable stop (RUNT: after arming the
// run target the subcommand block names). `evt` and `tha` are the caller's
// records; RPO, CCD and ERR are handed out in the caller's memory.
DEBUGENGINE_EXPORT int16_t DBQ_CONT(dbq_session* handle, const void* subcommand, ERR** err,
                                    uint16_t notification_mode, uint16_t* resume_kind, EVT* evt, RPO** rpo,
                                    THA* tha, CCD** ccd);
DEBUGENGINE_EXPORT int16_t DBQ_RUNT(dbq_session* handle, const void* subcommand, ERR** err,
                                    uint16_t notification_mode, uint16_t* resume_kind, EVT* evt, RPO** rpo,
                                    THA* tha, CCD** ccd);

// The subcommand entries take the session, the subcommand block (its first
// field the subcommand text) and the place of the ERR pointer first.
// A null block or text is refused with 1 and message 2.

// Where the selected thread stands.
DEBUGENGINE_EXPORT int16_t DBQ_WHER(dbq_session* handle, const void* block, ERR** err, RPO* rpo);
// The debuggee's threads (all, or the one the subcommand names).
DEBUGENGINE_EXPORT int16_t DBQ_THL(dbq_session* handle, const void* block, ERR** err, thread_info_list** list);
// Sets one session mode: kind 1 the statement-number input mode (0-2),
// 2 the name case mode (0, 1, 3), 3-5 limits (any value), 6-8 switches and
// 9 the mode word handed to every continue (0, 1). 0 stored; 1 a foreign
// handle; 2 a kind outside 1-9; 3 a value outside its kind's range.
DEBUGENGINE_EXPORT int16_t DBQ_MODE(dbq_session* handle, uint32_t kind, uint32_t mode);
// The engine's version, 0x0A0A0001; needs no session.
DEBUGENGINE_EXPORT uint32_t DBQ_GVER();

// The load modules with debug information.
DEBUGENGINE_EXPORT int16_t DBQ_GLMI(dbq_session* handle, ERR** err, LID** lid);
// The translation units of a load module.
DEBUGENGINE_EXPORT int16_t DBQ_GTUI(dbq_session* handle, ERR** err, uint32_t module_id, TID** tid);
// A load module's file and path names (null when it has none) and its load
// range. The addresses are 64-bit: the debuggee's libraries lie above 4 GB.
DEBUGENGINE_EXPORT int16_t DBQ_GLMN(dbq_session* handle, ERR** err, uint32_t module_id, char** file_name,
                                    char** path_name, uint64_t* start_address, uint64_t* end_address);
// The object module name a translation unit was looked up with.
DEBUGENGINE_EXPORT int16_t DBQ_GOMN(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id,
                                    char** object_name);

// The copied texts of a translation unit (CDS).
DEBUGENGINE_EXPORT int16_t DBQ_GSST(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id, CDS** cds);
// The program tree of a translation unit (PST).
DEBUGENGINE_EXPORT int16_t DBQ_GPST(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id, PST** pst);
// The names and format bits of a unit's source file `file_number` (0 the
// primary source).
DEBUGENGINE_EXPORT int16_t DBQ_GFNM(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id,
                                    uint32_t file_number, char** name_1, char** name_2, uint16_t* format);
// A unit's language kind, compile option bits, compile-time text (at most
// kCompileTimeLength bytes into `compile_time`, no terminator) and source
// code kind.
DEBUGENGINE_EXPORT int16_t DBQ_GCOP(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id,
                                    uint16_t* language, uint32_t* options, char* compile_time, uint16_t* source_kind);
// The repository paragraph of a unit (REP); null when it has none.
DEBUGENGINE_EXPORT int16_t DBQ_GREP(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id, REP** rep);
// The breakable statements of a unit, or of every unit of the module for
// unit 0 (STU blocks linked in unit order).
DEBUGENGINE_EXPORT int16_t DBQ_GBST(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id, STU** stu);
// The statement a statement identification text names in a unit, read in
// mode 0 (the statement record's number field), 1 (the file-relative line)
// or 2 (the line within the unit), with an optional file number, ordinal
// or column and "/" continuations into included text.
DEBUGENGINE_EXPORT int16_t DBQ_LTOR(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id,
                                    uint32_t mode, const char* statement_id, SPO** spo);
// The statement at a line and column of a unit's file (0 the primary
// source; a copied text through the include statement the file number
// names): SPO and its break attribute (1 a stop point), or LAP for a
// position that names a procedure; the other place null.
DEBUGENGINE_EXPORT int16_t DBQ_RTOL(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id,
                                    uint32_t file_number, uint32_t line_number, uint32_t column_number, SPO** spo,
                                    LAP** lap, uint16_t* break_attribute);
// The include route of a position (its ordinal and line within the unit):
// IRT null for a position in the primary source.
DEBUGENGINE_EXPORT int16_t DBQ_GIRT(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id,
                                    const SPO* base_position, IRT** irt);
// The load module and translation unit holding the entry a program name
// record names (program kinds: the first name as an outermost program's or
// one of its secondary entries' name; class kinds: the class, method,
// FACTORY or OBJECT), searched from the thread's call stack (0: the
// selected thread).
DEBUGENGINE_EXPORT int16_t DBQ_STUI(dbq_session* handle, ERR** err, const program_name_record* entry_name,
                                    uint32_t thread, uint16_t* module_id, uint16_t* unit_id);

// The data queries name a program by a program name record and a thread
// (0: the selected one). Names are taken as given: the name case mode
// does not fold them (it is 0 for the call and as it was afterwards).
// The members of a group item (MLT null for an elementary item).
DEBUGENGINE_EXPORT int16_t DBQ_GMLT(dbq_session* handle, ERR** err, const program_name_record* program,
                                    uint32_t thread, const char* data_name, MLT** mlt);
// Record names of every file of the program (kind 1) or of one file (kind
// 2); RCN null when there are none.
DEBUGENGINE_EXPORT int16_t DBQ_GRCN(dbq_session* handle, ERR** err, const program_name_record* program,
                                    uint32_t thread, uint32_t record_kind, const char* file_name, RCN** rcn);
// A file's control information (FCI null when it has none or no file is
// named).
DEBUGENGINE_EXPORT int16_t DBQ_GFCI(dbq_session* handle, ERR** err, const program_name_record* program,
                                    uint32_t thread, const char* file_name, FCI** fci);
// The parent classes of a class seen from a program, by the names the
// program's repository gives them.
DEBUGENGINE_EXPORT int16_t DBQ_GPCL(dbq_session* handle, ERR** err, const char* class_name,
                                    const program_name_record* program, uint32_t thread, NME** nme);

// A data item's attribute records in the caller's memory (DAT as DBQ_LIST
// gives it, without the value: format 0 expands a group into its members;
// DNM; ONM, null without an object reference), the data name analysed as
// the operand of a DTR in the program named, at call level `level` (0 the
// latest) on the thread (0: the selected one).
DEBUGENGINE_EXPORT int16_t DBQ_GDAT(dbq_session* handle, ERR** err, const char* data_name, uint32_t format,
                                    const program_name_record* program, uint32_t level, uint32_t thread,
                                    caller_name_list** dnm, caller_name_list** onm, uint32_t** dat);
// The class an object reference is declared for, as the program's
// repository names it, and its object kind (1 instances, 0 factories);
// null and 0 for a universal reference.
DEBUGENGINE_EXPORT int16_t DBQ_GRCL(dbq_session* handle, ERR** err, const char* data_name,
                                    const program_name_record* program, uint32_t level, uint32_t thread,
                                    char** class_name, uint16_t* object_kind);

// The data of the object the reference `data_name` holds, as class
// `class_name` (named as the program's repository names it) defines them:
// the items of the sections `request_section` selects (0x8000 section 1,
// 0x4000 section 2, 0x2000 section 3, 0x1000 section 4, 0x0800 section 6),
// in that order. CDL null for a null reference, no section asked or no
// item there; 1 with 53266 when the object holds no data of that class,
// 53263 when the class is not loaded.
DEBUGENGINE_EXPORT int16_t DBQ_GCDL(dbq_session* handle, ERR** err, const char* class_name, uint32_t request_section,
                                    const char* data_name, const program_name_record* program, uint32_t level,
                                    uint32_t thread, CDL** cdl);

// How the breakpoint subcommand `subcommand_id` was given: the kind of its
// first location, its statement kinds (STC null without them), its
// condition text (null without one) and its CYCLE interval (0 none); 1
// with 53256 for an ID no breakpoint subcommand holds.
DEBUGENGINE_EXPORT int16_t DBQ_GOPI(dbq_session* handle, ERR** err, uint32_t subcommand_id, uint16_t* break_kind,
                                    STC** stc, char** condition, uint32_t* interval);

// The breakpoints (InformationKind bit 15) and count points (bit 14) of a
// unit, or of every unit of the module for unit 0: one BTU per unit that
// has any, the last unit's first, the counts those of the thread (0: the
// selected one); null where none were asked or none are set.
DEBUGENGINE_EXPORT int16_t DBQ_GPNT(dbq_session* handle, ERR** err, uint32_t module_id, uint32_t unit_id,
                                    uint32_t thread, uint32_t information_kind, BTU** breakpoints,
                                    BTU** count_points);

// Runs the runtime's debug-interface procedure RTALDBGI inside the debuggee
// on the thread (0: the selected one) with a copy of the caller's request
// block, and fills PRO from what it answered. 1 with 53269 for a request
// missing, shorter than its head or longer than kPcobLimit; with 53270
// while the procedure cannot run there (no libruncorealt.so, no stop where
// runtime requests are possible, no memory there) or when its result data
// are longer than kPcobLimit (they are given back all the same); -5 without
// work memory for the request copy.
DEBUGENGINE_EXPORT int16_t DBQ_PCOB(dbq_session* handle, ERR** err, const PRI* request, uint32_t thread, PRO* result);

// Breakpoints and count points (BTU, CID): BRK gives
// its subcommand ID, the IDs that lost their last breakpoint and the
// positions set; DEL the IDs and the positions deleted or switched; CNT and
// DCNT the positions with the selected thread's counts.
DEBUGENGINE_EXPORT int16_t DBQ_BRK(dbq_session* handle, const void* block, ERR** err, uint16_t* id, CID** cid,
                                   BTU** btu);
DEBUGENGINE_EXPORT int16_t DBQ_DEL(dbq_session* handle, const void* block, ERR** err, CID** cid, BTU** btu);
DEBUGENGINE_EXPORT int16_t DBQ_CNT(dbq_session* handle, const void* block, ERR** err, BTU** btu);
DEBUGENGINE_EXPORT int16_t DBQ_DCNT(dbq_session* handle, const void* block, ERR** err, BTU** btu);

// One data item for the selected thread: the
// program it was found in and that program's generation, its attributes
// (DAT; format 0 expands a group into its members), names (DNM), declared
// class names (ONM, null without an object reference) and the bytes of its
// value, all in the caller's memory.
DEBUGENGINE_EXPORT int16_t DBQ_LIST(dbq_session* handle, const void* block, ERR** err, uint16_t format,
                                    program_name_record** program, uint32_t* generation, caller_name_list** dnm,
                                    caller_name_list** onm, uint32_t** dat, void** data);
// A condition for the selected thread: *result 1 when it holds, 0 when it
// does not, written only for result 0.
DEBUGENGINE_EXPORT int16_t DBQ_IF(dbq_session* handle, const void* block, ERR** err, uint16_t* result);

// Data checks (DCS): DCHK gives its subcommand ID,
// the thread it was set for (0 all), the selected thread's data state and
// the other threads' states (DCS, null with none); DDCK deletes one check
// by ID or all.
DEBUGENGINE_EXPORT int16_t DBQ_DCHK(dbq_session* handle, const void* block, ERR** err, uint16_t* id,
                                    uint32_t* thread, uint16_t* state, DCS** dcs);
DEBUGENGINE_EXPORT int16_t DBQ_DDCK(dbq_session* handle, const void* block, ERR** err);
// The state of the data check `id` on the thread (0: the selected one) as
// a one-entry DCE: the check's record for the thread; 0x4000 (0xC000 when
// debugging is not in effect on the thread) for a check of another thread;
// 2 for an all-thread check without a record for it; for a check waiting
// for its program 3 (0x8000) where it covers the thread. 53256 for an ID
// no check holds.
DEBUGENGINE_EXPORT int16_t DBQ_GDCE(dbq_session* handle, ERR** err, uint32_t id, uint32_t thread, DCS** dce);
// The state of the data trace `id` on the thread (0: the selected one) as
// a one-entry DTE, with the states of
// DBQ_GDCE; for the record of the thread asked, its image (DNM, ONM, DAT,
// data; null members without one). 53256 for an ID no trace holds.
DEBUGENGINE_EXPORT int16_t DBQ_GDTE(dbq_session* handle, ERR** err, uint32_t id, uint32_t thread, DTE** dte);
// The operand of the data trace (kind 1) or data check (kind 2) `id`: its
// text, its program as a program name record (the program node's names
// for one set, the qualifier as written for one waiting), its call level
// (0 the latest) and its thread (0 all threads). 53261 for another kind,
// 53256 for an ID of neither.
DEBUGENGINE_EXPORT int16_t DBQ_GDOP(dbq_session* handle, ERR** err, uint32_t kind, uint32_t id,
                                    char** operand_text, program_name_record** program, uint32_t* level,
                                    uint32_t* thread);

// Data traces (DTS): DTR gives its subcommand ID, the
// thread it was set for (0 all), the item's program and generation, its
// image as DBQ_LIST gives it (null members where it could not be taken),
// the selected thread's data state and the other threads' states (DTS,
// null with none); DDTR deletes one trace by ID or all.
DEBUGENGINE_EXPORT int16_t DBQ_DTR(dbq_session* handle, const void* block, ERR** err, uint16_t format, uint16_t* id,
                                   uint32_t* thread, program_name_record** program, uint32_t* generation,
                                   caller_name_list** dnm, caller_name_list** onm, uint32_t** dat, void** data,
                                   uint16_t* state, DTS** dts);
DEBUGENGINE_EXPORT int16_t DBQ_DDTR(dbq_session* handle, const void* block, ERR** err);
// Changes a data item: the assignment is evaluated in the program and
// invocation of IN and LEVEL and stored into the debuggee; the data traces
// (DTE) and checks (DCE) the change fired, null when none did.
DEBUGENGINE_EXPORT int16_t DBQ_SET(dbq_session* handle, const void* block, ERR** err, void** dte, DCS** dce);
// Gives a LINKAGE SECTION item storage in the debuggee for the current
// activation (its base pointer set, LENGTH into its length item), undone
// when the activation ends; the DTE and DCE the change fired.
DEBUGENGINE_EXPORT int16_t DBQ_LINK(dbq_session* handle, const void* block, ERR** err, void** dte, DCS** dce);
// Selects a thread: its stop position, its attributes (bytes 6 and 7 of
// THA untouched) and the subcommands available now.
DEBUGENGINE_EXPORT int16_t DBQ_CTH(dbq_session* handle, const void* block, ERR** err, RPO* rpo, THA* tha, CCD** ccd);
// Suspends, resumes or switches EFFECT / NOEFFECT on a thread: the thread's
// new entry (a count 1 and one thread_info), and when EFFECT really changed
// the thread's DTE and DCE.
DEBUGENGINE_EXPORT int16_t DBQ_ALTT(dbq_session* handle, const void* block, ERR** err, thread_info_list** changes, void** dte,
                                    DCS** dce);
// What the session has set: breakpoints
// and count points of loaded programs (BTU) and waiting ones (DSC), the flow
// trace (FTS), data traces (DTS) and checks (DCS) per thread, the scope and
// the selected thread; the outputs not chosen stay null (the thread 0).
DEBUGENGINE_EXPORT int16_t DBQ_STAT(dbq_session* handle, const void* block, ERR** err, BTU** breakpoints,
                                    DSC** deferred_breakpoints, BTU** count_points, DSC** deferred_count_points,
                                    FTS** flow_trace, void** data_traces, DCS** data_checks,
                                    program_name_record** scope, uint32_t* thread);

// Ends the debuggee and the session; a nonzero `forced` ends it whatever
// the subcommand text. A handle of -1 answers 0.
DEBUGENGINE_EXPORT int16_t DBQ_QUIT(dbq_session* handle, const void* block, ERR** err, uint32_t forced);
// Starts the debuggee again in the same session. The places of LID, the
// process ID and TLT may be null.
DEBUGENGINE_EXPORT int16_t DBQ_RRUN(dbq_session* handle, const void* block, ERR** err, void** cid,
                                    void** breakpoint_errors, void** count_point_errors, void** dtrace_errors,
                                    void** datachk_errors, void** umt, LID** lid, void** dte, void** dce,
                                    uint32_t* process_id, TLT** tlt);


// The run-control subcommands: the flow trace, the back trace over it, the
// call path, the scope and SKIP.
// Starts collecting the statements every thread runs, keeping at least
// the last `keep` (0: 65535); a second call starts again.
DEBUGENGINE_EXPORT int16_t DBQ_FTR(dbq_session* handle, const void* block, ERR** err, uint16_t keep);
// Ends the collection and drops what it holds (message 3920 without one).
DEBUGENGINE_EXPORT int16_t DBQ_DFTR(dbq_session* handle, const void* block, ERR** err);
// Part of the collected trace, newest first: `unit` 0 every record, 1 the
// named ones; `count` records (0: 65535); the text gives the direction.
DEBUGENGINE_EXPORT int16_t DBQ_BKTR(dbq_session* handle, const void* block, ERR** err, uint16_t unit,
                                    uint16_t count, FTR** ftr);
// The selected thread's call path, innermost first (null when empty).
DEBUGENGINE_EXPORT int16_t DBQ_CALS(dbq_session* handle, const void* block, ERR** err, void* unused, CLS** cls);
// Sets the implicit program qualification from the operand.
DEBUGENGINE_EXPORT int16_t DBQ_SCOP(dbq_session* handle, const void* block, ERR** err);
// Moves the selected thread's resume point to the statement the operand
// names and describes where it stands now (`rpo`, the caller's record).
DEBUGENGINE_EXPORT int16_t DBQ_SKIP(dbq_session* handle, const void* block, ERR** err, RPO* rpo);

}  // namespace debugengine
