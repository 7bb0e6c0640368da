// The breakpoints and count points of the programs STAT names: their
// records marked, collected per translation unit as the point commands
// report them, and unmarked again on every way out.
#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session_status/session_status.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoProcEntry = 27801;
constexpr uint16_t kBadProcKind = 27802;

// Must be declared before the first mark is set. On a normal return the destructor runs after the
// return expression, so pnt_collect_btu still sees the marks.
struct marks_taken_back {
  const point_family& family;
  ~marks_taken_back() { pnt_sweep(family, 0); }
};

// Setting a bit makes repeats harmless: a program named by two records is marked once, and the
// other state bits stay.
void mark_program(const point_family& family, prg_node* program) {
  for (point_record* record = pnt_list(family, program); record != nullptr; record = record->next)
    record->state |= kMarked;
}

}  // namespace

BTU* stat_points(const parsed_cmd* resolved, const point_family& family) {
  marks_taken_back unmark{family};
  for (const parsed_cmd* record = resolved; record != nullptr; record = record->next) {
    const prog_qual* entry = record->proc_list;
    if (entry == nullptr) svc_abort(kNoProcEntry);
    switch (entry->kind) {
      case kQualAll:
        pnt_each_unit([&](load_module*, prg_node* root) {
          pnt_each_node(root, [&](prg_node* node) { mark_program(family, node); });
        });
        break;
      case kQualName: case kQualNested: case kQualCurrent: case kQualObject: case kQualFactory: case kQualMethod:
        // A qualifier without a program node marks nothing and is not an error.
        if (entry->program != nullptr) mark_program(family, entry->program);
        break;
      case kQualNameStar:
      case kQualClassStar: {
        if (entry->program == nullptr) break;
        // The expansion gives a list of qualifiers, each marked like a single name; a null list is
        // a failure and ends the call with -3.
        prog_qual* expanded = pnt_expand_program(entry->program);
        if (expanded == nullptr) leave_call(-3);
        for (const prog_qual* each = expanded; each != nullptr; each = each->next)
          if (each->program != nullptr) mark_program(family, each->program);
        break;
      }
      default: svc_abort(kBadProcKind);
    }
  }
  // Collecting waits until every record has been marked, so overlapping records such as MAINP and
  // MAINP.* yield one combined report.
  return pnt_collect_btu(family);
}

}  // namespace debugengine
