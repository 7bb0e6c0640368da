// The bookkeeping breakpoints and count points share: the counters held
// against the maxima the session was started with, the subcommand IDs that
// every DBQ_BRK call creates and that live while a breakpoint of the call
// is set or one of its operands waits for its program, and the setting
// errors handed to the front end with the next stop. Everything lives in
// pool 1 from the session start to its end.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The pool every record here comes from.

// Point kinds of the counting routines.
enum : uint16_t {
  kPointBreak = 1,        // DBQ_BRK
  kPointBreakDelete = 2,  // DBQ_DEL
  kPointCount = 3,        // DBQ_CNT
  kPointCountDelete = 4,  // DBQ_DCNT
  kPointRunUntil = 6,     // DBQ_RUNT: counts against nothing
};
// Where a counted point stands.
enum : uint16_t { kPointSet = 0, kPointDeferred = 1 };

// State bits of a subcommand ID.
inline constexpr uint16_t kIdSetInProgram = 0x0001;  // a breakpoint of the ID is set in a loaded program
inline constexpr uint16_t kIdDeferred = 0x0002;      // an operand of the ID waits in a deferred list

struct subid_record {
  subid_record* next;      // higher ID
  uint16_t id;
  uint16_t state;
  code_list* stmt_kinds;   // of the operand's first location
  counted_text* condition;
  parsed_cmd* operand;     // the analysed BRK operand
  level_rec* level;        // where the condition is evaluated
  uint32_t interval;       // CYCLE; 0 when none was given
  uint16_t location_kind;  // low four bits of the first location's kind
};

// The breakpoint records that carry an ID.
struct set_use {
  set_use* next;
  uint16_t id;
  uint16_t count;
};

// The deferred operands of an ID: counted per program, or pinned by the
// entry that applies to every program (count 0, never released by counting).
struct deferred_use {
  deferred_use* next;
  uint16_t id;
  uint16_t count;
  uint16_t pinned;
};

// A setting error waiting for the next stop.
struct pending_error {
  pending_error* next;
  uint16_t id;  // 0 for count points
  ERR* err;
};

// ---- counting and limits ----
void pnt_add_count(uint16_t kind, uint16_t where);
void pnt_remove_count(uint16_t kind, uint16_t where);
// 1 when one more point of the kind may be added; 0 with message 4086
// (breakpoints) or 4054 (count points) queued, the maximum as its insert.
int pnt_report_limit(uint16_t kind);

// ---- subcommand IDs ----
// The record of a new DBQ_BRK call with copies of the operand's parts;
// its ID, or 0 on a memory shortage (no copy is kept). With every ID in
// use the call is refused with 4086 and the insert 65535 (result 0, and
// `full` set when given).
uint16_t pnt_make_record(uint16_t location_kind, const code_list* stmt_kinds, const counted_text* condition,
                         const parsed_cmd* operand, const level_rec* level, uint32_t interval, bool* full = nullptr);
subid_record* subid_find(uint16_t id);
void subid_mark(uint16_t id, uint16_t deferred);
void subid_unmark(uint16_t id, uint16_t deferred);
// Fresh copies of the four parts and the interval; 1, or 0 on a memory
// shortage with the record as it was.
int subid_update_record(uint16_t id, const code_list* stmt_kinds, const counted_text* condition,
                        const parsed_cmd* operand, const level_rec* level, uint32_t interval);
// The IDs with neither state bit, or null when there is none.
CID* subid_invalid_list();
// Drops the records of those IDs.
void subid_purge();

// ---- set uses ----
int subid_use(uint16_t id);  // 0 on a memory shortage
void subid_unuse(uint16_t id);

// ---- deferred uses ----
int subid_add(uint16_t id, uint16_t pinned);  // 0 on a memory shortage
void subid_release(uint16_t id);
// Unlinks the entry behind `link` (the list head's address or an entry's
// `next`).
void subid_unlink(deferred_use** link);
void subid_clear();

// ---- nested programs ----
// `program` and every program nested in it, depth first (pool 0); null on
// a memory shortage.
prog_qual* pnt_expand_program(prg_node* program);

// ---- setting errors ----
void ler_add(uint16_t category, uint16_t id, ERR* err);
LER* ler_take(uint16_t category);

}  // namespace debugengine
