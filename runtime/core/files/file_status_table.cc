/*
 * Expands a compact list of result-code groups into a lookup array with a lower and a higher entry
 * for each code. The first call to file_status_entry builds that array through table(), and later
 * calls only index it. Drivers' codes go in as integers, and what comes out is a pointer into the
 * shared array, so nobody frees it and it stays valid while the process runs.
 * ebcdic_status_character stands apart: it converts one status character after the lookup, because
 * the entries hold ASCII only.
 */
#include "runtime/core/files/file_status_table.h"

#include <array>
#include <initializer_list>

namespace runcore {
namespace {

using C = FileCondition;

// One cell of the source list. The status is a C string of two characters here, and entry_of drops
// its terminator when it makes the stored entry.
struct Column {
  const char* status;
  FileCondition condition;
  uint16_t message;
};

struct Rows {
  // The list only refers to its backing array. That array lives as long as kGroups because the
  // groups are aggregates initialized in place at namespace scope; a Rows filled by assignment
  // from a temporary list would be left dangling.
  std::initializer_list<int> codes;  // single codes and ranges written as {first, -last}
  Column lower;
  Column higher;
};

// Each group: the result codes (a negative number closes a range opened by
// the number before it), then the lower-level and the higher-level column.
const Rows kGroups[] = {
    {{1}, {"30", C::kError, 310}, {"30", C::kError, 310}},
    {{2, 28, 43, 45, -49, 51, 79, 81, -82, 84, 94, -96, 98, 101, 103, 122, -123, 126, -127, 130, -133, 135, -136,
      141, -145, 155},
     {"90", C::kError, 310},
     {"90", C::kError, 310}},
    {{3, 61}, {"30", C::kError, 320}, {"30", C::kError, 320}},
    {{4, 50, 52, 55, 89, 99, -100, 104, -105, 109, -110, 113, 115, -116, 120, -121, 124, 128, 138, -140, 147, 149,
      154},
     {"90", C::kError, 320},
     {"90", C::kError, 320}},
    {{5, -6}, {"02", C::kSuccess, 0}, {"02", C::kSuccess, 0}},
    {{7, -8}, {"00", C::kSuccess, 0}, {"05", C::kSuccess, 0}},
    {{9}, {"90", C::kError, 330}, {"07", C::kSuccess, 0}},
    {{10, 12, 14}, {"10", C::kAtEnd, 321}, {"10", C::kAtEnd, 321}},
    {{11}, {"90", C::kError, 330}, {"10", C::kAtEnd, 321}},
    {{13}, {"00", C::kSuccess, 0}, {"14", C::kAtEnd, 321}},
    {{15, -16}, {"21", C::kInvalidKey, 322}, {"21", C::kInvalidKey, 322}},
    {{17}, {"22", C::kInvalidKey, 323}, {"22", C::kInvalidKey, 323}},
    {{18, -20}, {"23", C::kInvalidKey, 324}, {"23", C::kInvalidKey, 324}},
    {{21}, {"24", C::kInvalidKey, 325}, {"24", C::kInvalidKey, 325}},
    {{22}, {"34", C::kError, 325}, {"34", C::kError, 325}},
    {{23}, {"34", C::kInvalidKey, 326}, {"34", C::kInvalidKey, 326}},
    {{24}, {"00", C::kSuccess, 0}, {"24", C::kInvalidKey, 327}},
    // An INVALID KEY condition is never reported as a successful "00" at
    // the current standard levels: these conditions read "24", as the
    // record-number boundary (message 327) does there.
    {{25, 41, 56}, {"00", C::kInvalidKey, 327}, {"24", C::kInvalidKey, 327}},
    {{26}, {"90", C::kError, 330}, {"38", C::kError, 330}},
    {{27, 80, 86}, {"90", C::kError, 310}, {"39", C::kError, 310}},
    {{29}, {"90", C::kError, 330}, {"41", C::kError, 330}},
    {{30}, {"90", C::kError, 330}, {"42", C::kError, 330}},
    {{31}, {"90", C::kError, 330}, {"43", C::kError, 330}},
    {{32, -33, 53}, {"90", C::kError, 320}, {"44", C::kError, 320}},
    {{34, -35}, {"90", C::kError, 330}, {"46", C::kError, 330}},
    {{36}, {"90", C::kError, 330}, {"47", C::kError, 330}},
    {{37}, {"90", C::kError, 330}, {"48", C::kError, 330}},
    {{38}, {"90", C::kError, 330}, {"49", C::kError, 330}},
    {{39}, {"90", C::kError, 313}, {"90", C::kError, 313}},
    {{40, 62, 157, -158}, {"91", C::kError, 311}, {"91", C::kError, 311}},
    {{42}, {"90", C::kSuccess, 0}, {"90", C::kSuccess, 0}},
    {{44}, {"24", C::kInvalidKey, 325}, {"24", C::kInvalidKey, 327}},
    {{54, 106}, {"90", C::kError, 330}, {"90", C::kError, 330}},
    {{57, -60}, {"30", C::kError, 341}, {"30", C::kError, 341}},
    // A sequence error (message 322) whose status claimed success: it reads
    // "21", as every other sequence error does.
    {{63}, {"21", C::kError, 322}, {"21", C::kError, 322}},
    {{64}, {"92", C::kError, 310}, {"92", C::kError, 310}},
    {{65}, {"92", C::kError, 320}, {"92", C::kError, 320}},
    {{66}, {"96", C::kError, 310}, {"96", C::kError, 310}},
    {{67, 70}, {"96", C::kError, 320}, {"96", C::kError, 320}},
    {{68}, {"97", C::kSuccess, 0}, {"97", C::kError, 320}},
    {{69, 83}, {"04", C::kSuccess, 0}, {"04", C::kSuccess, 0}},
    {{71}, {"97", C::kError, 320}, {"97", C::kError, 320}},
    {{72, 148}, {"98", C::kError, 320}, {"98", C::kError, 320}},
    {{73}, {"9A", C::kError, 320}, {"9A", C::kError, 320}},
    {{74}, {"9B", C::kError, 320}, {"9B", C::kError, 320}},
    {{75}, {"9C", C::kError, 320}, {"9C", C::kError, 320}},
    {{76}, {"9D", C::kError, 320}, {"9D", C::kError, 320}},
    {{77}, {"9F", C::kError, 320}, {"9F", C::kError, 320}},
    {{78}, {"90", C::kError, 320}, {"90", C::kError, 391}},
    {{85}, {"90", C::kError, 310}, {"37", C::kError, 310}},
    {{87}, {"9G", C::kError, 320}, {"9G", C::kError, 320}},
    {{88}, {"9H", C::kError, 320}, {"9H", C::kError, 320}},
    {{90}, {"0A", C::kSuccess, 0}, {"0A", C::kSuccess, 0}},
    {{91}, {"91", C::kError, 310}, {"91", C::kError, 310}},
    {{92}, {"35", C::kError, 310}, {"35", C::kError, 310}},
    {{93}, {"90", C::kError, 315}, {"90", C::kError, 315}},
    {{97}, {"90", C::kError, 328}, {"90", C::kError, 328}},
    {{102}, {"  ", C::kError, 340}, {"  ", C::kError, 340}},
    {{107}, {"37", C::kError, 310}, {"37", C::kError, 310}},
    {{108}, {"93", C::kError, 310}, {"93", C::kError, 310}},
    {{111, 119}, {"99", C::kError, 320}, {"99", C::kError, 320}},
    {{112}, {"70", C::kError, 320}, {"70", C::kError, 320}},
    {{114}, {"44", C::kError, 320}, {"44", C::kError, 320}},
    {{117}, {"07", C::kSuccess, 0}, {"07", C::kSuccess, 0}},
    {{118}, {"0B", C::kSuccess, 0}, {"0B", C::kSuccess, 0}},
    {{125}, {"90", C::kError, 362}, {"90", C::kError, 362}},
    {{129}, {"9E", C::kError, 320}, {"9E", C::kError, 320}},
    {{134, 137}, {"90", C::kError, 331}, {"90", C::kError, 331}},
    {{146}, {"98", C::kError, 310}, {"98", C::kError, 310}},
    {{150, -152}, {"90", C::kError, 364}, {"90", C::kError, 364}},
    {{153}, {"9I", C::kError, 320}, {"9I", C::kError, 320}},
    {{156}, {"90", C::kError, 342}, {"90", C::kError, 342}},
};

// Copies exactly two characters, so FileStatusEntry::status has no terminating null and must be
// read by index or with a length of 2.
FileStatusEntry entry_of(const Column& column) {
  return {{column.status[0], column.status[1]}, column.condition, column.message};
}

// Row n belongs to result code n, so row 0 exists but is never filled. The filled marks tell a
// code that some group names from a row that is merely zero-initialized, which would otherwise
// read as an error with message 0.
struct Table {
  std::array<std::array<FileStatusEntry, 2>, kLastResultCode + 1> rows{};
  std::array<bool, kLastResultCode + 1> filled{};

