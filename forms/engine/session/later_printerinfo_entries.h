// Entries of the printer information library that the engine uses once the
// library has them (the conversion of an in-memory printer information, the
// output check report and the save of a table), looked up by name in the
// loaded library; null while it lacks one.
#pragma once

#include <cstdint>

#include "forms/engine/print_info_table.h"

namespace formengine {

using ConvEntry = int32_t (*)(PrintInfTbl* table, void* reserved, const void* memory, void* reserved2,
                              int32_t* out_code);
using CheckEntry = int32_t (*)(PrintInfTbl* table, void* reserved, const char* report, int32_t destination,
                               const char* file, void* memory, int32_t check, int32_t* out_code);
using SaveEntry = int32_t (*)(PrintInfTbl* table, void* reserved, const char* path, int32_t length,
                              int32_t first, int32_t second, int32_t* out_code);

void* printerinfo_entry(const char* name);

}  // namespace formengine
