/*
 * Builds three sets of lookup tables at compile time, for arithmetic, comparison and assignment,
 * each giving the category in which a pair of operand classes meets. The main table is indexed by
 * the two classes, and a pair that no rule names stays 0. Where class 19 takes part, the entry is
 * the marker kFigurative, which sends the reader to the second table, indexed by figurative code
 * and the other operand's class. Assignment tables have the sender as row and the receiver as
 * column. Rules are applied in order, so a later one overwrites an earlier one for the same pair.
 */
#include "debugger/engine/operands/typing/typing_tables.h"

#include <initializer_list>

namespace debugengine {
namespace {

// Class lists as the rules write them; a pair {a, -b} is the range a-b.
struct classes {
  // Turns a list into membership flags: {2, 3, 11, 12, 26, -28} marks 2, 3, 11, 12, 26, 27 and 28.
  // A range end must follow a plain entry, since after a range previous is negative and a second
  // one would index below 0. Such a list, or a class beyond the array, fails to compile when the
  // tables are built.
  constexpr classes(std::initializer_list<int> list) {
    int previous = -1;
    for (int entry : list) {
      if (entry < 0) {
        for (int c = previous + 1; c <= -entry; ++c) member[c] = true;
      } else {
        member[entry] = true;
      }
      previous = entry;
    }
  }
  bool member[kOperandClasses] = {};
};

// Writes the category into every crossing of the listed rows and columns. The row count comes from
// the table itself, so the same function serves class tables and the figurative tables, whose rows
// are codes.
template <typename Rows>
constexpr void put(Rows& table, classes rows, classes columns, uint8_t category) {
  for (int row = 0; row < static_cast<int>(table.size()); ++row)
    for (int column = 0; column < kOperandClasses; ++column)
      if (rows.member[row] && columns.member[column]) table[row][column] = category;
}

constexpr typing_tables make_arithmetic() {
  typing_tables t{};
  auto& a = t.table;
  // Small classes grow when combined: class 0 with itself gives 2, and with class 1 gives 3.
  // Classes 4, 5 and 13 pull the pair to 10, even 4 with 4, which a comparison keeps at 9.
  put(a, {0}, {0}, 2);
  put(a, {1, 25}, {0}, 3);
  put(a, {0, 1, 25}, {1, 25}, 3);
  put(a, {0, 1, 25}, {2, 3, 11, 12, 26, -28}, 4);
  put(a, {0, 1, 25}, {4, 5, 13}, 10);
  put(a, {2, 3, 11, 12, 26, -28}, {0, -3, 11, 12, 25, -28}, 4);
  put(a, {2, 3, 11, 12, 26, -28}, {4, 5, 13}, 10);
  put(a, {11}, {21}, 4);
  put(a, {4, 5, 13}, {0, -5, 11, -13, 25, -28}, 10);
  put(a, {0, -6, 11, -13, 25, -28}, {19}, kFigurative);
  put(a, {19}, {0, -5, 11, -13, 19, 21, 25, -28}, kFigurative);
  put(a, {21}, {11}, 4);
  // Only code 0 gets entries here, so SPACE or QUOTE in arithmetic finds 0.
  auto& f = t.figurative;
  put(f, {0}, {0}, 1);
  put(f, {0}, {1}, 2);
  put(f, {0}, {2, 11, 12}, 3);
  put(f, {0}, {3, 21}, 4);
  put(f, {0}, {4, 13}, 9);
  put(f, {0}, {5}, 10);
  put(f, {0}, {25}, 64);
  put(f, {0}, {26}, 70);
  put(f, {0}, {27}, 76);
  put(f, {0}, {28}, 82);
  return t;
}

constexpr typing_tables make_relational() {
  typing_tables t{};
  auto& r = t.table;
  // Nothing is mirrored automatically: a pair that may stand in either order needs a rule for
  // both, as with {4, 5, 13} against {15} here and row 15 further down.
  put(r, {0}, {0}, 1);
  put(r, {0}, {1}, 2);
  put(r, {0}, {2}, 3);
  put(r, {0}, {25}, 64);
  put(r, {1}, {0, 1}, 2);
  put(r, {1}, {2}, 3);
  put(r, {1}, {25}, 64);
  put(r, {0, 1}, {3, 11, 12, 21, 26, -28}, 4);
  put(r, {0, 1, 2, 25}, {4}, 9);
  put(r, {0, 1, 2, 25}, {5, 13}, 10);
  put(r, {2}, {0, -2, 25}, 3);
  put(r, {2, 25}, {3, 11, 12, 21, 26, -28}, 4);
  put(r, {3, 12, 26, -28}, {0, -3, 11, 12, 21, 25, -28}, 4);
  put(r, {3, 12, 26, -28}, {4, 5, 13}, 10);
  put(r, {4}, {0, -2, 4, 25}, 9);
  put(r, {4}, {3, 5, 11, -13, 26, -28}, 10);
  put(r, {5, 13}, {0, -5, 11, -13, 25, -28}, 10);
  put(r, {4, 5, 13}, {15}, 35);
  put(r, {6, 14}, {6, 14}, 34);
  put(r, {7}, {7, 10, 11, 17, 18}, 17);
  put(r, {7}, {15, 16}, 35);
  put(r, {10}, {7, 11, 16, 17, 18}, 17);
  put(r, {10}, {15}, 35);
  put(r, {8, 20}, {8, 20}, 18);
  put(r, {8, 20}, {15}, 35);
  put(r, {9}, {9}, 22);
  put(r, {11}, {0, -3, 11, 12, 21, 25, -28}, 4);
  put(r, {11}, {4, 5, 13}, 10);
  put(r, {11}, {7, 10, 16, 17, 18}, 17);
  put(r, {11}, {15}, 35);
  put(r, {15}, {4, 5, 7, 8, 10, 11, 13, 15, -18, 20}, 35);
  put(r, {16}, {7, 15}, 35);
  put(r, {16}, {10, 11}, 17);
  put(r, {16}, {16, 17, 18}, 36);
  put(r, {17}, {7, 10, 11, 18}, 17);
  put(r, {17}, {15}, 35);
  put(r, {17}, {16}, 36);
  put(r, {17}, {17}, 37);
  put(r, {18}, {7, 10, 11, 17, 18}, 17);
  put(r, {18}, {15}, 35);
  put(r, {18}, {16}, 36);
  put(r, {21}, {0, -3, 11, 12, 25, -28}, 4);
  put(r, {21}, {21}, 61);
  put(r, {21, 22}, {22}, 62);
  put(r, {22}, {21}, 62);
  put(r, {25}, {0, 1, 25}, 64);
  put(r, {25}, {2}, 3);
  // Among classes 29-32, class 29 on either side gives 88; without it, class 31 on either side
  // gives 90, and the remaining pairs with class 30 give 89.
  put(r, {29}, {29, -32}, 88);
  put(r, {30, 31, 32}, {29}, 88);
  put(r, {30}, {30, 32}, 89);
  put(r, {30, 32}, {31}, 90);
  put(r, {31}, {30, -32}, 90);
  put(r, {32}, {30}, 89);
  put(r, {0, -18, 20, 25, -32}, {19}, kFigurative);
  put(r, {19}, {0, -9, 11, -18, 20, 21, 25, -28}, kFigurative);
  auto& f = t.figurative;
  put(f, {0}, {0}, 1);
  put(f, {0}, {1}, 2);
  put(f, {0}, {2, 21}, 3);
  put(f, {0}, {3, 11, 12, 26, -28}, 4);
  put(f, {0}, {4}, 9);
  put(f, {0}, {5, 13}, 10);
  put(f, {0}, {6, 14}, 34);
  put(f, {0}, {7, 18}, 17);
  // Class 11 is compared as 4 with code 0 but as 17 with codes 1-4, so the figurative decides
  // between a numeric and a text comparison.
  put(f, {1, -4}, {7, 11, 18}, 17);
  put(f, {0}, {9}, 22);
  put(f, {0, -4}, {15, 16}, 35);
  put(f, {0, -4}, {17}, 37);
  put(f, {0}, {25}, 64);
  put(f, {1, -3}, {8, 20}, 18);
  put(f, {5}, {9}, 22);
  return t;
}

// The receiving class's own category; 0 for classes without one.
constexpr uint8_t kOwnCategory[kOperandClasses] = {1,  2,  3,  4,  9,  10, 16, 17, 18, 22, 0,  31, 32, 33, 34, 35, 36,
                                                   37, 38, 0,  40, 61, 62, 0,  0,  64, 70, 76, 82, 88, 0,  0,  0};

// The entry depends on the receiver alone: whatever is sent, class 7 receives as 17. A receiving
// class without a category of its own would stay 0 even if listed.
constexpr void allow(class_table& table, classes sending, classes receiving) {
  for (int row = 0; row < kOperandClasses; ++row)
    for (int column = 0; column < kOperandClasses; ++column)
      if (sending.member[row] && receiving.member[column]) table[row][column] = kOwnCategory[column];
}

constexpr void allow_figurative(figurative_table& table, int code, classes receiving) {
  for (int column = 0; column < kOperandClasses; ++column)
    if (receiving.member[column]) table[code][column] = kOwnCategory[column];
}

constexpr typing_tables make_assignment() {
  typing_tables t{};
  auto& s = t.table;
  allow(s, {0, -3, 11, 12, 25, -28}, {0, -5, 7, 11, -13, 15, 21, 25, -28});
  allow(s, {4, 5, 13, 24}, {0, -5, 11, -13, 25, -28});
  allow(s, {6, 14}, {6, 7, 14, 15});
  allow(s, {7}, {0, -7, 11, -18, 25, -28});
  allow(s, {10}, {0, -9, 11, -18, 20, -22, 25, -28});
  allow(s, {8}, {8, 20});
  allow(s, {20}, {8});
  allow(s, {9}, {9});
  allow(s, {15}, {0, -7, 11, -15, 17, 25, -28});
  allow(s, {16}, {7, 15});
  allow(s, {17, 18}, {7, 15, 17});
  allow(s, {21}, {0, -3, 11, 12, 21, 22, 25, -28});
  allow(s, {22}, {21, 22});
  allow(s, {29, -32}, {29});
  // Uses put, not allow: the entry must be the marker, because whether the move is possible
  // depends on the code. SPACE to class 8 finds 18, QUOTE to class 8 finds 0.
  put(s, {19}, {0, -9, 11, -18, 20, 21, 25, -28}, kFigurative);
  auto& f = t.figurative;
  allow_figurative(f, 0, {0, -7, 11, -15, 21, 25, -28});
  allow_figurative(f, 1, {7, 8, 15, 17, 20});
  allow_figurative(f, 2, {7, 8, 15});
  allow_figurative(f, 3, {7, 8, 15});
  allow_figurative(f, 4, {7, 15});
  allow_figurative(f, 5, {9});
  return t;
}

// As constexpr objects the tables are finished before the program starts, so code running during
// static initialization can read them too.
constexpr typing_tables kArithmetic = make_arithmetic();
constexpr typing_tables kRelational = make_relational();
constexpr typing_tables kAssignment = make_assignment();

}  // namespace

// Returns a reference to the one constant set, valid for the whole run; callers neither copy nor
// free it.
const typing_tables& arithmetic_tables() { return kArithmetic; }
const typing_tables& relational_tables() { return kRelational; }
const typing_tables& assignment_tables() { return kAssignment; }

}  // namespace debugengine
