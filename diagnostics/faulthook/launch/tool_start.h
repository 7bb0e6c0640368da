// Starting the tool for the failing process and waiting until it attaches:
// the tool gets an eventfd (the only descriptor it inherits beyond the
// standard ones) that it writes once it is this process's tracer; the hook
// then breaks into it with SIGTRAP. Only async-signal-safe calls are made
// (fork, execve, poll, waitpid, kill), with everything allocated beforehand
// in the context, so the fault signal handler can start a tool as well.
#pragma once

#include "diagnostics/faulthook/launch/service_request.h"
#include "diagnostics/faulthook/launch/start_result.h"
#include "diagnostics/faulthook/tools/tool_entry.h"

namespace faulthook {

inline constexpr size_t kProgramPathBytes = 520;

// What a start needs of the process, prepared outside the signal handler.
struct StartContext {
  char program_path[kProgramPathBytes + 2] = {};  // in double quotes; empty when unreadable
  char* const* environment = nullptr;             // the child's own environment
  bool japanese = false;                          // the messages' language is Japanese
  ServiceRoad service;                            // for entries the attaching service starts
};

StartResult start_tool(const ToolEntry& entry, const StartContext& context, Detail& detail);

}  // namespace faulthook
