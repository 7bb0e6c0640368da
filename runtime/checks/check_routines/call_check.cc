// QTR7CHKP: the USING and RETURNING parameters of a CALL against the
// called program's description.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/checks/check_routines/check_frame.h"
#include "runtime/checks/little_endian.h"

namespace runchecks {
namespace {

constexpr uint32_t kParametersDisagree = 812;
constexpr uint32_t kFixedParameterBytes = 8;  // RETURNING attribute and USING count

const uint8_t* bytes_of(const INTERFACE_DESCRIPTION* d) { return reinterpret_cast<const uint8_t*>(d); }

// The byte at the offset is the length and the characters follow it. The view points into the
// description, which must outlive it.
std::string_view counted_at(const INTERFACE_DESCRIPTION* d, uint32_t offset) {
  const uint8_t* name = bytes_of(d) + offset;
  return std::string_view(reinterpret_cast<const char*>(name + 1), name[0]);
}

// USING attributes the description really holds (its length bounds them).
uint32_t using_attributes(const INTERFACE_DESCRIPTION* d) {
  // With a length of 20, (20 - 8) / 4 leaves room for 3 attributes; with 8 or less there is none.
  // A using_count larger than this must not make the comparison read beyond the block.
  uint32_t room = d->parameters_length > kFixedParameterBytes ? (d->parameters_length - kFixedParameterBytes) / 4 : 0;
  return std::min(d->using_count, room);
}

// Which parameter disagrees; empty when the descriptions differ elsewhere.
std::string disagreement(const INTERFACE_DESCRIPTION* first, const INTERFACE_DESCRIPTION* second) {
  // The counts are compared first, then the USING attributes in order, then RETURNING, so only the
  // first difference is named. If the third attribute differs, the text is "USING 3RD PARAMETER".
  if (first->using_count != second->using_count) return "USING PARAMETER NUMBER";
  uint32_t count = std::min(using_attributes(first), using_attributes(second));
  for (uint32_t i = 0; i < count; ++i) {
    if (first->using_attributes[i] == second->using_attributes[i]) continue;
    uint32_t k = i + 1;
    const char* suffix = k == 1 ? "ST PARAMETER" : k == 2 ? "ND PARAMETER" : k == 3 ? "RD PARAMETER" : "TH PARAMETER";
    char text[48];
    std::snprintf(text, sizeof text, "%s%d%s", "USING ", static_cast<int>(k), suffix);
    return text;
  }
  if (first->returning != second->returning) return "RETURNING PARAMETER";
  return std::string();
}

std::string call_position(const INTERFACE_DESCRIPTION* d) {
  CALL_POSITION at;
  std::memcpy(&at, bytes_of(d) + d->position_offset, sizeof at);
  char text[48];
  if (at.copy_book != 0) {
    std::snprintf(text, sizeof text, "LINE=%d-%d.%d", at.copy_book, static_cast<int>(read_u24(at.line)), at.statement);
  } else {
    std::snprintf(text, sizeof text, "LINE=%d.%d", static_cast<int>(read_u24(at.line)), at.statement);
  }
  return text;
}

}  // namespace
}  // namespace runchecks

void QTR7CHKP(PROGRAM_CONTROL_AREA* area, const INTERFACE_DESCRIPTION* first, const INTERFACE_DESCRIPTION* second) {
  using namespace runchecks;
  if (check_off(area->pcb)) return;
  // Equal lengths are required first, so one length bounds the comparison in both blocks.
  // Identical bytes from `returning` onward end the check without building any text.
  if (first->parameters_length == second->parameters_length &&
      std::memcmp(&first->returning, &second->returning, first->parameters_length) == 0) {
    return;
  }
  std::string parameter = disagreement(first, second);
  // The blocks can differ in bytes although count, compared attributes and RETURNING agree; that
  // is not reported. The return must come before CheckReport, whose constructor uses up one of the
  // run's reports.
  if (parameter.empty()) return;
  CheckReport report(area);
  bool method = (second->flags & INTERFACE_METHOD) != 0;
  std::string program = program_insert(counted_at(second, second->name_offset),
                                       method ? counted_at(second, second->class_name_offset) : std::string_view(),
                                       method, (area->code_set & 0x1F) != CODE_SET_UNICODE);
  // The position comes from the second description, like the program name, and not from
  // report.position(), so it cannot raise the severity.
  std::string position = call_position(second);
  report.issue(kParametersDisagree, {report.severity_text(), parameter.c_str(), program.c_str(), position.c_str()});
}
