/*
 * Turns a statement out of order or a client failure into a message and the end of the run unit.
 * The order checks build on each other: ready_record first calls bound_client, so a missing
 * #DBC-INIT is reported before a missing READY. Both end in fail, which does not return, so
 * callers use the pointers they get without a null check.
 */
#include "runtime/entries/netdbbridge/bridge_failures.h"

#include <cstdio>
#include <cstring>

#include "runtime/entries/process_lock.h"

namespace netdbbridge {
namespace {

constexpr uint32_t kClientFailed = 394;
constexpr uint32_t kOutOfOrder = 395;
constexpr uint32_t kNoResumePoint = 396;

bool status_is(const uint8_t* status, const char* value) {
  return std::memcmp(status + NETDB_STATUS, value, 2) == 0;
}

}  // namespace

void fail(PCB* pcb, uint32_t number, const char* name, const char* detail) {
  if (detail != nullptr) pcb->vector.QTR1MESS(pcb, number, 0, 2, name, detail);
  else pcb->vector.QTR1MESS(pcb, number, 0, 1, name);
  pcb->vector.QTR1ABND(pcb, 0, static_cast<int32_t>(number));
  // Holds only while QTR1ABND does not return; any replacement of that service must keep to this.
  __builtin_unreachable();
}

NetDbBinding* bound_client(PCB* pcb, const char* name) {
  NetDbBinding* binding;
  {
    entries::ProcessLock lock(pcb, LOCK_NETWORK_DATABASE);
    binding = static_cast<NetDbBinding*>(pcb->network_database_bridge);
  }
  if (binding == nullptr) fail(pcb, kOutOfOrder, name, "NOT #DBC-INIT");
  return binding;
}

NetDbReadyRecord* ready_record(PROGRAM_CONTROL_AREA* area, const char* name) {
  bound_client(area->pcb, name);
  auto* record = static_cast<NetDbReadyRecord*>(area->rcb->network_database_bridge);
  if (record == nullptr) fail(area->pcb, kOutOfOrder, name, "NOT READY");
  return record;
}

void analyse_failure(PROGRAM_CONTROL_AREA* area, const char* name, const uint8_t* status, Statuses statuses) {
  PCB* pcb = area->pcb;
  if (statuses == Statuses::kConditionAndError && status_is(status, "98")) {
    // The resume record's first word is the routine that resumes the main
    // program; it does not come back.
    if (auto* resume = static_cast<void (**)()>(area->rcb->resume_record)) (*resume)();
    fail(pcb, kNoResumePoint, name);
  }
  // With kErrorOnly a status "98" also gets here and goes back to the caller.
  if (!status_is(status, "99")) return;
  // The longest text is 10 + 15 + 8 + 512 characters and the ending null, 546 bytes in all. The
  // precisions stop the reads at the field ends, as the fields need no null.
  char detail[600];
  std::snprintf(detail, sizeof detail, "ERRORCODE=%.15s,REASON=%.512s",
                reinterpret_cast<const char*>(status + NETDB_ERROR_CODE),
                reinterpret_cast<const char*>(status + NETDB_REASON));
  fail(pcb, kClientFailed, name, detail);
}

const char* statement_name(const uint8_t* communication) {
  static constexpr const char* kNames[] = {"FIND", "GET", "MODIFY", "ERASE", "CONNECT", "DISCONNECT", "STORE"};
  uint8_t code = communication[NETDB_FUNCTION_CODE];
  // Code 5 gives kNames[2], "MODIFY"; FINISH, code 2, is outside the table.
  return code >= 3 && code <= 9 ? kNames[code - 3] : "UNKNOWN";
}

}  // namespace netdbbridge
