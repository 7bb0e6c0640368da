// The runtime option service's parts, shared by its files; not exported.
// Names and values travel between the parts in UTF-16; the store keeps
// UTF-8 and the process environment is read and written in UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/processes/environment.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/options/option_store.h"

namespace runcore {

// Holds a process lock for one scope (none in single-thread mode).
class ScopedProcessLock {
 public:
  ScopedProcessLock(PCB* pcb, PROCESS_LOCK_NUMBER number) : pcb_(pcb), number_(number) { lock_process(pcb, number); }
  ~ScopedProcessLock() { unlock_process(pcb_, number_); }
  ScopedProcessLock(const ScopedProcessLock&) = delete;
  ScopedProcessLock& operator=(const ScopedProcessLock&) = delete;

 private:
  PCB* pcb_;
  PROCESS_LOCK_NUMBER number_;
};

inline StoreOwner process_store_owner(PCB* pcb) { return {pcb, nullptr}; }
inline OPTION_STORE* process_store(PCB* pcb) { return static_cast<OPTION_STORE*>(pcb->option_store); }
// The process store, made when there is none yet.
OPTION_STORE* process_store_made(PCB* pcb);

// The value of an option (function 24) for the modes 0, 10, 92 and 1-4, in
// full; nothing when it is absent or cannot be converted. Mode 92 gives the
// value of the run unit's entry.
std::optional<std::u16string> query_option(PCB* pcb, std::u16string_view name, int32_t mode, int32_t extra);

// A variable as function 12 sets it: name and value cut to the units the
// environment is read through, without trailing spaces, in UTF-8. Nothing
// for an empty name or text that does not convert.
std::optional<platform::os::EnvironmentVariable> environment_variable(std::u16string_view name,
                                                                      std::u16string_view value);

// Sets a process environment variable under the rules of function 12:
// 32767, or -1 for an empty name or a variable the system refuses.
int32_t set_environment_option(std::u16string_view name, std::u16string_view value);

// Function 40: reads every source into the process store and exports it.
int32_t load_options(PCB* pcb);
// Function 28.
int32_t end_option_service(PCB* pcb);
// Function 74, with the name in ANSI.
int32_t name_initialization_file(PCB* pcb, std::string_view name);

}  // namespace runcore
