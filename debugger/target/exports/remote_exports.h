// Exports read from the debuggee's memory: a module's dynamic symbol table,
// reached from its ELF header through its program headers and its dynamic
// section, as the dynamic linker itself finds it.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

// The address of the plain (not indirect) function or object `name` that
// the module whose ELF header lies at `image_address` exports: 0, or -25
// with a detail code of group 209 (20900 header unreadable, 20901 not an
// ELF64 x86-64 header, 20902 program headers unreadable, 20903 no dynamic
// segment, 20904 dynamic section unreadable or without its tables, 20905
// hash table unreadable, 20907 name not found).
int32_t tgt_find_remote_export(tgtstate* state, uint64_t image_address, const char* name, uint64_t* address,
                               int32_t* detail);

// Calls `visit` for every defined, named, plain export (its name, its
// address, whether it is a function) until it answers true: 0 when it did,
// kExportsDone after the last, or -25 as above.
enum : int32_t { kExportsDone = 1 };
using ExportVisitor = bool (*)(void* context, const char* name, uint64_t address, bool function);
int32_t tgt_visit_remote_exports(tgtstate* state, uint64_t image_address, ExportVisitor visit, void* context,
                                 int32_t* detail);

}  // namespace dbgtarget
