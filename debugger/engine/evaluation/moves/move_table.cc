/*
 * Fills a 33 by 33 grid once with the conversion chain for each pair of move classes and hands out
 * single cells by reference. make_table writes the cells through builder, whose one, two and three
 * wrap put for chains of that many steps; a cell that no call writes keeps kind none from its
 * value initialisation. In a longer chain each step but the last writes an intermediate item that
 * the next step reads. The first lookup builds the grid and later ones only index it.
 */
#include "debugger/engine/evaluation/moves/move_table.h"

#include <array>
#include <initializer_list>

#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/extfloat_moves.h"
#include "debugger/engine/evaluation/moves/float_moves.h"
#include "debugger/engine/evaluation/moves/item_moves.h"
#include "debugger/engine/evaluation/moves/number_moves.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/text_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

// Move classes by their labels.
enum : uint8_t {
  // The values are the row and column numbers of the table, so a class number passed to
  // cnv_move_cell must mean the same here. Numbers 29 to 32 have no label and their cells stay
  // empty; TBL has a label but no chain in either direction.
  B1 = 0, B2 = 1, B4 = 2, B8 = 3, F4 = 4, F8 = 5, BIT = 6, AN = 7, NAT = 8, PTR = 9, HEX = 10, ZD = 11, PD = 12,
  EF = 13, BD = 14, GRP = 15, T36 = 16, T37 = 17, T38 = 18, FIG = 19, T40 = 20, IDX = 21, IDX2 = 22, TBL = 23,
  ZL = 24, B3 = 25, B5 = 26, B6 = 27, B7 = 28,
};

using table = std::array<std::array<move_chain, kMoveClasses>, kMoveClasses>;
using list = std::initializer_list<uint8_t>;
using I = intermediate;

struct builder {
  table cells{};
  // Stores one chain in every pairing of the two lists: two sources and four targets fill eight
  // cells. A pair written twice silently keeps the later chain, so a new line must not overlap an
  // older one unless it is meant to replace it.
  void put(list from, list to, move_chain chain) {
    for (uint8_t f : from)
      for (uint8_t t : to) cells[f][t] = chain;
  }
  void one(list from, list to, move_routine r) { put(from, to, {move_kind::routines, {r, nullptr, nullptr}, {}}); }
  // mid names the item that a fills and b reads. It goes into between[0]; between[1] stays none
  // because no third step follows.
  void two(list from, list to, move_routine a, I mid, move_routine b) {
    put(from, to, {move_kind::routines, {a, b, nullptr}, {mid, I::none}});
  }
  void three(list from, list to, move_routine a, I first, move_routine b, I second, move_routine c) {
    put(from, to, {move_kind::routines, {a, b, c}, {first, second}});
  }
};

