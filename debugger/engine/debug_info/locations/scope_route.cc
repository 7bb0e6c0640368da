#include "debugger/engine/debug_info/locations/scope_route.h"

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/locations/source_positions.h"
#include "debugger/engine/debug_info/statements/statement_kinds.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint8_t kScopeMarker = 5;

struct wanted_place {
  uint32_t line;
  int16_t column;
};

struct level_answer {
  uint32_t number = 0;
  int32_t ordinal = 0;
};

int answer(level_answer* out, level_answer found) {
  *out = found;
  return kPositionFound;
}

int16_t column_of(const uint8_t* entry) { return get_s16(entry + 18); }

// The table number of a scope record's statement; 0 when it lies outside
// the table.
uint32_t number_of(prg_node* root, const uint8_t* statement) {
  const uint8_t* first = rec_stmt_entry(root, 1);
  if (first == nullptr || statement == nullptr || statement < first) return 0;
  const uint64_t n = static_cast<uint64_t>(statement - first) / kEntrySize + 1;
  return n <= rec_last_entry(root) ? static_cast<uint32_t>(n) : 0;
}

// The opening record of the including statement n, from all of the unit's
// records; null when it has none.
const scope_record* opener_of(prg_node* root, uint32_t n) {
  for (const scope_record* at = root->scopes; at != nullptr; at = at->following)
    if (at->kind == kScopeOpening && number_of(root, at->statement) == n) return at;
  return nullptr;
}

// The first entry after n that is no scope marker; null at the table's end.
const uint8_t* entry_after(prg_node* root, uint32_t n) {
  for (uint32_t at = n + 1;; ++at) {
    const uint8_t* e = rec_stmt_entry(root, at);
    if (e == nullptr || !rec_is_control(e) || rec_control_kind(e) != kScopeMarker) return e;
  }
}

// Whether a statement that starts before the wanted column holds it: the
// entry after it (after its included text for an including statement)
// neither continues it on another line nor starts on the line at or before
// the column. -1 when an including statement has no scope records.
int holds_column(prg_node* root, uint32_t n, const uint8_t* entry, const wanted_place& want) {
  const uint8_t* after = nullptr;
  if (opens_scope(rec_entry_kind(entry))) {
    const scope_record* opener = opener_of(root, n);
    if (opener == nullptr || opener->next == nullptr) return -1;
    const uint32_t closing = number_of(root, opener->next->statement);
    if (closing == 0) return -1;
    after = entry_after(root, closing);
  } else {
    after = entry_after(root, n);
  }
  if (after == nullptr || rec_is_control(after)) return 1;
  const uint32_t line = rec_entry_line(after);
  if (rec_is_continuation(after) && (line != want.line || line == 0)) return 0;
  if (line == want.line && column_of(after) != 0 && column_of(after) <= want.column) return 0;
  return 1;
}

// The statements from `remembered`'s up to `end` (exclusive), counting the
// ordinal within the wanted line; an opening record's included text is
// passed after its including statement.
int scan(prg_node* root, const scope_record* remembered, uint32_t end, const wanted_place& want, level_answer* out) {
  const uint32_t first = number_of(root, remembered->statement);
  if (first == 0) return kPositionNotFound;
  int32_t ordinal = remembered->weight - 1;
  level_answer candidate;
  bool have_candidate = false;
  for (uint32_t n = first; n < end; ++n) {
    const uint8_t* e = rec_stmt_entry(root, n);
    if (e == nullptr) break;
    if (!rec_is_control(e)) {
      if (!rec_is_continuation(e) && column_of(e) != 0) ordinal = 0;
      if (rec_entry_line(e) == want.line) {
        if (rec_is_verb_kind(rec_entry_kind(e)) == 0) {
          candidate = {n, ordinal};
          have_candidate = true;
        } else {
          ++ordinal;
          const int16_t column = column_of(e);
          if (column > want.column) {
            if (ordinal == 1) return answer(out, {n, ordinal});
            if (!have_candidate) return kPositionNotFound;
            return answer(out, candidate);
          }
          if (column == want.column) return answer(out, {n, ordinal});
          const int held = holds_column(root, n, e, want);
          if (held < 0) return kPositionNotFound;
          if (held == 1) return answer(out, {n, ordinal});
        }
      }
    }
    if (n == first && remembered->kind == kScopeOpening && remembered->next != nullptr) {
      const uint32_t closing = number_of(root, remembered->next->statement);
      if (closing > n) n = closing;
    }
  }
  return have_candidate ? answer(out, candidate) : kPositionNotFound;
}

// One level: the records of `chain` (through next), then the statements
// between the last record before the place and the first after it.
int resolve_level(prg_node* root, const scope_record* chain, const wanted_place& want, level_answer* out) {
  const scope_record* remembered = chain;
  for (const scope_record* at = chain; at != nullptr; at = at->next) {
    if (at->kind == kScopeClosing) continue;
    const bool on_line = at->line == want.line;
    if (on_line && (at->column == want.column || (at->column > want.column && at->weight == 1))) {
      const uint32_t n = number_of(root, at->statement);
      if (n == 0) return kPositionNotFound;
      return answer(out, {n, at->weight});
    }
    if ((on_line && at->column > want.column) || at->line > want.line)
      return scan(root, remembered, number_of(root, at->statement), want, out);
    remembered = at;
  }
  const scope_record* exit = remembered->exit;
  if (exit == nullptr && remembered->next != nullptr) exit = remembered->next->exit;
  const uint32_t end = exit != nullptr ? number_of(root, exit->statement) : rec_last_entry(root);
  return scan(root, remembered, end, want, out);
}

}  // namespace

int loc_route_search(prg_node* root, const stmt_pos* route, uint32_t* number, int32_t* ordinal) {
  const scope_record* chain = root->scopes;
  for (const stmt_pos* level = route; level != nullptr; level = level->route_next) {
    if (chain == nullptr) return kPositionNotFound;
    level_answer resolved;
    const int found = resolve_level(root, chain, {level->line, level->column}, &resolved);
    if (found != kPositionFound) return found;
    if (level->route_next == nullptr) {
      *number = resolved.number;
      *ordinal = resolved.ordinal;
      return kPositionFound;
    }
    const uint8_t* entry = rec_stmt_entry(root, resolved.number);
    if (entry == nullptr || !opens_scope(rec_entry_kind(entry))) return kPositionNotInclusion;
    const scope_record* opener = opener_of(root, resolved.number);
    if (opener == nullptr || opener->first_inner == nullptr) return kPositionNotFound;
    chain = opener->first_inner;
  }
  return kPositionNotFound;
}

}  // namespace debugengine
