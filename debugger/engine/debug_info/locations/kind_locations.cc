// EXIT and STMT( locations, the statement-kind expansion, and lists of
// statement numbers.
#include "debugger/engine/debug_info/locations/location_nodes.h"
#include "debugger/engine/debug_info/locations/location_statements.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

// The leading 11 is the number of kinds that follow, not a kind; it has to change with the list.
constexpr uint16_t kExitKinds[] = {11, 29, 32, 30, 216, 214, 366, 324, 330, 460, 434, 407};

// A STMT( kind and the internal kinds it stands for: a verb's variants
// count with it.
struct kind_row {
  uint16_t kind;
  uint16_t count;
  // Only the first `count` slots are meaningful; the rest are zero and are not copied.
  uint16_t internal[3];
};
constexpr kind_row kExpansions[] = {
    {301, 1, {301}}, {302, 2, {302, 303}}, {304, 1, {304}}, {305, 1, {305}}, {306, 1, {306}}, {307, 1, {307}},
    {308, 1, {308}}, {309, 1, {309}}, {310, 1, {310}}, {311, 1, {311}}, {312, 1, {312}}, {313, 1, {313}},
    {314, 1, {314}}, {434, 1, {434}}, {459, 1, {459}}, {460, 1, {460}}, {316, 1, {316}}, {317, 1, {317}},
    {318, 1, {318}}, {319, 1, {319}}, {408, 1, {408}}, {322, 1, {322}}, {407, 1, {407}}, {397, 1, {397}},
    {323, 1, {323}}, {324, 1, {324}}, {398, 1, {398}}, {325, 1, {325}}, {326, 1, {326}}, {327, 1, {327}},
    {328, 1, {328}}, {330, 1, {330}}, {331, 1, {331}}, {475, 1, {475}}, {332, 1, {332}}, {333, 1, {333}},
    {334, 1, {334}}, {335, 1, {335}}, {336, 1, {336}}, {337, 1, {337}}, {338, 1, {338}}, {339, 2, {339, 340}},
    {438, 1, {438}}, {341, 1, {341}}, {342, 1, {342}}, {344, 1, {344}}, {345, 1, {345}}, {410, 1, {410}},
    {346, 1, {346}}, {347, 1, {347}}, {350, 1, {350}}, {353, 1, {353}}, {354, 1, {354}}, {355, 2, {355, 356}},
    {362, 1, {362}}, {363, 1, {363}}, {364, 1, {364}}, {365, 2, {365, 366}}, {367, 1, {367}}, {368, 1, {368}},
    {369, 2, {369, 370}}, {371, 1, {371}}, {372, 1, {372}}, {373, 1, {373}}, {390, 1, {390}}, {375, 1, {375}},
    {383, 1, {383}}, {1009, 1, {1009}},
};
static_assert(sizeof(kExpansions) / sizeof(kExpansions[0]) == 68);

prg_node* program_of(const stmt_pos& position) { return static_cast<prg_node*>(position.program); }

// Besides returning 8, an empty result is marked on the node with kLocNoStatement, which
// rec_exit_statements does not do.
int resolved_or_none(const location_appender& list, loc_node* node) {
  if (list.appended() != 0) return 0;
  node->flags |= kLocNoStatement;
  return 8;
}

// Every statement of `kinds` after the program's begin entry, to the end of
// the unit or, with `own_level_only`, to the first one outside the program:
// those of the program itself that are stop points are appended.
int append_kinds(prg_node* program, const uint16_t* kinds, bool own_level_only, location_appender& list) {
  // Each search goes on from the statement found, in that statement's
  // program: the table's program switches are followed from there.
  stmt_pos position{}, previous{};
  // A null start means the program's begin. Later rounds start from `previous`, a copy, because
  // the search writes its result into `position` and would otherwise overwrite its own starting
  // point.
  for (const stmt_pos* from = nullptr; rec_find_kind(program, from, kinds, &position) == 0; from = &previous) {
    if (own_level_only && program_of(position)->level < program->level) break;
    // Statements of other programs met on the way are passed over but still serve as the next
    // starting point, so the program's own statements after a nested program are reached.
    if (position.program == program && opr_node_kind(&position) != 0 && list.append(position) != 0) return 100;
    previous = position;
  }
  return 0;
}

}  // namespace

int rec_exit_statements(prg_node* program, loc_node* node) {
  location_appender list(node);
  if (append_kinds(program, kExitKinds, true, list) != 0) return 100;
  return list.appended() != 0 ? 0 : 8;
}

int rec_kind_statements(prg_node* program, loc_node* node) {
  code_list* kinds = nullptr;
  if (node->stmt_kinds != nullptr && rec_expand_kinds(node->stmt_kinds, &kinds) != 0) return 100;
  location_appender list(node);
  // The list is handed over from its count field on, the same count-first layout as kExitKinds. A
  // node without kinds searches nothing.
  int result = kinds != nullptr ? append_kinds(program, &kinds->count, false, list) : 0;
  // Freed before the result is looked at, so the failure path releases the list too.
  if (kinds != nullptr) svc_free(kinds);
  return result != 0 ? 100 : resolved_or_none(list, node);
}

// Works in two passes over the same row matches, first to size the list and then to fill it. On
// success the caller owns the list and frees it with svc_free; on failure *expanded stays null.
// Codes come out in table order, not request order, a kind requested twice is expanded twice, and
// a kind without a row adds nothing.
int rec_expand_kinds(const code_list* kinds, code_list** expanded) {
  *expanded = nullptr;
  const uint16_t* requested = &kinds->count + 1;
  uint32_t total = 0;
  for (const kind_row& row : kExpansions)
    for (uint16_t i = 0; i < kinds->count; ++i)
      if (requested[i] == row.kind) total += row.count;
  // One extra element holds the count: a request for 301 and 302 totals 1 + 2 = 3 codes, so 4
  // elements or 8 bytes.
  auto* list = static_cast<code_list*>(svc_alloc(static_cast<uint32_t>(sizeof(uint16_t) * (total + 1)),
                                                 kWorkPool, 1, 0));
  if (list == nullptr) return 100;
  uint16_t* out = list_codes(list);
  for (const kind_row& row : kExpansions)
    for (uint16_t i = 0; i < kinds->count; ++i) {
      if (requested[i] != row.kind) continue;
      // The count doubles as the write index and is not set beforehand, so the block must arrive
      // zeroed.
      for (uint16_t k = 0; k < row.count; ++k) out[list->count++] = row.internal[k];
    }
  *expanded = list;
  return 0;
}

int rec_collect_statements(const void*, const uint32_t* numbers, prg_node* program, loc_node* node) {
  location_appender list(node);
  // The count stands at index 3 and the numbers start at index 4: with numbers[3] == 2, elements 4
  // and 5 are read. A null array counts as empty.
  const uint32_t count = numbers != nullptr ? numbers[3] : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t n = numbers[4 + i];
    stmt_pos position{};
    // Here 0 from either call means failure, unlike rec_find_kind, where 0 is success. Such a
    // number is skipped and the rest are still collected.
    if (rec_stmt_in_program(program, n) == 0 || rec_get_statement(program, n, &position) == 0) continue;
    if (opr_node_kind(&position) != 0 && list.append(position) != 0) return 100;
  }
  return resolved_or_none(list, node);
}

}  // namespace debugengine
