// The thread list of a debuggee: one thrdinf per thread in ascending order
// of its debugger number, the numbering, and the suspension the library
// keeps for each thread. A suspended thread stays stopped when the others
// are resumed; the mark names the threads a suspension of all (others)
// suspended, so that exactly those are resumed again.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

enum : int32_t { kByNumber = 1, kBySystemId = 2 };
enum : uint32_t { kMostSuspensions = 127 };

thrdinf* tgt_find_thread(const dbginf* info, uint32_t number, int32_t kind);
uint32_t tgt_dbg_id_of(const dbginf* info, uint32_t system_id);

// The next free number after the last allocated one, wrapping from
// 0xFFFFFFFF to 1; 0 when every number is taken.
uint32_t tgt_new_thread_id(dbginf* info);
// A new, unlinked entry for the system thread, numbered; null when no
// number or no memory is left.
thrdinf* tgt_new_thread(dbginf* info, uint32_t system_id);
void tgt_insert_thread(dbginf* info, thrdinf* entry);
// 0, or -1 when no entry has the number.
int32_t tgt_remove_thread(dbginf* info, uint32_t number);
void tgt_free_threads(dbginf* info);

// Whether the number is one of the ended threads every entry treats apart.
bool tgt_is_ended_number(const tgtstate* state, uint32_t number);

// The previous suspension count, or -1 (suspended too often, or no thread).
int32_t tgt_suspend_thread(thrdinf* entry);
int32_t tgt_resume_thread(thrdinf* entry);
// Suspends and marks every thread but `spared` (a system ID, 0 for none)
// and those already marked.
void tgt_suspend_others(dbginf* info, uint32_t spared);
void tgt_suspend_all(dbginf* info);
void tgt_resume_marked(dbginf* info);

}  // namespace dbgtarget
