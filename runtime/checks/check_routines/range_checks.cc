// QTR7CHKS, QTR7CHKM, QTR7CHKO: subscripts and indexes within their
// bounds, reference modifications within their item, OCCURS DEPENDING ON
// values between 0 and their maximum.

#include <cstdint>
#include <string>

#include "runtime/checks/check_routines/check_frame.h"

namespace runchecks {
namespace {

constexpr uint32_t kSubscriptOutOfRange = 820;
constexpr uint32_t kReferenceOutOfItem = 821;
constexpr uint32_t kDependingOutOfRange = 822;

bool program_below_utf8_names(const PROGRAM_CONTROL_AREA* area) { return area->format_level < FORMAT_UTF8_NAMES; }

// The program insert and the two common inserts of these three routines.
void report(PROGRAM_CONTROL_AREA* area, uint32_t number, const std::string& first_name, const char* last) {
  CheckReport report(area);
  std::string position = report.position();
  std::string program = program_insert(area, NameRule::kDropBlanks, program_below_utf8_names(area));
  if (last == nullptr) {
    report.issue(number, {report.severity_text(), program.c_str(), position.c_str(), first_name.c_str()});
  } else {
    report.issue(number, {report.severity_text(), program.c_str(), position.c_str(), first_name.c_str(), last});
  }
}

}  // namespace
}  // namespace runchecks

void QTR7CHKS(PROGRAM_CONTROL_AREA* area, const SUBSCRIPT_CHECK_BLOCK* block) {
  using namespace runchecks;
  if (check_off(area->pcb)) return;
  int32_t count = block->dimensions;
  bool failed = false;
  for (int32_t i = 0; i < count; ++i) {
    const SUBSCRIPT_CHECK_ENTRY& e = block->entries[i];
    failed = failed || e.value < e.lowest || e.value > e.highest;
  }
  if (!failed) return;
  std::string name = data_name(area, block->name);
  // Entry i is dimension n - i: dimension 1 is reported first.
  for (int32_t i = count - 1; i >= 0; --i) {
    const SUBSCRIPT_CHECK_ENTRY& e = block->entries[i];
    if (e.value >= e.lowest && e.value <= e.highest) continue;
    char dimension[16];
    std::snprintf(dimension, sizeof dimension, "%1d", count - i);
    dimension[1] = '\0';
    report(area, kSubscriptOutOfRange, name, dimension);
  }
}

void QTR7CHKM(PROGRAM_CONTROL_AREA* area, const REFMOD_CHECK_BLOCK* block) {
  using namespace runchecks;
  if (check_off(area->pcb)) return;
  // In 64 bits: a start near the top of the range cannot wrap past the end.
  int64_t end = static_cast<int64_t>(block->start) + block->length - 1;
  if (block->length >= 1 && block->start >= block->lowest && end <= block->highest) return;
  report(area, kReferenceOutOfItem, data_name(area, block->name), nullptr);
}

void QTR7CHKO(PROGRAM_CONTROL_AREA* area, const ODO_CHECK_BLOCK* block) {
  using namespace runchecks;
  if (check_off(area->pcb)) return;
  if (block->value >= 0 && block->value <= block->maximum) return;
  std::string second = data_name(area, block->second_name);
  report(area, kDependingOutOfRange, data_name(area, block->first_name), second.c_str());
}
