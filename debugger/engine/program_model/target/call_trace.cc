#include "debugger/engine/program_model/target/call_trace.h"

#include <cstdio>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/entries/session/trace_procedures.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine {

call_trace::call_trace(int32_t code) : code_(code), on_(ses_trace().library != nullptr) {
  if (!on_) return;
  ses_trace().logfile(1);
  ses_trace().logging(code_, 0, 0, kTraceRecord, reinterpret_cast<uintptr_t>(ses_debuggee().dbginf), "dbginfp");
}

void call_trace::value(uint16_t kind, const void* value, const char* label) {
  if (on_) ses_trace().logging(code_, direction_, 0, kind, reinterpret_cast<uintptr_t>(value), label);
}

void call_trace::indexed(uint16_t kind, const void* value, const char* format, uint32_t index) {
  if (!on_) return;
  char label[96];
  std::snprintf(label, sizeof label, format, index);
  this->value(kind, value, label);
}

void call_trace::called() {
  if (!on_) return;
  ses_trace().logfile(2);
  ses_trace().checktime(code_, 0);
}

void call_trace::returned(int32_t result) {
  result_ = result;
  direction_ = 1;
  if (!on_) return;
  ses_trace().checktime(-2, 0);
  ses_trace().logfile(1);
}

void call_trace::finish(int32_t detail) {
  if (!on_) return;
  if (result_ == kTgtSystemCall) value(kTraceI32, &detail, "detail");
  value(kTraceI32, &result_, "復帰値");
  ses_trace().logfile(2);
}

void trace_address_inputs(call_trace& trace, const int32_t* amode, const addrinf* address) {
  if (!trace.on()) return;
  trace.value(kTraceCount, amode, "amode");
  trace.value(kTraceText, address->loadname, "addrinfp->loadname");
  trace.value(kTraceText, address->progid_name_ptr, "addrinfp->progid_name_ptr");
  trace.value(kTraceCount, &address->sectntype, "addrinfp->sectntype");
  trace.value(kTraceAddress, &address->addrs, "addrinfp->addrs");
  trace.value(kTraceU32, &address->offset, "addrinfp->offset");
}

}  // namespace debugengine
