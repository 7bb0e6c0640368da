// The memory of a process under debug as the process itself reaches it:
// pages it may not read (or write) are refused, as the processor refuses
// them, where the procfs mem file reaches every mapped page (a guard page,
// code). For a debugger that carries out an instruction of the process in
// its place. A transfer is whole or nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::os {

bool read_as_debuggee(uint32_t process_id, uint64_t address, void* into, std::size_t size);
// A range across a page boundary is refused unchanged: the system could
// write its first part only.
bool write_as_debuggee(uint32_t process_id, uint64_t address, const void* from, std::size_t size);

}  // namespace platform::os
