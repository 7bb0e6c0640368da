#include "debugger/engine/program_model/target/start_refusals.h"
#include "debugger/engine/entries/session/caller_procedures.h"

#include <string>

#include "debugger/target/dbgtarget.h"

namespace debugengine {
namespace {

// The target layer's detail codes of a refused attach (-32) and of a start
// whose child the system would not let it trace (-23).
uint16_t refusal_message(int32_t result, int32_t detail) {
  if (result == kTgtAttachRefused) {
    switch (detail) {
      case 22840: return kRefusedOtherTracer;
      case 22841: return kRefusedPtraceScope;
      case 22842: return kRefusedCapability;
      case 22843: return kRefusedNoProcess;
      default: return kRefusedOtherRule;
    }
  }
  if (result == kTgtStartFailed) {
    if (detail == 20841) return kRefusedPtraceScope;
    if (detail == 20844) return kRefusedOtherRule;
  }
  return 0;
}

}  // namespace

void eng_tell_refusal(const start_request& request, int32_t result, int32_t detail) {
  const uint16_t number = refusal_message(result, detail);
  if (number == 0 || ses_caller().message == nullptr) return;
  const std::string insert =
      request.process_id != 0 ? std::to_string(request.process_id) : std::string(request.program_name);
  ses_caller().message(number, reinterpret_cast<uintptr_t>(insert.c_str()));
}

}  // namespace debugengine
