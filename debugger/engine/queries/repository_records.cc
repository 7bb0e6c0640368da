#include "debugger/engine/queries/repository_records.h"

#include "debugger/engine/debuginfo/qdi_format.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint32_t kRecordHead = 10;
constexpr uint32_t kMarkerLength = 20;
constexpr uint8_t kScopeMarker = 5;

bool is_marker(const uint8_t* record) {
  return (record[0] & kControlBit) != 0 && control_class(record[0]) == kScopeMarker;
}
uint32_t length_of(const uint8_t* record) { return is_marker(record) ? kMarkerLength : get_u16(record + 8); }

// Where the walk of `program` starts: a separately compiled class keeps
// its list with its first method (or its unit).
prg_node* list_holder(prg_node* program) {
  if (program->prg_kind != 4) return program;
  prg_node* at = program;
  while (at->first_child != nullptr && at->prg_kind != kCompilationUnit && at->prg_kind != kMethod)
    at = at->first_child;
  return at;
}

}  // namespace

int rec_repository(prg_node* program, dbi_ref* ref, const uint8_t** record) {
  if (program == nullptr) svc_abort(17070);
  *record = nullptr;
  if (program->prg_kind < kProgram || program->prg_kind > 4 || ref == nullptr) return 1;
  prg_node* holder = list_holder(program);
  dbi_ref at = *ref;
  if (at == 0) {
    at = holder->sec10_ref;
  } else {
    const uint8_t* current = dbi_area_span(holder, at, kRecordHead);
    if (current == nullptr) return 1;
    at += length_of(current);
  }
  for (; at != 0;) {
    const uint8_t* next = dbi_area_span(holder, at, kRecordHead);
    if (next == nullptr || ((next[0] & kControlBit) != 0 && !is_marker(next))) break;
    const uint32_t length = length_of(next);
    if (length < kRecordHead || dbi_area_span(holder, at, length) == nullptr) return 1;
    if (!is_marker(next) && (next[1] & 0x20) != 0) {
      *ref = at;
      *record = next;
      return 0;
    }
    at += length;
  }
  *ref = 0;
  return 2;
}

}  // namespace debugengine
