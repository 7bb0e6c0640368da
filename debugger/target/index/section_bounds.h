// The section ranges and groups of a module entry, from its image's section
// sizes and its programs' areas. A module without a .bss section whose
// programs carry uninitialised areas gets a .bss range spanning those
// areas, cut from the end of its .data range.
#pragma once

#include "debugger/target/index/image_symbols.h"

namespace dbgtarget {

// 0, or kIndexDropped when a module with programs lacks .text, .data or
// .rodata (the caller then unlinks and frees it).
int32_t tgt_set_bounds(lmentry* module, const SectionSizes& sizes, const ProgramSymbols* programs);

}  // namespace dbgtarget
