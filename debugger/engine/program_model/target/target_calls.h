// The target call layer: the only way the engine reaches the debug target
// layer (dbgtarget.h). Each wrapper checks its arguments, converts the
// engine's records (counted texts, target locations) into the library's,
// traces the call while tracing is on, calls the entry and maps its result:
//
// - a small answer code for the results the caller handles (listed below);
// - the library's -25 always becomes the internal error its detail code
//   names (five digits beginning with 2);
// - the library's -1 (argument refused) is the wrapper's own internal error;
// - "ended": the debuggee cannot go on; the API call ends with -5 through
//   the entry frame.
//
// Internal errors end the call with -1 (svc_abort). Memory shortage while
// converting arguments gives the answer named "no memory" and sends nothing
// to the library. All wrappers use the current session's dbginf; texts the
// wrappers make for the caller are in pool 3.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// ---- records ----

// What a start or an attach needs (the session's start request): process
// ID 0 starts the program, else attaches to that process.
struct start_request {
  uint32_t process_id;
  char* program_name;
  uint16_t detach;
  ctlinf* control;       // the front end's control block, passed through
  char* parameters;      // run-time parameters, or null
  void* reserved;
};

// A read or write of debuggee memory: symbolic when both names are given
// (offset within the program section), else at `address`.
struct tgt_mem_request {
  counted_text* module;
  counted_text* section;
  uint32_t offset;
  uint64_t address;
  uint32_t size;
  void* buffer;
};

// One register asked of eng_get_registers: numbers as dbgtarget.h counts
// them (0-15 the classic roles gs ... ss, 16-23 r8 to r15).
struct register_request {
  register_request* next;
  uint16_t number;
  uint64_t value;        // filled
};

// eng_thread_attributes' result pointers; each may be null.
struct thread_attributes {
  uint32_t* sys_thread_id;
  uint32_t* suspend_count;
  uint32_t* word_1;
  uint32_t* word_2;
  int32_t* priority;
  tgt_location* location;  // the thread's current place, pool 3
};

// Event kinds of target_event.
enum : uint16_t {
  kTargetAttached = 0,
  kTargetStarted = 1,
  kTargetProcessEnded = 2,
  kTargetThreadCreated = 3,
  kTargetThreadEnded = 4,
  kTargetModulesLoaded = 5,
  kTargetModulesUnloaded = 6,
  kTargetBreakpoint = 7,
  kTargetLastChance = 8,
  kTargetInterrupted = 9,
  kTargetRuntimeNotice = 10,  // a hit on the runtime's QTR7LKTC
  kTargetFirstChance = 11,
};

// An event of the debuggee as the engine sees it. The location's texts are
// pool 3 (the receiver frees them with loc_clear); the module table is the
// library's, valid until the next continue.
struct target_event {
  uint32_t process_id;     // start and attach only
  uint32_t thread;         // debugger thread number
  uint32_t sys_thread_id;
  uint32_t suspend_count;
  uint32_t thread_words[2];
  int32_t priority;
  uint16_t kind;
  tgt_location location;
  uint32_t signal_no;
  uint32_t exit_code;
  uint32_t module_count;
  lmntxt** module_table;
};

// eng_visit_threads' visitor: 1 goes on, 0 stops the walk.
using thread_visitor = int (*)(uint32_t thread, uint32_t sys_thread_id, uintptr_t first, uintptr_t second);

// ---- wrappers (answers; every wrapper's internal errors in its .cc) ----

// 0 started (dbginf set, the event filled, the runtime hooked); 3 no such
// program; 4 not startable; 12 attach refused; 7 no such process; ended.
int eng_start_target(const start_request* request, target_event* event);
// Does nothing without a target (and writes no trace); clears dbginf.
void eng_quit_target();
// 0 an event (converted into *event) or 100 no memory for its location; 1
// nothing to continue; ended.
int eng_continue_target(int32_t no_step_over, int32_t report_first_chance, target_event* event);
// 0 module, program section and offset of location->address filled; 1 no
// module or program there; 100 no memory.
int eng_address_to_location(tgt_location* location);
// 0 location->address filled; 1 no such place; 100 no memory.
int eng_location_to_address(tgt_location* location);
// 1 planted; 0 no memory; ended.
int eng_set_break(const tgt_location* location);
// 1 removed (also: nothing planted at an absolute address); 0 no memory.
int eng_delete_break(const tgt_location* location);
// 0 done; 4 fewer bytes moved; 5 (read) / 6 (write) not readable or
// writable there; 100 no memory.
int eng_read_target(const tgt_mem_request* request);
int eng_write_target(const tgt_mem_request* request);
// Each node of the chain gets its register's value.
void eng_get_registers(uint32_t thread, register_request* request);
// 1 with the library's names (valid until the next call); 0 none; ended.
int eng_object_names(const char* module, uint16_t* count, char*** names);
// 0 with a new pool-3 array of the library's names (null for none); 1 no
// such module; 100 no memory; ended.
int eng_program_ids(const char* path, uint16_t* count, char*** ids);
// The debuggee address of `size` new zero-filled bytes; 0 with *reason 0
// (no memory) or 7 (the debuggee cannot run a procedure now).
uint64_t eng_alloc_target(uint32_t size, uint16_t* reason);
void eng_free_target(uint64_t address);
// Runs the runtime's request entry (any thread) or `procedure` on `thread`
// with one word: 0 ran; 7 the debuggee cannot run it or ended meanwhile.
int eng_run_procedure(uint64_t parameter);
int eng_run_procedure_on_thread(uint64_t procedure, uint32_t thread, uint64_t parameter);
// 0 done; 8 suspended too often (suspend) / not suspended (resume); 9 not
// possible now.
int eng_suspend_thread(uint32_t thread);
int eng_resume_thread(uint32_t thread);
// The number of threads visited, or -1 when the visitor answered other
// than 0 or 1. A null visitor counts them.
int eng_visit_threads(thread_visitor visitor, uintptr_t first, uintptr_t second);
// 0 with the asked values; a thread number the library does not know gives
// 0 with every asked value 0; 100 no memory for the location.
int eng_thread_attributes(uint32_t thread, const thread_attributes& out);
// 0 with the bounds [low, high) of the mapping that holds the thread's
// stack pointer; 1 not known (no such mapping, an ended thread).
int eng_stack_bounds(uint32_t thread, uint64_t* low, uint64_t* high);
// 1 the thread now stands at location; 0 no memory.
int eng_skip_to(uint32_t thread, const tgt_location* location);

// ---- the runtime inside the debuggee ----

// For libruncore.so (names compared case ignored): its flag qtrdbgfg := 1,
// a breakpoint on QTR7LKTC, the addresses of QTR7LKTC and QTR7LKLB kept in
// the session; for libruncorealt.so: RTALDBGI's address kept.
void eng_hook_runtime(uint32_t count, lmntxt* const* modules);
// RTALDBGI's address becomes 0 when libruncorealt.so is among the modules,
// those of QTR7LKTC and QTR7LKLB when libruncore.so is.
void eng_runtime_unloaded(uint32_t count, lmntxt* const* modules);

// The session's attach flag, cleared (the first event after an attach).
uint16_t ses_take_attach_flag();

}  // namespace debugengine
