// A source position resolved to its statement: by paragraph or section
// name, by number and file number, by identifier, along the scope chain
// (line and column per level of included text) or level by level through
// the statement table; then the column, ordinal and kind-7 rules.
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/locations/inclusion_kinds.h"
#include "debugger/engine/debug_info/locations/scope_route.h"
#include "debugger/engine/debug_info/locations/source_positions.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine {
namespace {

enum : uint16_t { kByFileLine = 0, kByLine = 1, kByIdPlain = 8, kByIdLevels = 9, kByIdPlainToo = 10 };

uint32_t compared_number(const stmt_pos& position, uint16_t mode) {
  if (mode == kByFileLine) return position.file_line;
  if (mode == kByLine) return position.line;
  return position.stmt_id;
}

// A position to step with, from the request's statement number.
stmt_pos work_from(const stmt_pos& request, prg_node* program) {
  stmt_pos work = request;
  work.route_next = nullptr;
  work.section_name = work.paragraph_name = nullptr;
  work.program = program;
  return work;
}

// The statement the session's stop stands at, when it lies in the program.
uint32_t stop_statement_in(prg_node* program) {
  const stmt_pos* stop = ses_is_current() ? ses_stop().positions : nullptr;
  if (stop == nullptr) return 0;
  while (stop->route_next != nullptr) stop = stop->route_next;
  return stop->program == program ? stop->stmt_no : 0;
}

int by_name(prg_node* program, const stmt_pos& request, stmt_pos* found) {
  if (program->sec4_ref == 0) return kPositionNotFound;
  const bool qualified = (request.request & kRequestQualified) != 0;
  const name_record* section = qualified ? request.section_name : nullptr;
  const name_record* name = qualified ? request.paragraph_name : request.section_name;
  if (name == nullptr || (qualified && section == nullptr)) return kPositionNotFound;
  const uint8_t* label = rec_find_label(program, section, name, qualified ? 0 : stop_statement_in(program));
  if (label == nullptr) return kPositionNotFound;
  const uint32_t wanted = get_u32(label + 4);
  stmt_pos work = work_from(request, program);
  while (rec_locate_statement(&work) == 0 && work.stmt_no <= wanted) {
    if (work.stmt_no == wanted) {
      *found = work;
      return kPositionFound;
    }
  }
  svc_abort(17080);
}

// The first statement of the unit with the request's number (and file
// number with kRequestByNumber), included text or not.
int by_scan(prg_node* root, uint16_t mode, const stmt_pos& request, stmt_pos* found) {
  const bool with_file = (request.request & kRequestByNumber) != 0;
  const uint32_t number = compared_number(request, mode);
  stmt_pos work = work_from(request, root);
  while (rec_locate_statement(&work) == 0) {
    if (compared_number(work, mode) == number && (!with_file || work.file_no == request.file_no)) {
      *found = work;
      return kPositionFound;
    }
  }
  return kPositionNotFound;
}

bool every_level_has_a_column(const stmt_pos* route) {
  for (; route != nullptr; route = route->route_next)
    if (route->column == 0) return false;
  return true;
}

int by_scopes(prg_node* root, const stmt_pos& request, stmt_pos* found) {
  uint32_t n = 0;
  int32_t ordinal = 0;
  const int result = loc_route_search(root, &request, &n, &ordinal);
  if (result != kPositionFound) return result;
  rec_get_statement(root, n, found);
  found->in_line = ordinal;
  return kPositionFound;
}

// Level by level: route position k matches a statement at inclusion depth
// k (the main text is depth 1), and an including statement matched opens
// the next level.
int by_levels(prg_node* root, uint16_t mode, const stmt_pos& request, stmt_pos* found) {
  const stmt_pos* level = &request;
  int depth = 1, wanted_depth = 1;
  stmt_pos work = work_from(request, root);
  while (rec_locate_statement(&work) == 0) {
    const uint16_t kind = work.kind;
    if (depth == wanted_depth && (kind < 1001 || kind > 1008) &&
        compared_number(work, mode) == compared_number(*level, mode)) {
      if (level->route_next == nullptr) {
        *found = work;
        return kPositionFound;
      }
      if ((level->request & kRequestOrdinal) != 0) {
        if (rec_match_in_line(level, &work) != kPositionFound) return kPositionNotFound;
      } else if (level->column != 0) {
        rec_match_column(level, &work);
      }
      if (!loc_includes_text(work.kind)) return kPositionNotInclusion;
      level = level->route_next;
      depth = ++wanted_depth;
      continue;
    }
    if (loc_includes_text(kind)) {
      ++depth;
    } else if (kind == kIncludedTextEnd && --depth < wanted_depth) {
      return kPositionNotFound;
    }
  }
  return kPositionNotFound;
}

// The rules of the request's last level on the statement found.
int finish(const stmt_pos& request, const stmt_pos& last, stmt_pos* found) {
  if (last.column != 0) rec_match_column(&last, found);
  if ((last.request & kRequestOrdinal) != 0 && rec_match_in_line(&last, found) != kPositionFound)
    return kPositionNotFound;
  if ((request.request & kRequestAfterKind7) == 0) return kPositionFound;
  if (found->kind != 7) return kPositionNotKind7;
  if (rec_locate_statement(found) != 0) return kPositionNotFound;
  if (found->kind != 1001) return kPositionNoFollower;
  return rec_locate_statement(found) != 0 ? kPositionNotFound : kPositionFound;
}

}  // namespace

int rec_line_to_statement(prg_node* program, uint16_t mode, stmt_pos* request) {
  prg_node* root = prg_root(program);
  stmt_pos* last = request;
  while (last->route_next != nullptr) last = last->route_next;
  stmt_pos found{};
  int result;
  if ((request->request & kRequestByName) != 0) {
    result = by_name(program, *request, &found);
  } else if ((request->request & kRequestByNumber) != 0 || mode == kByIdPlain || mode == kByIdPlainToo) {
    result = by_scan(root, mode, *request, &found);
  } else if (mode == kByLine && root->scopes != nullptr && every_level_has_a_column(request)) {
    result = by_scopes(root, *request, &found);
  } else {
    result = by_levels(root, mode, *request, &found);
  }
  if (result == kPositionFound) result = finish(*request, *last, &found);
  if (result != kPositionFound) return result;
  *last = found;
  last->route_next = nullptr;
  last->section_name = last->paragraph_name = nullptr;
  return kPositionFound;
}

}  // namespace debugengine
