// READY, the data manipulation statements, FINISH and the #DBC- entries
// after #DBC-INIT: each checks the order, calls the client with the run
// unit's READY handle and analyses a failure.

#include <cstdio>
#include <cstring>

#include "runtime/entries/netdbbridge/bridge_failures.h"

namespace netdbbridge {
namespace {

constexpr uint32_t kClientFailed = 394;
constexpr uint32_t kOutOfOrder = 395;
constexpr int32_t kStatement = 0;
constexpr int32_t kRunUnitEnd = 4;
constexpr uint8_t kFinishCode = 2;

uint8_t* argument(void* const* arguments, int index) { return static_cast<uint8_t*>(arguments[index]); }

// The run unit's pointer is cleared before the block is freed, so it does not point at freed
// memory and a later READY is accepted.
void drop_ready(RCB* rcb) {
  void* record = rcb->network_database_bridge;
  rcb->network_database_bridge = nullptr;
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &record, 0);
}

// The client's answer to a statement, analysed when it is -1.
intptr_t checked(PROGRAM_CONTROL_AREA* area, const char* name, int32_t answer, const uint8_t* status,
                 Statuses statuses) {
  // The analysis comes back for a status it does not act on, and the program then receives the -1
  // itself.
  if (answer == -1) analyse_failure(area, name, status, statuses);
  return answer;
}

intptr_t finish(PROGRAM_CONTROL_AREA* area, void* const* arguments) {
  NetDbReadyRecord* ready = ready_record(area, "FINISH");
  NetDbBinding* binding = static_cast<NetDbBinding*>(area->pcb->network_database_bridge);
  int32_t answer = binding->finish(ready->handle, argument(arguments, 0), argument(arguments, 1));
  // Dropped before the analysis, which may not return. Even a failed FINISH therefore leaves the
  // run unit without a READY, and the handle must not be used after this point.
  drop_ready(area->rcb);
  if (answer != -1) return 0;
  analyse_failure(area, "FINISH", argument(arguments, 1), Statuses::kConditionAndError);
  return -1;
}

// STOP RUN of a READY run unit: the FINISH the program did not give.
void finish_at_stop_run(RCB* rcb) {
  auto* ready = static_cast<NetDbReadyRecord*>(rcb->network_database_bridge);
  auto* binding = static_cast<NetDbBinding*>(rcb->pcb->network_database_bridge);
  // A run unit that never gave READY, or has already given FINISH, is an ordinary case at STOP
  // RUN, so ready_record with its message is not used here.
  if (ready == nullptr) return;
  uint8_t* communication = ready->communication;
  // The request is written into the program's own communication area, at the address saved by
  // READY, so that storage must still exist at STOP RUN.
  communication[36] = 0;
  communication[NETDB_FUNCTION_CODE] = kFinishCode;
  communication[38] = 0;
  communication[39] = 0;
  // The client's answer is not looked at: a failure here gives no message, and the record is
  // dropped either way.
  if (binding != nullptr) binding->finish(ready->handle, communication, ready->status);
  drop_ready(rcb);
}

// Reads the pointer without the process lock or a null check, so callers go through ready_record
// first, which ends the run unit when there is no binding.
NetDbBinding* binding_of(PROGRAM_CONTROL_AREA* area) {
  return static_cast<NetDbBinding*>(area->pcb->network_database_bridge);
}

}  // namespace
}  // namespace netdbbridge

using namespace netdbbridge;

