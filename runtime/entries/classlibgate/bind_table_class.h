// The class "*COB-BINDTABLE" as the core's object services see it: its
// factory and instance information blocks (static data of the library),
// the finalizer that frees an instance's table, and the process memory the
// tables are made of.
#pragma once

#include <cstdint>

#include "runtime/entries/classlibgate.h"

namespace classlibgate {

inline constexpr char kBindTableClass[] = "*COB-BINDTABLE";

// The factory information block, its links set on first use.
CLASS_BLOCK* bind_table_factory_block();

// The table in an object's data; null for an object without data.
BindTable* table_of(OBJECT_HEADER* object);

// Zero-filled process memory; null when `size` cannot be had.
void* process_memory(PCB* pcb, uint64_t size);
void free_process_memory(PCB* pcb, void* block);

}  // namespace classlibgate
