// The load-module records of the session (load_module, debugengine.h): one
// per module of the debuggee that carries debug information, newest first.
// Only these operations touch the record's fields; the accessors check
// nothing (callers pass valid records).
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

// A new zero-filled record in `pool`; any of the three names may be null.
// No memory: what was made is freed and the call ends with -3.
load_module* lm_create(uint16_t pool, const char* name, const char* file_name, const char* path_name,
                       uint64_t start_address, uint64_t end_address, int loaded);
// Frees each record of the chain with its names (not its units).
void lm_free_chain(load_module* first);
// Gives the record the session's next module ID and puts it first. IDs come
// from a counter that only grows, so an ID the front end kept never names
// another module; after 65,535 the counter starts again at 1.
void lm_add(load_module** head, load_module* record);
// Takes the record out of the list (its next becomes null) and returns it;
// a record not in the list leaves the list as it was.
load_module* lm_unlink(load_module** head, load_module* record);

// Counts the unit, gives `root` that count as its unit ordinal
// (prg_node::unit.tu_ordinal) and puts it first.
void lm_add_tu(load_module* record, prg_node* root);

// Calls visitor(ID, user) for each loaded record (a null visitor only
// counts) and counts them into *count: 1 all visited; 0 the visitor
// answered 0; 100 it answered something other than 0 or 1.
int lm_visit(load_module* head, int (*visitor)(uint16_t id, void* user), void* user, uint32_t* count);

load_module* lm_first(load_module** head);
load_module* lm_next(const load_module* record);
void* lm_first_tu(const load_module* record);
const counted_text* lm_name(const load_module* record);
const char* lm_file_name(const load_module* record);
const char* lm_path_name(const load_module* record);
uint64_t lm_start_address(const load_module* record);
uint64_t lm_end_address(const load_module* record);
uint16_t lm_id(const load_module* record);
void lm_set_loaded(load_module* record, int value);

}  // namespace debugengine
