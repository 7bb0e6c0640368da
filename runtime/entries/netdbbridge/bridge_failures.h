// How the bridge reports: the order checks every statement makes, and the
// analysis of a client failure by the status the client left.
#pragma once

#include <cstdint>

#include "runtime/entries/netdbbridge.h"

namespace netdbbridge {

// Message `number` with the inserts, then the abnormal end of the run unit
// with the same number.
[[noreturn]] void fail(PCB* pcb, uint32_t number, const char* name, const char* detail = nullptr);

// Message 395 "NOT #DBC-INIT" unless the process has bound the client.
NetDbBinding* bound_client(PCB* pcb, const char* name);
// The binding, then message 395 "NOT READY" unless the run unit is READY.
NetDbReadyRecord* ready_record(PROGRAM_CONTROL_AREA* area, const char* name);

enum class Statuses { kErrorOnly, kConditionAndError };

// After a client answer of -1: status "98" resumes the main program at its
// resume point (message 396 without one), "99" gives message 394 with the
// error code and the reason; any other status returns.
void analyse_failure(PROGRAM_CONTROL_AREA* area, const char* name, const uint8_t* status, Statuses statuses);

// The statement's name by the function code of its communication area.
const char* statement_name(const uint8_t* communication);

}  // namespace netdbbridge
