// Conversions between the two forms of a place: eng_address_to_location
// (absolute to symbolic) and eng_location_to_address.
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/program_model/target/address_forms.h"
#include "debugger/engine/program_model/target/call_results.h"
#include "debugger/engine/program_model/target/call_trace.h"
#include "debugger/engine/program_model/target/debuggee_state.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

// Turns an absolute debuggee address into module, section and offset, or those names back into an
// address, with one library query each way. Both directions work in place on the caller's
// tgt_location, run the query through traced and let map_result turn the library's result and
// detail into a small answer. The caller's record is assigned only after that answer is 0, so a
// failed conversion leaves its fields as they were.
constexpr int32_t kToLocationTrace = 0x302;
constexpr int32_t kToAddressTrace = 0x303;

}  // namespace

int eng_address_to_location(tgt_location* location) {
  if (location == nullptr) svc_abort(10130);
  addrinf address{};
  address.addrs = location->address;
  int32_t detail = 0;
  const int32_t result = traced(
      kToLocationTrace, detail,
      [&](call_trace& trace) { trace.value(kTraceAddress, &address.addrs, "addrinfp->addrs"); },
      [&] { return dbqrsect(ses_debuggee().dbginf, &address, &detail); },
      [&](call_trace& trace) {
        trace.value(kTraceText, address.loadname, "addrinfp->loadname");
        trace.value(kTraceText, address.progid_name_ptr, "addrinfp->progid_name_ptr");
        trace.value(kTraceCount, &address.sectntype, "addrinfp->sectntype");
        trace.value(kTraceU32, &address.offset, "addrinfp->offset");
      });
  const int answer = map_result(kAddressToLocationResults, result, detail);
  if (answer != 0) return answer;
  // An answer of 0 does not promise both names. With either one missing no symbolic form can be
  // built, so the caller gets 1, the same as for a place without a module or program.
  if (address.loadname == nullptr || address.progid_name_ptr == nullptr) return 1;
  tgt_location named{};
  if (eng_make_location(&named, kSessionPool, address.loadname, address.progid_name_ptr, address.sectntype,
                        address.offset, location->address) == 0)
    return 100;
  // The new location is complete before the old texts are released, so a memory shortage above
  // costs the caller nothing. The assignment then hands the texts of named to the caller, which is
  // why named itself is not cleared.
  loc_clear(location);
  *location = named;
  return 0;
}

int eng_location_to_address(tgt_location* location) {
  if (location == nullptr) svc_abort(10140);
  // Both names are required, because the absolute address handed to build_or_refuse below is a
  // plain 0 and cannot stand in for them.
  if (location->module == nullptr || location->section == nullptr) svc_abort(10140);
  target_address form;
  if (!form.build_or_refuse(location->module, location->section, location->offset, 0, 10141)) return 100;
  int32_t detail = 0;
  const int32_t amode = form.amode();
  const int32_t result = traced(
      kToAddressTrace, detail, [&](call_trace& trace) { trace_address_inputs(trace, &amode, form.info()); },
      [&] { return dbqraddr(ses_debuggee().dbginf, form.info(), &detail); },
      [&](call_trace& trace) { trace.value(kTraceAddress, &form.info()->addrs, "addrinfp->addrs"); });
  const int answer = map_result(kLocationToAddressResults, result, detail);
  if (answer == 0) location->address = form.info()->addrs;
  return answer;
}

}  // namespace debugengine
