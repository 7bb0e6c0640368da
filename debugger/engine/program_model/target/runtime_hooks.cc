// The runtime inside the debuggee: when libruncore.so is reported loaded,
// its debugger-present flag becomes 1 and a breakpoint stands on
// QTR7LKTC, the routine the runtime calls with every debug notice, so that
// each notice arrives as a target event of its own kind; the request entry
// QTR7LKLB is kept for runtime requests. libruncorealt.so gives RTALDBGI.
#include <strings.h>

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr int32_t kLookupTrace = 0x30f;
constexpr const char kRuntime[] = "libruncore.so";
constexpr const char kAltRuntime[] = "libruncorealt.so";

bool is_module(const lmntxt* module, const char* name) {
  return module != nullptr && module->loadname != nullptr && strcasecmp(module->loadname, name) == 0;
}

// The debuggee address of an export of `module`, or 0 when the library
// has none to give.
uint64_t look_up(const char* module, const char* name, const char* name_label) {
  uint64_t address = 0;
  const int32_t no_detail = 0;  // the lookup writes none
  const int32_t result = traced(
      kLookupTrace, no_detail,
      [&](call_trace& trace) {
        trace.value(kTraceText, module, "loadname");
        trace.value(kTraceText, name, name_label);
      },
      [&] { return dbqrfadr(ses_debuggee().dbginf, module, name, &address); },
      [&](call_trace& trace) { trace.value(kTraceAddress, &address, "addrs"); });
  return result == 0 ? address : 0;
}

void hook_runtime(const char* module) {
  const uint64_t flag = look_up(module, "qtrdbgfg", "exportname");
  if (flag == 0) svc_abort(10311);
  int32_t on = 1;
  tgt_mem_request write{nullptr, nullptr, 0, flag, sizeof on, &on};
  if (eng_write_target(&write) != 0) svc_abort(10310);

  const uint64_t notices = look_up(module, "QTR7LKTC", "funcname");
  if (notices == 0) svc_abort(10313);
  tgt_location at{};
  at.address = notices;
  if (eng_set_break(&at) != 1) svc_abort(10312);
  ses_debuggee().hook_address = notices;

  const uint64_t requests = look_up(module, "QTR7LKLB", "funcname");
  if (requests == 0) svc_abort(10314);
  ses_debuggee().request_entry = requests;
}

}  // namespace

void eng_hook_runtime(uint32_t count, lmntxt* const* modules) {
  for (uint32_t i = 0; i < count; ++i) {
    if (is_module(modules[i], kRuntime)) hook_runtime(modules[i]->loadname);
    if (is_module(modules[i], kAltRuntime)) {
      const uint64_t entry = look_up(modules[i]->loadname, "RTALDBGI", "funcname");
      if (entry == 0) svc_abort(10315);
      ses_debuggee().alt_debug_entry = entry;
    }
  }
}

void eng_runtime_unloaded(uint32_t count, lmntxt* const* modules) {
  debuggee_state& debuggee = ses_debuggee();
  for (uint32_t i = 0; i < count; ++i) {
    if (is_module(modules[i], kAltRuntime)) debuggee.alt_debug_entry = 0;
    // The addresses of an unloaded runtime may come to hold other code: a
    // breakpoint there is no runtime notice, and no request runs there.
    if (is_module(modules[i], kRuntime)) debuggee.hook_address = debuggee.request_entry = 0;
  }
}

}  // namespace debugengine
