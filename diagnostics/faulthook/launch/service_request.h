// Handing a start to the attaching service: one request of 16 line-feed
// ended fields (5200 bytes, NUL after the text) over an AF_UNIX
// SOCK_SEQPACKET socket, one reply back. The service must run as root or as
// this process's own user; a busy service (its backlog full) is asked again
// every 50 ms up to the busy limit. Only async-signal-safe calls are made.
#pragma once

#include <cstdint>

#include "diagnostics/faulthook/launch/start_result.h"
#include "diagnostics/faulthook/tools/tool_entry.h"

namespace faulthook {

inline constexpr size_t kRequestBytes = 5200;
inline constexpr size_t kServiceTextBytes = 521;
inline constexpr char kDefaultServicePath[] = "/run/cobol/faulthook";
inline constexpr uint32_t kDefaultBusyLimitMs = 30000;
inline constexpr char kServiceName[] = "COBOL Tool Attaching Service";

// What the request carries beyond the tool entry, prepared outside the
// signal handler.
struct ServiceRoad {
  char path[108] = {};            // socket path; empty or too long: no service
  uint32_t busy_limit_ms = kDefaultBusyLimitMs;
  char perform_check[kServiceTextBytes] = {};  // @QDI_PERFORM_CHECK
  char environment[kServiceTextBytes] = {};    // @QDI_ENV
  char compatibility[kServiceTextBytes] = {};  // @QDI_COMPATIBILITY
  bool ymk = false;                            // the run uses the maker's code set
};

// Reads the socket path ("Pipe32"), the busy limit ("BusyTime", ms) and the
// debugger variables of the failing process.
void prepare_service_road(ServiceRoad& road);

// The request text in `area` (NUL-ended, the rest zero).
void format_service_request(const ToolEntry& entry, const ServiceRoad& road, const char* program_path,
                            char (&area)[kRequestBytes]);

// One transaction with the service; the result and detail of its reply, 4
// ("NAME=" the service) when it cannot be reached or is run by another user,
// 5 when it stays busy past the limit.
StartResult ask_attaching_service(const ToolEntry& entry, const ServiceRoad& road, const char* program_path,
                                  Detail& detail);

}  // namespace faulthook
