// The capability map of the printer in use, with the timing line of each
// driver query.
#include <string>

#include "forms/engine/log_entries/call_timer.h"
#include "forms/engine/printer/settings/paper_map.h"
#include "forms/engine/session/session_block.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

using printplatform::kCapabilityBinNames;
using printplatform::kCapabilityBins;
using printplatform::kCapabilityPaperNames;
using printplatform::kCapabilityPapers;

// The session whose queries are being timed (the driver's entries take no
// context of their own); null when none.
thread_local Ditbl* timed_session = nullptr;

bool counted_edition(int32_t edition) { return edition == 7 || edition == 8; }

// A query's timing line is named by its place among the queries.
void timed(const CallTimer& timer, uint16_t capability, bool counting) {
  if (timed_session == nullptr || timed_session->timing_prt == 0) return;
  const bool counted = counted_edition(ExZqModGetExecProductID());
  int number = 11;
  switch (capability) {
    case kCapabilityBinNames: number = counting ? 1 : 5; break;
    case kCapabilityBins: number = counting ? 2 : counted ? 6 : 7; break;
    case kCapabilityPaperNames: number = counting ? 3 : 8; break;
    case kCapabilityPapers: number = counting ? 4 : counted ? 9 : 10; break;
    default: break;
  }
  const std::string name = "DeviceCapabilities-" + std::to_string(number);
  timer.line("PRT", true, name.c_str(), timed_session->session);
}

int32_t timed_narrow(const char* device, uint16_t capability, char* output, uint32_t most, uint32_t* error) {
  const CallTimer timer;
  const int32_t result = ExApi_DeviceCapabilitiesBounded(device, capability, output, most, error);
  timed(timer, capability, output == nullptr);
  return result;
}

int32_t timed_wide(const char16_t* device, uint16_t capability, char16_t* output, uint32_t most, uint32_t* error) {
  const CallTimer timer;
  const int32_t result = ExApi_DeviceCapabilitiesBoundedW(device, capability, output, most, error);
  timed(timer, capability, output == nullptr);
  return result;
}

int32_t edition() { return ExZqModGetExecProductID(); }

}  // namespace

int32_t query_capability_map(const char* printer, CapabilityMap* map, Ditbl* ditbl, uint32_t* error) {
  static const printerinfo::CapsDriver driver = {timed_narrow, timed_wide, edition, ExZqEnvUnicodeSys};
  timed_session = ditbl;
  const int32_t result =
      printerinfo::pinf_query_printer_caps(printer, map, error, nullptr, ditbl != nullptr ? ditbl->module : nullptr,
                                           driver);
  timed_session = nullptr;
  return result;
}

void free_capability_map(CapabilityMap* map) { printerinfo::pinf_free_printer_caps(map); }

}  // namespace formengine
