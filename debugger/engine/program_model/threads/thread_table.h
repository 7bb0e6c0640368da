// The thread table: one entry per debuggee thread, in one of four
// containers by its state, so that the event layer finds the threads with
// a pending stop first and the thread queries visit live or ended ones.
//
// Invariants:
// - a live entry carries flag 0x0004 and exactly one class flag (0x0100
//   stopped, 0x0200 suspended, 0x0400 running) and sits in that container;
//   an ended one carries 0x0008 and sits in `ended`;
// - a thread lives in bucket (identifier mod bucket count), unsigned;
// - each chain is ordered by priority, highest first (signed); a new node
//   goes before the first node whose priority is not greater than its own,
//   so among equal priorities the newest comes first;
// - lookups try the three cached nodes, then stopped, suspended, running,
//   ended; walks visit containers in that same order.
//
// Single-threaded like the whole engine: no locks.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct target_event;

// The thread's frame-list holder (its operations belong to the call-stack
// frames); the table only owns the record and its mark bit.
struct frm_stack {
  void* head;
  uint32_t flags;  // 0x1 exited frame parked, 0x2 a position saved, 0x4 frame mark
  void* exited;
  uint8_t saved_state;
  uint16_t saved_from_statement;
  uint16_t saved_to_statement;
  uint32_t saved_from_offset;
  uint32_t saved_to_offset;
};

// Pending stop kinds whose data the table frees or clears.
enum : uint16_t {
  kStopNone = 0,
  kStopModulesLoaded = 5,
  kStopModulesUnloaded = 6,
  kStopBreakpoint = 9,
};

struct thr_state {
  uint32_t sys_thread_id;
  uint32_t suspend_count;
  uint32_t thread_words[2];    // 0 after a refresh
  int32_t priority;
  uint64_t skip_address;       // where the thread was last stepped over a stop (SKIP); 0 none
  uint32_t stop_serial;        // event_count of the event that set the stop
  uint16_t stop_kind;          // 1-18, 0 none
  uint16_t stop_step;          // next step of the pending stop
  tgt_location stop_location;  // owned
  void* pos_program;           // resolved stop position
  uint16_t pos_valid;
  uint16_t pos_statement;
  uint32_t pos_offset;
  uint64_t stop_datum;         // kind-dependent (kinds 14-17: a debuggee address)
  void* stop_data;             // kind-dependent, owned
  frm_stack frames;            // the thread's frame chain
};

enum : uint16_t {
  kThreadHold = 0x0001,
  kThreadReleased = 0x0002,
  kThreadLive = 0x0004,
  kThreadEnded = 0x0008,
  kThreadStopped = 0x0100,
  kThreadSuspended = 0x0200,
  kThreadRunning = 0x0400,
  kThreadClasses = kThreadStopped | kThreadSuspended | kThreadRunning,
  kNewThreadFlags = kThreadStopped | kThreadLive | kThreadHold,
};

struct thr_entry {
  uint32_t thread;  // the target layer's debugger thread number
  uint16_t pool;    // pool of the entry's memory
  uint16_t flags;
  thr_state* state;
};

struct thr_node {
  thr_node* next;
  thr_entry entry;
};

// A bucket count followed by that many chain heads.
struct thr_container {
  uint32_t bucket_count;
  thr_node* buckets[1];
};

struct thr_table {
  thr_node* last_found;       // cache of the last lookup found in a container
  thr_node* stop_node;        // the thread whose stop was taken last
  uint32_t selected_thread;   // the thread commands without a thread operand act on
  thr_node* selected_node;
  thr_container* stopped;     // 1 bucket
  thr_container* suspended;   // 8 buckets
  thr_container* running;     // 8 buckets
  thr_container* ended;       // 1 bucket
  uint32_t event_count;       // target events handled; a stop's serial number
  void* stop_record;          // the stop record last delivered (event layer)
  uint32_t suspension_changed;  // 1 after a suspend or resume, until the next continue
};

// ---- the table ----

// Allocates the table and its containers in `pool` (cleared); memory
// shortage ends the call with -3.
thr_table* thr_table_create(uint16_t pool);
// Frees every node (entry, state and what the state owns), the containers
// and the table.
void thr_table_free(thr_table* table);
thr_node* thr_table_find(thr_table* table, uint32_t thread);

