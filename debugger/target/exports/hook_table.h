// The hook table: 18 slots holding the debuggee addresses of exports that
// the library and the engine need, filled while the image files of the C
// library, libruncore.so and libruncorealt.so are read.
//
// The C library stands where the system's kernel library stood: calloc,
// free, exit, pthread_create and pthread_exit fill the allocation, release,
// process end, thread creation and thread end slots; the kernel slots
// without a counterpart stay 0. A slot keeps the address of the last module
// that exported its name, until that module is removed.
//
// An indirect function (STT_GNU_IFUNC) is exported as its resolver: the
// code it stands for is only known by running the resolver (forwarders.h,
// at the end of a start or an attach). Until then its slot is flagged; a
// flagged slot is never handed out, never made to run as the code.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// Whether a module of this file name is scanned for hooked exports (and so
// never searched for program symbols).
bool is_hooked_module(const char* file_name);

// An export of a scanned module: fills the slot of that name, if any.
void note_hooked_export(tgtstate* state, const char* name, uint64_t address, bool indirect);

// A data object the program's own image exports: the copy the process
// uses of the hooked data of that name, if it is hooked. Functions the
// program defines are not given here (an interposing allocator): the hooks
// stand on the library's code.
void note_program_copy(tgtstate* state, const char* name, uint64_t address);

// The slot that dbqrfadr reaches by `name`, or -1.
int32_t slot_of_accepted_name(const char* name);

// Owners: filled slots without one get `module`; on a failed registration
// they are cleared instead; a removed module's slots are cleared.
void own_unowned_hooks(tgtstate* state, lmentry* module);
void clear_unowned_hooks(tgtstate* state);
void clear_hooks_of(tgtstate* state, const lmentry* module);

// Whether the slots the library itself needs are all usable. It needs none
// (procfs serves memory, ptrace the end), so static programs can be
// debugged; a flagged slot would not count.
bool tgt_hooks_complete(const dbginf* info, int32_t kind);

}  // namespace dbgtarget
