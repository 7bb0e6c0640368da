// Parameters declared ANY LENGTH (QTR2ANYL): the called program learns the
// length of an argument its caller passed, or gets a RETURNING item of the
// caller's length from the run unit's memory, freed when it returns. The
// caller's argument table tells the lengths; callers compiled before it
// existed cannot serve such a parameter.

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/objects/object_services.h"

namespace runcore {
namespace {

// QTR2ANYL ends the run with 9999 for any code other than these two.
enum : int32_t { kUsing = 0, kReturning = 4 };
enum class Reason { kCallerTooOld = 1, kNoArgumentTable = 2 };
// USING accepts levels above this one while RETURNING accepts its own limit too, so a caller at
// level 50 can serve a USING parameter but not a RETURNING item, and one at 64 can serve both.
constexpr uint8_t kArgumentTableLevel = 48;  // format levels above this one pass argument tables
constexpr uint8_t kReturningTableLevel = 64;
constexpr uint32_t kNotSupported = 225;

template <typename Word>
Word read_word(const uint8_t* at) {
  // Copied bytewise because entry lengths are arbitrary byte counts, so a field may lie at an
  // unaligned address.
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The n-th argument's length (from 1); 0 when fewer were passed.
uint32_t argument_length(const uint8_t* table, uint32_t parameter) {
  uint32_t count = read_word<uint32_t>(table + ARGUMENT_TABLE_COUNT);
  if (parameter == 0 || count < parameter) return 0;
  const uint8_t* entry = table + ARGUMENT_TABLE_ENTRIES;
  // Entries differ in size, so the n-th is reached only by adding up the lengths before it. For
  // parameter 3 after entries of 16 and 20 bytes, the entry starts at 12 + 16 + 20 = 48 and its
  // argument length is read at 60.
  for (uint32_t i = 1; i < parameter; ++i) entry += read_word<uint16_t>(entry);
  return read_word<uint32_t>(entry + ARGUMENT_ENTRY_LENGTH);
}

// Returns -1 only when the exception service takes the failure; otherwise message 225 is issued
// and the run ends. A caller that is too old offers kind 5 and shows "VL"; a missing table offers
// kind 4 and shows the parameter number.
int32_t not_supported(PROGRAM_CONTROL_AREA* area, const PROGRAM_CONTROL_AREA* caller, int32_t code, Reason reason,
                      uint32_t parameter) {
  if (exception_service_takes(area, reason == Reason::kCallerTooOld ? 5 : 4)) return -1;
  std::string program(area->program_name, area->name_length);
  char parameter_text[24] = "VL";
  if (reason == Reason::kNoArgumentTable) std::snprintf(parameter_text, sizeof parameter_text, "PARM=%u", parameter);
  std::string caller_text = program_identification(caller);
  message_routine_for(area)(area->pcb, kNotSupported, 1, 4, program.c_str(), code == kUsing ? "USING" : "RETURNING",
                            parameter_text, caller_text.c_str());
  abnormal_end(area->pcb, 0, kNotSupported);
}

const ARGUMENT_DESCRIPTION* argument_description(PCB* pcb, const ANY_LENGTH_REQUEST* request) {
  const auto* description = static_cast<const ARGUMENT_DESCRIPTION*>(request->caller_arguments);
  // A missing description ends the run at once, unlike a description with a null table, which goes
  // through not_supported.
  if (description == nullptr) abnormal_end(pcb, 0, 9999);
  return description;
}

}  // namespace
}  // namespace runcore

int32_t QTR2ANYL(PROGRAM_CONTROL_AREA* area, int32_t code, const ANY_LENGTH_REQUEST* request) {
  using namespace runcore;
  PCB* pcb = area->pcb;
  if (code != kUsing && code != kReturning) abnormal_end(pcb, 0, 9999);
  FRAME_BLOCK* linkage = area->frame_block;
  // The format level that counts below is the caller's, not that of the program declaring the
  // parameter.
  const PROGRAM_CONTROL_AREA* caller = linkage != nullptr ? linkage->previous_control_area : nullptr;
  if (caller == nullptr) abnormal_end(pcb, 0, 9999);
  uint32_t parameter = request->parameter;

  if (code == kUsing) {
    if (caller->format_level <= kArgumentTableLevel) {
      return not_supported(area, caller, code, Reason::kCallerTooOld, parameter);
    }
    const ARGUMENT_DESCRIPTION* description = argument_description(pcb, request);
    if (description->table == nullptr) return not_supported(area, caller, code, Reason::kNoArgumentTable, parameter);
    *request->length = argument_length(description->table, parameter);
    return 1;
  }
  if (caller->format_level < kReturningTableLevel) {
    return not_supported(area, caller, code, Reason::kCallerTooOld, parameter);
  }
  const ARGUMENT_DESCRIPTION* description = argument_description(pcb, request);
  // Tested before the table, so a fixed-length item succeeds even when the table is null. Nothing
  // is allocated, and the frame block's storage is cleared along with the caller's results.
  if (description->returning_fixed >= 0) {
    *request->length = 0;
    *request->address = nullptr;
    linkage->storage = nullptr;
    return 1;
  }
  if (description->table == nullptr) return not_supported(area, caller, code, Reason::kNoArgumentTable, parameter);
  uint32_t length = argument_length(description->table, parameter);
  void* item = nullptr;
  // A nonzero result and a null item both count as failure; the length and address are stored only
  // after this test.
  if (pcb->vector.QTR1TMEM(area->rcb, MEM_ALLOCATE_ZEROED, &item, length) != 0 || item == nullptr) {
    out_of_memory(pcb);
  }
  *request->length = length;
  *request->address = item;
  linkage->storage = item;
  return 1;
}
