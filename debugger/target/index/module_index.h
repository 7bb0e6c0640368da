// The module symbol index: for each module of the debuggee an lmentry with
// the ranges of its four sections, the program areas the compiler placed in
// each and the object file names it was linked from, built from the
// module's image file when the module is registered.
//
// Program areas come from the "$" symbols of .symtab (see symbol_names.h):
// an area exists when both its start and its size symbol are present; its
// start is the load base plus the start symbol's value. The modules of the
// hook table (hook_table.h) are scanned for exports instead.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

typedef struct Elf Elf;

namespace dbgtarget {

// Internal results of the index besides 0 and kTgtNoMemory.
enum : int32_t {
  kIndexDropped = -1001,       // a module with programs lacks .text, .data or .rodata
  kIndexUnreadable = -1002,    // the image file cannot be opened as an image
  kIndexNoName = -1007,        // no file name for the module
};

// Registers one module loaded at `load_base` from the image file open on
// `fd` (closed here on every path once a name is known): fills the bare
// entry of that load base, or a new one. A file that is no ELF64 x86-64
// image registers the module with an empty index. Results: 0, kTgtBadArgument
// (no state), kIndexNoName, kIndexUnreadable, kIndexDropped, kTgtNoMemory.
int32_t tgt_add_module(tgtstate* state, const char* file_name, int fd, uint64_t load_base);

// The same over an image already open (used by the file path above and by
// the fuzz harness); closes nothing.
int32_t tgt_index_image(tgtstate* state, const char* file_name, Elf* image, uint64_t load_base);

// A new bare entry (no name) at the head of the module list, or null.
lmentry* tgt_new_module(tgtstate* state, uint64_t load_base);

// The newest entry of that file name (case-insensitive), or null.
lmentry* tgt_find_module(const tgtstate* state, const char* file_name);

// Removes the module loaded at `load_base`: copies its file name (520
// bytes), forgets its breakpoints and clears the hook slots it owns. 0 or
// kTgtUnknownModuleName.
int32_t tgt_module_freed(uint64_t load_base, tgtstate* state, char* file_name);

void tgt_unlink_module(tgtstate* state, lmentry* module);
// Unlinks and frees `module` when it is still in the list (a registration
// that failed may have dropped it already).
void tgt_drop_if_listed(tgtstate* state, lmentry* module);
void tgt_free_module(lmentry* module);
void tgt_free_modules(tgtstate* state);

}  // namespace dbgtarget
