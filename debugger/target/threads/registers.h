// Register access of one debuggee thread by register number (regstr's
// order), through the platform layer's ptrace register block.
#pragma once

#include <cstdint>

#include "debugger/target/dbgtarget.h"

namespace dbgtarget {

bool tgt_get_register(const thrdinf* entry, int32_t number, uint64_t* value);
bool tgt_get_registers(const thrdinf* entry, uint64_t values[kRegisterCount]);
bool tgt_set_register(const thrdinf* entry, int32_t number, uint64_t value);
bool tgt_set_registers(const thrdinf* entry, const uint64_t values[kRegisterCount]);
// Writes each register whose flag is exactly 1 and sets that flag to 0;
// the thread's other registers are written back as they were.
bool tgt_set_marked_registers(const thrdinf* entry, const uint64_t values[kRegisterCount],
                              uint8_t changed[kRegisterCount]);

bool tgt_get_ip(const thrdinf* entry, uint64_t* address);
bool tgt_set_ip(const thrdinf* entry, uint64_t address);

}  // namespace dbgtarget
