/*
 * Turns the verb codes found in a compiled program into the internal codes under which COUNT keeps
 * its figures, and formats those figures for the listing. Two constant tables drive the lookups:
 * one folds several compiled codes into a single internal code, the other holds a name and a
 * listing place for each internal code. A compiled code is mapped first, and its result is then
 * the key for name and place. Lookups answer 0 or an empty name for an unknown code. The row
 * variant instead ends the run. Nothing here keeps state between calls.
 */
#include "runtime/checks/count/count_verbs.h"

#include <array>

#include "runtime/checks/core_services.h"

namespace runchecks {
namespace {

struct Verb {
  uint8_t internal;
  const char* name;
  uint8_t place;                        // 0: not listed
};

// Keyed by internal code, not by position: the codes have gaps (21 and 33 are absent). The places
// 1 to 76 each occur once, so place order can be walked without holes. Name and place do not
// follow from each other: "EXEC SQL" stands under 84 without a place and under 97 with place 20.
constexpr Verb kVerbs[] = {
    {1, "ACCEPT", 1},          {2, "ADD", 2},
    {4, "ALTER", 3},           {5, "CALL", 4},
    {6, "CANCEL", 5},          {7, "CLOSE", 6},
    {8, "COMPUTE", 7},         {9, "CONNECT", 8},
    {10, "CONTINUE", 9},       {11, "DELETE", 10},
    {12, "DISCONNECT", 11},    {13, "DISPLAY", 12},
    {14, "DIVIDE", 13},        {15, "ENTER", 14},
    {16, "ENTRY", 15},         {17, "ERASE", 16},
    {18, "EVALUATE", 17},      {19, "EXAMINE", 18},
    {20, "EXEC AQL", 19},      {22, "EXIT", 22},
    {23, "EXIT PERFORM", 24},  {24, "EXIT PROGRAM", 25},
    {25, "FIND", 27},          {26, "FINISH", 28},
    {27, "GENERATE", 29},      {28, "GET", 30},
    {29, "GO", 31},            {30, "GOBACK", 33},
    {31, "GO TO", 32},         {32, "IF", 34},
    {34, "INITIALIZE", 35},    {35, "INITIATE", 36},
    {36, "INSPECT", 37},       {37, "MERGE", 42},
    {38, "MODIFY", 43},        {39, "MOVE", 44},
    {41, "MULTIPLY", 46},      {42, "NEXT SENTENCE", 47},
    {44, "OPEN", 48},          {45, "PERFORM", 49},
    {46, "READ", 51},          {47, "READY", 52},
    {50, "RELEASE", 53},       {53, "RETURN", 54},
    {54, "REWRITE", 55},       {55, "SEARCH", 56},
    {57, "SEEK", 57},          {62, "SET", 58},
    {63, "SORT", 60},          {64, "START", 61},
    {65, "STOP", 63},          {66, "STOP RUN", 64},
    {67, "STORE", 65},         {68, "STRING", 66},
    {69, "SUBTRACT", 67},      {71, "SUPPRESS", 68},
    {72, "TERMINATE", 69},     {73, "TRANSACTION", 70},
    {75, "UNSTRING", 72},      {76, "USE", 73},
    {83, "WRITE", 76},         {84, "EXEC SQL", 0},
    {85, "START AQL", 62},     {86, "LINAGE SUBROUTINE1", 39},
    {87, "LINAGE SUBROUTINE2", 40}, {88, "SET LIMIT", 59},
    {89, "LOCK", 41},          {90, "UNLOCK", 71},
    {91, "MSG CALL", 45},      {92, "USE RPTPERFORM", 74},
    {93, "VALUE MOVE", 75},    {97, "EXEC SQL", 20},
    {107, "EXIT METHOD", 21},  {108, "INVOKE", 38},
    {110, "RAISE", 50},        {112, "EXIT PARAGRAPH", 23},
    {113, "EXIT SECTION", 26},
};

// Compiled codes that share the internal code of another.
struct SharedCodes {
  uint8_t first;
  uint8_t last;
  uint8_t internal;
};
// Both ends of a range are included, so 77 to 82 all become 76. Each target must itself be a code
// in kVerbs, since the result is handed on without a second lookup.
constexpr SharedCodes kShared[] = {{3, 3, 2},   {33, 33, 32}, {40, 40, 39},  {48, 48, 47},
                                   {56, 56, 55}, {70, 70, 69}, {77, 82, 76}, {111, 111, 76}};

const Verb* verb_of(uint8_t internal) {
  for (const Verb& verb : kVerbs) {
    if (verb.internal == internal) return &verb;
  }
  return nullptr;
}

}  // namespace

uint8_t internal_verb_code(uint8_t compiled) {
  // The shared ranges come first because their codes have no row in kVerbs and would otherwise
  // answer 0. For example 79 gives 76 ("USE"), 83 stays 83 ("WRITE") and 21 gives 0.
  for (const SharedCodes& shared : kShared) {
    if (compiled >= shared.first && compiled <= shared.last) return shared.internal;
  }
  return compiled != 0 && verb_of(compiled) != nullptr ? compiled : 0;
}

uint8_t internal_verb_code_of_row(PCB* pcb, uint8_t compiled) {
  uint8_t internal = internal_verb_code(compiled);
  if (internal == 0) abnormal_end(pcb, 0, kVerbWithoutMapping);
  return internal;
}

const char* verb_name(uint8_t internal) {
  const Verb* verb = verb_of(internal);
  return verb != nullptr ? verb->name : "";
}

uint8_t verb_place(uint8_t internal) {
  const Verb* verb = verb_of(internal);
  return verb != nullptr ? verb->place : 0;
}

uint8_t verb_at_place(uint8_t place) {
  for (const Verb& verb : kVerbs) {
    // Place 0 marks unlisted verbs, so without this test asking for place 0 would answer 84.
    if (place != 0 && verb.place == place) return verb.internal;
  }
  return 0;
}

std::string count_field(uint64_t count) {
  constexpr uint64_t kTooLarge = 1000000000000000ull;  // 10^15
  // Keeps the subtraction below from wrapping: a smaller count has at most 15 digits.
  if (count >= kTooLarge) return std::string(kCountFieldBytes, '*');
  std::string digits = std::to_string(count);
  return std::string(kCountFieldBytes - digits.size(), ' ') + digits;
}

std::string percentage_field(uint64_t a, uint64_t b) {
  if (b == 0) return "  0.0000";
  // The factor 10^7 is 100 for percent, 10^4 for the decimals and 10 for one extra digit to round
  // on. The product can exceed 64 bits, hence the 128-bit type. For 2 in 3, q is 6666666 and r is
  // 666667, printed as " 66.6667".
  unsigned __int128 q = static_cast<unsigned __int128>(a) * 10000000u / b;
  unsigned __int128 r = (q + 5) / 10;
  // Keeping seven digits fixes the field at eight characters with its point.
  auto last_seven = static_cast<uint32_t>(r % 10000000u);
  std::string digits = std::to_string(last_seven);
  digits.insert(0, 7 - digits.size(), '0');
  std::string field = digits.substr(0, 3) + "." + digits.substr(3);
  // The third digit is never blanked, so 5 percent prints as "  5.0000" and zero matches the
  // answer for b = 0.
  if (field[0] == '0') {
    field[0] = ' ';
    if (field[1] == '0') field[1] = ' ';
  }
  return field;
}

}  // namespace runchecks
