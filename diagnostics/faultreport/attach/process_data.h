// Reading the failed process: exported variables of its modules, memory at
// an address, the fault hook's fault information, and its environment and
// command line. Reads stay within what the caller needs: a text within
// its capacity, the environment within kEnvironmentLimit bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "diagnostics/faultreport/attach/attach_handle.h"

namespace faultreport {

inline constexpr std::size_t kEnvironmentLimit = 1 << 20;
// The fault hook's library and the C library, as their modules are named.
inline constexpr const char* kHookModule = "libfaulthook.so";
inline constexpr const char* kCLibraryModule = "libc.so.6";

// The address of `export_name` in the first module named `module_name`
// (without regard to case) that exports it, or of the program's own copy
// when its image exports the name too: 0, or kNotAllExported (address 0).
int32_t find_export(const AttachHandle& handle, const std::string& module_name, const std::string& export_name,
                    uint64_t& address);

// Memory at `where.address`: 0; kShortTransfer when the range is not all
// there; kSystemFailure with kDetailReadProcess / kDetailWriteProcess when
// the process is gone; kBadArgument for no size or no process. A write
// into a module's read-only data is refused with kWriteFailed.
int32_t read_process_data(const AttachHandle& handle, uint64_t address, void* into, std::size_t size);
int32_t write_process_data(const AttachHandle& handle, uint64_t address, const void* from, std::size_t size);

// The hook's error text (at most its 2,016 bytes, cut at a NUL), inline
// address and dump flag; a variable the hook does not export stays empty.
// 0, or kSystemFailure with kDetailReadProcess when the process is gone.
int32_t read_fault_info(const AttachHandle& handle, std::string& text, uint64_t& inline_address, bool& dump_flag);

// The hook's damaged-area record (48 bytes), when it flags one.
int32_t read_broken_area(const AttachHandle& handle, bool& broken, void* area48);

// The environment (the live environ array, else the procfs environ file)
// and the command line into the handle.
int32_t fetch_environment(AttachHandle& handle);

}  // namespace faultreport
