/*
 * Settles the code classes of two descriptors by table lookup. kCells lists the pairs that change
 * something, and make_tables spreads them at compile time over two square tables, one for
 * comparisons and one for moves. cnv_check_compat picks the table by mode, looks up both classes
 * and overwrites the ones the entry names, so a pair without a cell stays as it is. Marking
 * national items that meet a group is a separate step that depends on categories and flags, not on
 * the tables.
 */
#include "debugger/engine/evaluation/moves/code_class_compat.h"

#include <array>
#include <initializer_list>

#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotCodeClass = 15805;
// Stands for no change in either half of an entry; it lies outside the code classes, so it cannot
// be mistaken for one.
constexpr uint16_t kKeep = 0xFFFF;

// A class's position here is its row and column in both tables, so the length must agree with the
// dimensions of compat_table.
constexpr std::array<uint16_t, 18> kCodeClasses = {0,    1,    2,    3,    4,    5,    6,    0x81, 0x82,
                                                   0x83, 0x84, 0x85, 0x86, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4};

// A cell that changes a class: (first, second) and the new classes for the
// comparison and for moves.
struct compat_cell {
  uint16_t first, second;
  uint16_t compare_first, compare_second;
  uint16_t move_first, move_second;
};

// The order within a pair counts, so each direction needs its own cell. For 0x85 meeting 0, a
// comparison turns them into 6 and 0x86, while a move keeps the first and makes the second 0x85.
constexpr compat_cell kCells[] = {
    {0x81, 0, kKeep, 0x81, kKeep, 0x81},
    {0x82, 0, kKeep, 0x82, kKeep, 0x82},
    {0x83, 0, kKeep, 0x83, kKeep, 0x83},
    {0x84, 0, kKeep, 0x84, kKeep, 0x84},
    {0x85, 0, 6, 0x86, kKeep, 0x85},
    {0x86, 0, kKeep, 0x86, kKeep, 0x86},
    {0xF3, 0, kKeep, 0xF3, kKeep, 0xF3},
    {0xF4, 0, kKeep, 0xF4, kKeep, 0xF4},
    {0x81, 1, kKeep, 0x81, kKeep, 0x81},
    {0x83, 1, kKeep, 3, kKeep, 3},
    {0x84, 1, kKeep, 4, kKeep, 4},
    {0x85, 1, 6, 6, kKeep, 5},
    {0xF3, 1, kKeep, 3, kKeep, 3},
    {0xF4, 1, kKeep, 4, kKeep, 4},
    {0x82, 2, kKeep, 0x82, kKeep, 0x82},
    {0x81, 4, kKeep, 1, kKeep, 1},
    {0x84, 4, kKeep, 0x84, kKeep, 0x84},
    {0x85, 4, 6, 6, kKeep, 5},
    {0x86, 4, kKeep, 6, kKeep, 6},
    {0x81, 6, kKeep, 1, kKeep, 1},
    {0x84, 6, kKeep, 5, kKeep, kKeep},
    {0x85, 6, 6, 0x86, kKeep, 5},
    {0, 0x81, 0x81, kKeep, 0x81, kKeep},
    {1, 0x81, 0x81, kKeep, 0x81, kKeep},
    {4, 0x81, 1, kKeep, 1, kKeep},
    {6, 0x81, 1, kKeep, kKeep, kKeep},
    {0, 0x82, 0x82, kKeep, 0x82, kKeep},
    {2, 0x82, 0x82, kKeep, 0x82, kKeep},
    {0, 0x83, 0x83, kKeep, 0x83, kKeep},
    {1, 0x83, 3, kKeep, 3, kKeep},
    {0, 0x84, 0x84, kKeep, 0x84, kKeep},
    {1, 0x84, 4, kKeep, 4, kKeep},
    {4, 0x84, 0x84, kKeep, 0x84, kKeep},
    {6, 0x84, 5, kKeep, kKeep, kKeep},
    {0, 0x85, 0x86, 6, 0x85, kKeep},
    {1, 0x85, 6, 6, 5, kKeep},
    {4, 0x85, 6, 6, 5, kKeep},
    {6, 0x85, 0x86, 6, kKeep, kKeep},
    {0x85, 0x85, 6, 6, kKeep, kKeep},
    {0, 0x86, 0x86, kKeep, 0x86, kKeep},
    {4, 0x86, 6, kKeep, 6, kKeep},
    {0, 0xF3, 0xF3, kKeep, 0xF3, kKeep},
    {1, 0xF3, 3, kKeep, 3, kKeep},
    {0, 0xF4, 0xF4, kKeep, 0xF4, kKeep},
    {1, 0xF4, 4, kKeep, 4, kKeep},
};

size_t class_index(uint16_t code_class) {
  for (size_t at = 0; at < kCodeClasses.size(); ++at)
    if (kCodeClasses[at] == code_class) return at;
  svc_abort(kNotCodeClass);
}

// The two 18 x 18 tables: high half the first's new class, low half the
// second's.
using compat_table = std::array<std::array<uint32_t, 18>, 18>;
struct compat_tables {
  compat_table compare;
  compat_table move;
};

// The search has no bound on purpose of use at compile time: a cell naming a class absent from
// kCodeClasses would read past the array, which a constant expression does not allow, so the build
// stops.
constexpr size_t constexpr_index(uint16_t code_class) {
  size_t at = 0;
  while (kCodeClasses[at] != code_class) ++at;
  return at;
}

constexpr compat_tables make_tables() {
  compat_tables tables{};
  for (auto* table : {&tables.compare, &tables.move})
    for (auto& row : *table) row.fill(0xFFFFFFFFu);
  for (const compat_cell& cell : kCells) {
    size_t first = constexpr_index(cell.first), second = constexpr_index(cell.second);
    // The first class is widened before the shift. The cell (0x85, 0) gives 0x00060086 for
    // comparisons.
    tables.compare[first][second] = uint32_t{cell.compare_first} << 16 | cell.compare_second;
    tables.move[first][second] = uint32_t{cell.move_first} << 16 | cell.move_second;
  }
  return tables;
}
constexpr compat_tables kTables = make_tables();

bool national_other_order(const item_desc* desc) {
  return (desc->category == kCatNational || desc->category == kCatNationalText) && (desc->flags_2 & 0x80) != 0;
}

}  // namespace

uint16_t cnv_check_compat(item_desc* first, item_desc* second, uint16_t mode) {
  // Both positions are taken before either class is overwritten, so the entry depends on the
  // classes as they came in.
  const size_t first_at = class_index(first->code_class), second_at = class_index(second->code_class);
  const uint32_t entry = (mode == 1 ? kTables.compare : kTables.move)[first_at][second_at];
  if ((entry >> 16) != kKeep) first->code_class = static_cast<uint16_t>(entry >> 16);
  if ((entry & 0xFFFF) != kKeep) second->code_class = static_cast<uint16_t>(entry & 0xFFFF);
  // swapped_pairs in the code conversion acts on this mark together with the 0x80 flag. The mark
  // is set here but not cleared, so it stays on a descriptor that is used again.
  if (first->category == kCatGroup && national_other_order(second)) second->flags_3 |= 0x01;
  if (second->category == kCatGroup && national_other_order(first)) first->flags_3 |= 0x01;
  return 0;
}

}  // namespace debugengine