// Walk callbacks: 1 goes on, 0 stops the walk (result 0), anything else
// stops it with result 100.
using thr_thread_callback = int (*)(uint32_t thread, void* data);
using thr_entry_callback = int (*)(thr_entry* entry, void* data);
// Select bit 4 walks stopped, suspended, running; bit 8 ended. Only
// entries whose flags share a bit with `select` are counted and passed
// (live entries carry 0x0004, ended ones 0x0008); *count gets the number
// counted before the stop. 1 when all were visited.
int thr_table_walk(thr_table* table, uint16_t select, thr_thread_callback callback, void* data, uint32_t* count);
int thr_table_walk_entries(thr_table* table, uint16_t select, thr_entry_callback callback, void* data,
                           uint32_t* count);
uint32_t thr_current(const thr_table* table);
// 0 for thread 0; else selects it (its node may be null) and answers 1.
int thr_select(thr_table* table, uint32_t thread);
// Resolves (on) or releases the stop position of `thread`, or of every live
// thread for 0, passing over `except` (0 excepts none).
void thr_table_position(thr_table* table, uint32_t thread, uint32_t except, int on);
// Without an event (before a continue) releases every live thread's frame
// mark; after one, refreshes every other live thread with its place and
// marks it.
void thr_table_mark_frames(thr_table* table, const target_event* event);

// ---- entries ----

// A node with a new entry (flags 0x0105) and a cleared state in `pool`;
// memory shortage ends the call with -3.
thr_node* thr_new_node(uint16_t pool, uint32_t thread, uint32_t sys_thread_id);
// Into, out of, and over to the container the entry's class flag names
// (internal errors 10811 and 10812 without a class flag).
void thr_insert(thr_table* table, thr_node* node);
void thr_remove(thr_table* table, thr_node* node);
void thr_reclassify(thr_table* table, thr_node* node);
// Class flag := suspended when suspend_count != 0, else stopped when a stop
// is pending, else running.
void thr_classify(thr_entry* entry);
// The thread ended: out of its container, into `ended`.
void thr_end_node(thr_table* table, thr_node* node);
// Out of the table and freed with its state.
void thr_drop_node(thr_table* table, thr_node* node);
// The counters (and, with `with_location`, the current place, which also
// releases the resolved position's values) as the target layer reports them.
void thr_refresh(thr_entry* entry, bool with_location);
// Suspend or resume in the target, refresh, mark the suspension changed,
// and reclassify when the count left or reached 0: 0 or the target's code.
int thr_suspend_node(thr_table* table, thr_node* node);
int thr_resume_node(thr_table* table, thr_node* node);
// Nonzero sets the hold flag and clears 0x0002; 0 clears it and sets 0x0002.
void thr_set_hold(thr_entry* entry, int on);

uint32_t thr_suspend_count(const thr_entry* entry);  // 0 without state
uint32_t thr_word_1(const thr_entry* entry);
uint32_t thr_word_2(const thr_entry* entry);
int32_t thr_priority(const thr_entry* entry);        // 0 without state
tgt_location* thr_stop_info(thr_entry* entry);       // null without state
bool thr_has_stop(const thr_entry* entry);
void thr_set_position(thr_entry* entry, void* program, uint16_t statement, uint32_t offset);
// On: the frames brought in line with the stop location and the position
// stored (once, until released); off: both taken back.
void thr_position(thr_entry* entry, int on);
// The resolved position, or one resolved for the moment and released again;
// null, 0, 0 without a state.
void thr_stop_position(thr_entry* entry, void** program, uint16_t* statement, uint32_t* offset);
// On: unless a stop is pending, marks the frames when the thread stands
// outside its innermost program (its caller's position set); off: a marked
// thread's program switch points are brought up to date and the mark goes.
void thr_mark_frames(thr_entry* entry, int on);

// ---- pending stops ----

// Sets the pending stop (internal error 10858 without a state or when the
// thread has ended). Kinds 14-17 with a nonzero datum get the location of
// that debuggee address; others a copy of `location`. A stop at the
// thread's skip_address clears it, and a breakpoint there starts at step 2.
void thr_set_stop(thr_entry* entry, uint32_t serial, uint16_t kind, const tgt_location* location, uint64_t datum,
                  void* data, uint32_t suspend_count, uint32_t word_1, uint32_t word_2, int32_t priority);
// Frees what the pending stop owns and clears it.
void thr_clear_stop(thr_entry* entry);
// SKIP: moves the thread past its stop to `location` in the target; then
// clears the stop, notes the address, refreshes the entry and resolves its
// position anew. 1 moved, 0 not.
int thr_skip_stop(thr_entry* entry, const tgt_location* location);

}  // namespace debugengine
