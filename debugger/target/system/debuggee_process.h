// The target layer's seam to the system: the debuggee's memory through its
// procfs mem file, the facts procfs gives about its start, and the image
// files of its modules. Nothing else in the target layer calls the system.
//
// A memory transfer is whole or nothing: the mem file stops at the first
// unmapped page, and a transfer cut short there is reported as failed. The
// mem file writes pages that the debuggee can only read (its code), as a
// tracer needs; x86-64 keeps instruction fetches coherent with such writes,
// so no cache is flushed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbgtarget {

enum class Transfer { done, no_process, failed };

// The mem file of a process stopped under our ptrace, or -1.
int open_debuggee_memory(uint32_t process_id);
void close_debuggee_memory(int memory_fd);
Transfer read_debuggee(int memory_fd, uint64_t address, void* into, size_t size);
Transfer write_debuggee(int memory_fd, uint64_t address, const void* from, size_t size);

// The full path of the debuggee's program; false when procfs has none.
bool debuggee_program_path(uint32_t process_id, char* path, size_t size);
// A value of the debuggee's auxiliary vector (AT_ENTRY, ...), 0 when absent.
uint64_t debuggee_aux_value(uint32_t process_id, uint64_t type);

// An image file opened for reading, or -1; and its close.
int open_image_file(const char* path);
void close_image_file(int fd);

}  // namespace dbgtarget
