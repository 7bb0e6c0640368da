// The point tables: everything that must stop the debuggee at a code
// address is a point of some kind, entered per program node at (section,
// offset). Several kinds may share an address; the breakpoint instruction is
// planted through the target layer when the first kind arrives there and
// lifted when the last one leaves.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/points/point_table/point_hit.h"

namespace debugengine {

inline constexpr int kPointBuckets = 32;
inline constexpr int kPointData = 12;

// Flags of pnt_set.
inline constexpr uint16_t kPointAgain = 1;       // kinds 13-16 may be set again
inline constexpr uint16_t kPointAllThreads = 2;  // the kind stops every thread

struct pnt_entry {
  pnt_entry* next;  // next entry of the bucket
  uint16_t section;
  uint16_t planted;  // 1 while the breakpoint instruction is in the debuggee
  uint32_t offset;
  uint16_t kinds;             // kind bits of every point here
  uint16_t all_thread_kinds;  // kind bits of the points that stop every thread
  void* data[kPointData];     // kinds 1-9, then 18, 11, 12
};

// A program node's table: the bucket heads and the entry the last lookup
// found (or null).
struct pnt_table {
  pnt_entry* buckets[kPointBuckets];
  pnt_entry* cache;
};

// The kind's bit in an entry (0 for 10, 17 and kinds outside 1-18), and the
// index of its data pointer (-1 for kinds without data).
uint16_t pnt_kind_bit(uint16_t kind);
int pnt_data_index(uint16_t kind);
uint32_t pnt_bucket(uint16_t section, uint32_t offset);

int pnt_set(uint16_t kind, prg_node* program, uint16_t section, uint32_t offset, void* data, uint16_t flags);
void pnt_delete(uint16_t kind, prg_node* program, uint16_t section, uint32_t offset);
// Kind 0 removes every kind.
void pnt_delete_program(uint16_t kind, prg_node* program, bool lift);
int pnt_plant_program(uint16_t plant, prg_node* program);
void pnt_free_table(prg_node* program);
// The link after which an entry for (section, offset) belongs: the address
// of the bucket head or of a predecessor's `next`.
pnt_entry** pnt_find_position(uint16_t section, uint32_t offset, pnt_entry** head);

// The program's table, or null.
inline pnt_table* pnt_table_of(prg_node* program) { return static_cast<pnt_table*>(program->point_table); }

// Fills the hit record from an entry's bit set `bits`; with `resume_only`
// only kinds 1-4 and 18 and their data are copied.
void pnt_fill_hit(prg_node* program, const pnt_entry* entry, uint16_t bits, bool resume_only, pnt_hit* hit);

}  // namespace debugengine