  // Codes in kGroups must stay within 1 to kLastResultCode, since they index the arrays without a
  // check. A code named by two groups would silently take the columns of the later one.
  Table() {
    for (const Rows& group : kGroups) {
      int previous = 0;
      for (int code : group.codes) {
        // A negative code continues from the number before it, which is already stored. For 45,
        // -49 the first pass fills row 45 and sets previous to 45; the second runs from 46 to 49.
        // A list must therefore not begin with a negative number, or the range would start at 1.
        int first = code < 0 ? previous + 1 : code;
        int last = code < 0 ? -code : code;
        for (int n = first; n <= last; ++n) {
          rows[n] = {entry_of(group.lower), entry_of(group.higher)};
          filled[n] = true;
        }
        previous = last;
      }
    }
  }
};

const Table& table() {
  // A function-local static is constructed once, on first use, and the language makes concurrent
  // first calls wait for that construction.
  static const Table instance;
  return instance;
}

}  // namespace

const FileStatusEntry* file_status_entry(int result_code, bool higher_level) {
  // The range check must come before the indexing below, because the code arrives unchecked from a
  // driver's control block.
  if (result_code < kFirstResultCode || result_code > kLastResultCode) return nullptr;
  const Table& rows = table();
  if (!rows.filled[result_code]) return nullptr;
  // Index 0 is the lower column and 1 the higher. Code 9, for example, gives "90" with an error in
  // column 0 and "07" with success in column 1.
  return &rows.rows[result_code][higher_level ? 1 : 0];
}

char ebcdic_status_character(char ascii) {
  if (ascii >= '0' && ascii <= '9') return static_cast<char>(0xF0 + (ascii - '0'));
  if (ascii >= 'A' && ascii <= 'I') return static_cast<char>(0xC1 + (ascii - 'A'));
  if (ascii == ' ') return static_cast<char>(0x40);
  return ascii;
}

}  // namespace runcore
