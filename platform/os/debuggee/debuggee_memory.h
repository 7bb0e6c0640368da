// The memory of a process under debug, through its procfs mem file.
//
// A transfer is whole or nothing: the mem file stops at the first unmapped
// page, and a transfer cut short there is reported as failed. The mem file
// writes pages that the debuggee can only read (its code), as a tracer
// needs; x86-64 keeps instruction fetches coherent with such writes, so no
// cache is flushed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::os {

enum class DebuggeeTransfer { done, no_process, failed };

// The mem file of a process stopped under our ptrace, or -1.
int open_debuggee_memory(uint32_t process_id);
// Closes a mem file; -1 is ignored.
void close_debuggee_memory(int memory_fd);
// no_process for a mem file of -1 or one the system no longer knows.
DebuggeeTransfer read_debuggee(int memory_fd, uint64_t address, void* into, std::size_t size);
// Changes nothing of the range unless all of it can be written.
DebuggeeTransfer write_debuggee(int memory_fd, uint64_t address, const void* from, std::size_t size);

}  // namespace platform::os
