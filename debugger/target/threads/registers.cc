#include "debugger/target/threads/registers.h"

#include <cstddef>

#include "debugger/target/system/debuggee_process.h"

namespace dbgtarget {

namespace {

// Where each register number lies in the ptrace register block.
constexpr size_t kSlots[kRegisterCount] = {
    offsetof(Registers, gs),  offsetof(Registers, fs),     offsetof(Registers, es),  offsetof(Registers, ds),
    offsetof(Registers, rdi), offsetof(Registers, rsi),    offsetof(Registers, rbx), offsetof(Registers, rdx),
    offsetof(Registers, rcx), offsetof(Registers, rax),    offsetof(Registers, rbp), offsetof(Registers, rip),
    offsetof(Registers, cs),  offsetof(Registers, eflags), offsetof(Registers, rsp), offsetof(Registers, ss),
    offsetof(Registers, r8),  offsetof(Registers, r9),     offsetof(Registers, r10), offsetof(Registers, r11),
    offsetof(Registers, r12), offsetof(Registers, r13),    offsetof(Registers, r14), offsetof(Registers, r15),
};

uint64_t& slot(Registers& block, int32_t number) {
  return *reinterpret_cast<uint64_t*>(reinterpret_cast<char*>(&block) + kSlots[number]);
}

bool usable(const thrdinf* entry) { return entry != nullptr && entry->handle != 0; }
bool known(int32_t number) { return number >= 0 && number < kRegisterCount; }

bool read_block(const thrdinf* entry, Registers& block) {
  return usable(entry) && get_debuggee_registers(entry->handle, block);
}

}  // namespace

bool tgt_get_register(const thrdinf* entry, int32_t number, uint64_t* value) {
  Registers block{};
  if (value == nullptr || !known(number) || !read_block(entry, block)) return false;
  *value = slot(block, number);
  return true;
}

bool tgt_get_registers(const thrdinf* entry, uint64_t values[kRegisterCount]) {
  Registers block{};
  if (values == nullptr || !read_block(entry, block)) return false;
  for (int32_t number = 0; number < kRegisterCount; ++number) values[number] = slot(block, number);
  return true;
}

bool tgt_set_register(const thrdinf* entry, int32_t number, uint64_t value) {
  Registers block{};
  if (!known(number) || !read_block(entry, block)) return false;
  slot(block, number) = value;
  return set_debuggee_registers(entry->handle, block);
}

bool tgt_set_registers(const thrdinf* entry, const uint64_t values[kRegisterCount]) {
  Registers block{};
  if (!read_block(entry, block)) return false;
  for (int32_t number = 0; number < kRegisterCount; ++number) slot(block, number) = values[number];
  return set_debuggee_registers(entry->handle, block);
}

bool tgt_set_marked_registers(const thrdinf* entry, const uint64_t values[kRegisterCount],
                              uint8_t changed[kRegisterCount]) {
  Registers block{};
  if (!read_block(entry, block)) return false;
  for (int32_t number = 0; number < kRegisterCount; ++number) {
    if (changed[number] != 1) continue;
    slot(block, number) = values[number];
    changed[number] = 0;
  }
  return set_debuggee_registers(entry->handle, block);
}

bool tgt_get_ip(const thrdinf* entry, uint64_t* address) { return tgt_get_register(entry, kRegRip, address); }

bool tgt_set_ip(const thrdinf* entry, uint64_t address) { return tgt_set_register(entry, kRegRip, address); }

}  // namespace dbgtarget
