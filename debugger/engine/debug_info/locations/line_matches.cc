// Moving a found statement along its line: to an ordinal, or to the last
// statement at or before a column. Included text on the line is passed as
// a whole: its statements belong to another level.
#include "debugger/engine/debug_info/locations/inclusion_kinds.h"
#include "debugger/engine/debug_info/locations/source_positions.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

// Entries an ordinal walk passes besides the pseudo kinds above 1000.
bool passed_in_line(uint16_t kind) {
  switch (kind) {
    case 475: case 471: case 473: case 430: case 431: case 435: case 432: return true;
    default: return kind > 1000;
  }
}

bool ordinals_agree(int32_t requested, int32_t found) {
  return requested == found || (requested == 0 && found == 1) || (requested == 1 && found == 0);
}

}  // namespace

int rec_match_in_line(const stmt_pos* request, stmt_pos* work) {
  if (ordinals_agree(request->in_line, work->in_line)) return kPositionFound;
  const uint32_t line = work->line;
  int depth = 0;
  while (rec_locate_statement(work) == 0) {
    const uint16_t kind = work->kind;
    if (loc_includes_text(kind)) {
      ++depth;
      continue;
    }
    if (kind == kIncludedTextEnd) {
      if (depth == 0) return kPositionNotFound;
      --depth;
      continue;
    }
    if (depth > 0 || passed_in_line(kind)) continue;
    if (work->line != line || work->in_line > request->in_line) return kPositionNotFound;
    if (work->in_line == request->in_line) return kPositionFound;
  }
  return kPositionNotFound;
}

int rec_match_column(const stmt_pos* request, stmt_pos* work) {
  stmt_pos at = *work;
  at.route_next = nullptr;
  at.section_name = at.paragraph_name = nullptr;
  const uint32_t line = work->line;
  int depth = loc_includes_text(work->kind) ? 1 : 0;
  while (rec_locate_statement(&at) == 0) {
    const uint16_t kind = at.kind;
    if (depth > 0) {
      if (loc_includes_text(kind)) ++depth;
      if (kind == kIncludedTextEnd) --depth;
      continue;
    }
    if (kind == kIncludedTextEnd || kind == 1005 || kind == 1006) break;
    if (kind == 0 || kind == 1007 || kind == 1008) continue;
    if (at.line != line || at.column > request->column) break;
    *work = at;
    if (loc_includes_text(kind)) depth = 1;
  }
  return kPositionFound;
}

}  // namespace debugengine