intptr_t QTR9BRDY(PROGRAM_CONTROL_AREA* area, void* const* arguments) {
  PCB* pcb = area->pcb;
  NetDbBinding* binding = bound_client(pcb, "READY");
  // Checked before the client is called, so a second READY cannot replace the handle of the first.
  if (area->rcb->network_database_bridge != nullptr) fail(pcb, kOutOfOrder, "READY", "DUPLICATE READY");
  void* block = nullptr;
  pcb->vector.QTR1TMEM(area->rcb, MEM_ALLOCATE | MEM_ZERO_FILL, &block, sizeof(NetDbReadyRecord));
  auto* record = static_cast<NetDbReadyRecord*>(block);
  void* words[4] = {area->word_56, area->data_base, arguments[2], arguments[3]};
  intptr_t handle = binding->ready(arguments[0], arguments[1], words);
  if (handle == 0) {
    // Handle 0 is the client's failure. The block is freed first because the analysis does not
    // return for status "99"; for other statuses the program gets 0 and may try READY again.
    pcb->vector.QTR1TMEM(area->rcb, MEM_FREE, &block, 0);
    analyse_failure(area, "READY", argument(arguments, 1), Statuses::kErrorOnly);
    return 0;
  }
  *record = {handle, argument(arguments, 0), argument(arguments, 1)};
  // Stored only after success, so a record found here by later statements has a handle other than
  // 0.
  area->rcb->network_database_bridge = record;
  return handle;
}

intptr_t QTR9BMCR(PROGRAM_CONTROL_AREA* area, void* const* arguments) {
  // Only the name comes from the area passed in this call; the client works with the two areas
  // saved at READY.
  const char* name = statement_name(argument(arguments, 0));
  NetDbReadyRecord* ready = ready_record(area, name);
  int32_t answer = binding_of(area)->statement(ready->handle, ready->communication, ready->status);
  return checked(area, name, answer, ready->status, Statuses::kConditionAndError);
}

intptr_t QTR9BMSG(PROGRAM_CONTROL_AREA* area, void* const* arguments) {
  const uint8_t* communication = argument(arguments, 0);
  const char* name = statement_name(communication);
  NetDbReadyRecord* ready = ready_record(area, name);
  char detail[32];
  std::snprintf(detail, sizeof detail, "DBSCB=%.2s,DBECB=%.2s", reinterpret_cast<const char*>(communication + NETDB_DBSCB),
                reinterpret_cast<const char*>(communication + NETDB_DBECB));
  // Must come before fail, which does not return. The client's answer is ignored, and the message
  // shows the codes as they stood before this call.
  binding_of(area)->transaction(ready->handle, arguments[1]);
  fail(area->pcb, kClientFailed, name, detail);
}

intptr_t QTR9BFIN(intptr_t first, intptr_t request, intptr_t arguments, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  // The request decides what first points at: a control area for 0, the run unit's RCB for 4.
  // Other requests do nothing and answer 0.
  if (request == kStatement) {
    return finish(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first), reinterpret_cast<void* const*>(arguments));
  }
  if (request == kRunUnitEnd) finish_at_stop_run(reinterpret_cast<RCB*>(first));
  return 0;
}

intptr_t QTR9LOAD(PROGRAM_CONTROL_AREA* area, void* const* arguments) {
  NetDbReadyRecord* ready = ready_record(area, "#DBC-LOAD");
  int32_t answer = binding_of(area)->load(ready->handle, arguments[0]);
  // As with the data manipulation statements, status "98" resumes the main program here.
  return checked(area, "#DBC-LOAD", answer, ready->status, Statuses::kConditionAndError);
}

intptr_t QTR9SLIT(PROGRAM_CONTROL_AREA* area, void* const* arguments) {
  NetDbReadyRecord* ready = ready_record(area, "#DBC-SET");
  int32_t answer = binding_of(area)->set_literal(ready->handle, arguments[0], arguments[1], arguments[2], arguments[3]);
  // Status "98" does not resume the main program here; the -1 goes back to the caller.
  return checked(area, "#DBC-SET", answer, ready->status, Statuses::kErrorOnly);
}

intptr_t QTR9TRCN(PROGRAM_CONTROL_AREA* area, void* const* arguments) {
  NetDbReadyRecord* ready = ready_record(area, "#DBC-TRCN");
  int32_t answer = binding_of(area)->transaction(ready->handle, arguments[0]);
  return checked(area, "#DBC-TRCN", answer, ready->status, Statuses::kErrorOnly);
}