table make_table() {
  builder b;
  // A named initializer_list keeps its element array alive as long as the name, so both lists can
  // serve many calls until make_table returns.
  const list four = {B1, B2, B4, B3}, eight = {B8, B5, B6, B7};
  // Rows B1, B2 and B3 hold just this index cell, and rows B5, B6 and B7 just theirs further down.
  // All other conversions of binaries stand in rows B4 and B8, so a narrower source finds them
  // only after it has been widened.
  b.one({B1, B2, B4, B3}, {IDX}, cnv_bin4_to_index);
  b.one({B4}, {B1, B2, B3}, cnv_bin4_to_bin4);
  b.one({B4}, eight, cnv_bin4_to_bin8);
  b.one({B4}, {F4}, cnv_bin4_to_single);
  b.one({B4}, {F8}, cnv_bin4_to_double);
  b.two({B4}, {AN, GRP}, cnv_bin4_to_packed, I::packed, cnv_packed_to_chars);
  b.two({B4}, {ZD}, cnv_bin4_to_packed, I::packed, cnv_packed_to_zoned);
  b.one({B4}, {PD}, cnv_bin4_to_packed);
  b.one({B4}, {EF}, cnv_bin4_to_extfloat);
  b.one({B8}, four, cnv_bin8_to_bin4);
  b.one({B8}, {F4}, cnv_bin8_to_single);
  b.one({B8}, {F8}, cnv_bin8_to_double);
  b.two({B8}, {AN, GRP}, cnv_bin8_to_packed, I::packed, cnv_packed_to_chars);
  b.two({B8}, {ZD}, cnv_bin8_to_packed, I::packed, cnv_packed_to_zoned);
  b.one({B8}, {PD}, cnv_bin8_to_packed);
  b.one({B8}, {EF}, cnv_bin8_to_extfloat);
  b.two({B8, B5, B6, B7}, {IDX}, cnv_bin8_to_bin4, I::bin4, cnv_bin4_to_index);
  b.one({B8}, {B5, B6, B7}, cnv_bin8_to_bin8);
  b.one({F4}, four, cnv_single_to_bin4);
  b.one({F4}, eight, cnv_single_to_bin8);
  b.one({F4}, {F8}, cnv_single_to_double);
  b.one({F4}, {ZD}, cnv_single_to_zoned);
  b.one({F4}, {PD}, cnv_single_to_packed);
  b.one({F4}, {EF}, cnv_single_to_extfloat);
  // F4, F8 and EF have a cell for GRP but none for AN, unlike ZD and PD, which have both.
  b.one({F4}, {GRP}, cnv_single_to_chars);
  b.one({F8}, four, cnv_double_to_bin4);
  b.one({F8}, eight, cnv_double_to_bin8);
  b.one({F8}, {F4}, cnv_double_to_single);
  b.one({F8}, {ZD}, cnv_double_to_zoned);
  b.one({F8}, {PD}, cnv_double_to_packed);
  b.one({F8}, {EF}, cnv_double_to_extfloat);
  b.one({F8}, {GRP}, cnv_double_to_chars);
  b.two({BIT}, {AN, GRP}, cnv_bits_to_digits, I::bit_digits, cnv_bitdigits_to_chars);
  b.one({BIT}, {BD}, cnv_bits_to_digits);
  b.one({AN, GRP}, four, cnv_chars_to_bin4);
  b.one({AN, GRP}, eight, cnv_chars_to_bin8);
  b.one({AN, GRP}, {F4}, cnv_chars_to_single);
  b.one({AN, GRP}, {F8}, cnv_chars_to_double);
  b.two({AN, GRP}, {BIT}, cnv_chars_to_bitdigits, I::bit_digits, cnv_bitdigits_to_bits);
  b.one({AN, GRP}, {ZD}, cnv_chars_to_zoned);
  b.one({AN, GRP}, {PD}, cnv_chars_to_packed);
  b.one({AN, GRP}, {EF}, cnv_chars_to_extfloat);
  b.one({AN, GRP}, {BD}, cnv_chars_to_bitdigits);
  b.one({AN}, {GRP}, cnv_chars_to_group);
  b.one({T37, T38}, {GRP, T36}, cnv_chars_to_group);
  // text_fill and bytes_to_item carry no routines: their steps are null, so a caller has to look
  // at kind before it calls a step.
  b.put({AN, HEX}, {T36, T38}, {move_kind::text_fill, {}, {}});
  b.put({NAT}, {T40}, {move_kind::text_fill, {}, {}});
  // T36 and T38 are left out because they got text_fill above; HEX, FIG, TBL and ZL stay empty as
  // targets of HEX. This is the only chain that leads into IDX2.
  b.put({HEX}, {B1, B2, B4, B8, F4, F8, BIT, AN, NAT, PTR, ZD, PD, EF, BD, GRP, T37, T40, IDX, IDX2, B3, B5, B6, B7},
        {move_kind::bytes_to_item, {}, {}});
  b.two({ZD, ZL}, four, cnv_zoned_to_packed, I::packed, cnv_packed_to_bin4);
  b.two({ZD, ZL}, eight, cnv_zoned_to_packed, I::packed, cnv_packed_to_bin8);
  b.one({ZD, ZL}, {F4}, cnv_zoned_to_single);
  b.one({ZD, ZL}, {F8}, cnv_zoned_to_double);
  b.one({ZD}, {AN, GRP}, cnv_zoned_to_chars);
  b.one({ZD, ZL}, {PD}, cnv_zoned_to_packed);
  b.one({ZD, ZL}, {EF}, cnv_zoned_to_extfloat);
  // Three steps are the most a move_chain holds. The bin4 item has 10 digits, so
  // cnv_packed_to_bin4 takes its 18-digit path and can warn about a number outside the 32-bit
  // range before the index step reads it.
  b.three({ZD}, {IDX}, cnv_zoned_to_packed, I::packed, cnv_packed_to_bin4, I::bin4, cnv_bin4_to_index);
  b.one({PD}, four, cnv_packed_to_bin4);
  b.one({PD}, eight, cnv_packed_to_bin8);
  b.one({PD}, {F4}, cnv_packed_to_single);
  b.one({PD}, {F8}, cnv_packed_to_double);
  b.one({PD}, {AN, GRP}, cnv_packed_to_chars);
  b.one({PD}, {ZD}, cnv_packed_to_zoned);
  b.one({PD}, {EF}, cnv_packed_to_extfloat);
  b.two({PD}, {IDX}, cnv_packed_to_bin4, I::bin4, cnv_bin4_to_index);
  b.one({EF}, four, cnv_extfloat_to_bin4);
  b.one({EF}, eight, cnv_extfloat_to_bin8);
  b.one({EF}, {F4}, cnv_extfloat_to_single);
  b.one({EF}, {F8}, cnv_extfloat_to_double);
  b.one({EF}, {ZD}, cnv_extfloat_to_zoned);
  b.one({EF}, {PD}, cnv_extfloat_to_packed);
  b.one({EF}, {GRP}, cnv_extfloat_to_chars);
  b.one({BD}, {BIT}, cnv_bitdigits_to_bits);
  b.one({BD}, {AN, GRP}, cnv_bitdigits_to_chars);
  b.one({GRP}, {AN, T37}, cnv_group_to_alnum);
  b.one({T36}, {AN}, cnv_group_to_alnum);
  b.one({GRP}, {NAT}, cnv_group_to_national);
  b.one({FIG}, {B1, B2, B4, PTR, B3}, cnv_figurative_to_bin4);
  b.one({FIG}, eight, cnv_figurative_to_bin8);
  b.one({FIG}, {F4}, cnv_figurative_to_single);
  b.one({FIG}, {F8}, cnv_figurative_to_double);
  b.one({FIG}, {BIT}, cnv_figurative_to_bits);
  b.one({FIG}, {AN, T37}, cnv_figurative_to_alnum);
  b.one({FIG}, {NAT, T40}, cnv_figurative_to_national);
  b.one({FIG}, {ZD, BD}, cnv_figurative_to_zoned);
  b.one({FIG}, {PD}, cnv_figurative_to_packed);
  // The zoned_digit item has length 1, so the figurative source becomes a single digit, which is
  // then converted like any zoned source.
  b.two({FIG}, {EF}, cnv_figurative_to_zoned, I::zoned_digit, cnv_zoned_to_extfloat);
  b.one({FIG}, {GRP}, cnv_figurative_to_group);
  b.two({FIG}, {IDX}, cnv_figurative_to_bin4, I::bin4, cnv_bin4_to_index);
  b.one({IDX}, four, cnv_index_to_bin4);
  b.two({IDX}, eight, cnv_index_to_bin4, I::bin4, cnv_bin4_to_bin8);
  b.three({IDX}, {ZD}, cnv_index_to_bin4, I::bin4, cnv_bin4_to_packed, I::packed, cnv_packed_to_zoned);
  b.two({IDX}, {PD}, cnv_index_to_bin4, I::bin4, cnv_bin4_to_packed);
  // The one filled cell on the diagonal. Other pairs of equal classes stay at kind none, while an
  // index goes out to bin4 and back.
  b.two({IDX}, {IDX}, cnv_index_to_bin4, I::bin4, cnv_bin4_to_index);
  return b.cells;
}

// The local static is built on the first call, and the language guarantees that this happens once
// even when several threads arrive together.
const table& move_table() {
  static const table cells = make_table();
  return cells;
}

}  // namespace

// The reference points into the static table and stays valid for the rest of the run. The order of
// the arguments matters: PD, ZD gives cnv_packed_to_zoned, and ZD, PD gives cnv_zoned_to_packed.
const move_chain& cnv_move_cell(uint8_t source_class, uint8_t target_class) {
  return move_table()[source_class][target_class];
}

}  // namespace debugengine
