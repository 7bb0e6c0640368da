// CBL_GET_CALLER_INFO: the caller of a program in progress, found along
// the run unit's chain of program frames.

#include <cstring>

#include "runtime/core/core_internal.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

constexpr uint8_t kCallerInfoLevel = 67;

std::string_view name_of(const PROGRAM_CONTROL_AREA* area) {
  if (area == nullptr || area->program_name == nullptr) return {};
  return {area->program_name, area->name_length};
}

}  // namespace
}  // namespace runcore

int64_t CBL_GET_CALLER_INFO(const CALLER_NAME_RECORD* name, CALLER_INFO_RECORD* info, int32_t* count) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) return -4;
  std::string_view wanted =
      name != nullptr && name->length > 0 ? without_trailing_spaces(std::string_view(name->name, name->length)) : "";
  for (auto* frame = static_cast<CBL_FRAME*>(rcb->current_frame); frame != nullptr; frame = frame->caller) {
    PROGRAM_CONTROL_AREA* area = frame->control_area;
    if (name_of(area) != wanted) continue;
    if (area->format_level < kCallerInfoLevel) return -5;
    CBL_FRAME* caller = frame->caller;
    if (caller == nullptr || caller->control_area == nullptr) return -3;
    std::string_view caller_name = name_of(caller->control_area);
    auto length = static_cast<int32_t>(caller_name.size());
    if (info->size < length) return static_cast<int64_t>((static_cast<uint64_t>(length) << 32) | 0xFFFFFFFFu);
    std::memcpy(info->buffer, caller_name.data(), caller_name.size());
    info->size = length;
    // Arguments are not passed on the stack between the frames of this
    // runtime's programs, so no argument words lie between them.
    if (count != nullptr) *count = 0;
    return 0;
  }
  return -2;
}
