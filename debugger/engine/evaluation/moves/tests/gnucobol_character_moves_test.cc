// Character moves against GnuCOBOL: literals padded and cut, JUSTIFIED
// RIGHT, ALL literals, hexadecimal literals into alphanumeric items and
// groups, and packed decimal items into text, each moved by a compiled
// program and by the engine into the same picture.
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/item_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/tests/gnucobol_moves.h"
#include "debugger/engine/tests/move_fixture.h"

namespace debugengine::testing {
namespace {

// A literal into PIC X(length): the engine's character move with spaces.
struct literal_row {
  std::string text;
  bool all;
  uint32_t length;
  bool justified;
  const char* engine_differs;  // where the engine's rule is not COBOL's: the engine's result
};

const literal_row kLiterals[] = {
    {"AB", false, 5, false, nullptr},
    {"ABCDEFG", false, 4, false, nullptr},
    {"AB", false, 5, true, nullptr},
    {"ABCDEFG", false, 4, true, nullptr},
    {"AB", true, 5, false, nullptr},
    {"ABC", true, 7, false, nullptr},
    {"ABCDEF", true, 4, false, nullptr},
    {"A", true, 3, true, nullptr},
    // An ALL literal fills a JUSTIFIED RIGHT item from the right: copies
    // laid from its end, the leftmost one cut to its last bytes. COBOL
    // repeats it from the left whatever the justification.
    {"AB", true, 5, true, "BABAB"},
    {"ABC", true, 4, true, "CABC"},
};

// A hexadecimal literal into PIC X(length) or a group of that length.
struct hex_row {
  std::string bytes;
  uint32_t length;
  bool justified;
  bool group;
};
const hex_row kHex[] = {
    {"ABC", 5, false, false}, {"ABCDEF", 3, false, false}, {"AB", 4, true, false},
    {"ABCDEF", 4, true, false}, {"AB", 5, false, true},     {"ABCDEFG", 4, false, true},
};

// A packed decimal item (its picture and value) into PIC X(length).
struct packed_row {
  uint8_t digits;
  bool is_signed;
  int64_t value;
  uint32_t length;
  bool justified;
};
const packed_row kPacked[] = {
    {4, false, 1234, 6, false}, {4, false, 1234, 2, false}, {5, true, -12345, 3, false},
    {5, true, -12345, 3, true}, {3, true, 7, 5, false},     {18, false, 123456789012345678, 18, false},
    {9, true, -1, 12, true},    {1, false, 0, 1, false},
};

std::string packed_bytes(uint8_t digits, int64_t value) {
  std::string decimal = std::to_string(value < 0 ? -value : value);
  decimal.insert(0, digits + 1 - (digits % 2) - decimal.size(), '0');
  decimal += value < 0 ? 'D' : 'C';
  std::string bytes;
  for (size_t at = 0; at < decimal.size(); at += 2)
    bytes += static_cast<char>(std::stoi(decimal.substr(at, 2), nullptr, 16));
  return bytes;
}

std::string hex_literal(const std::string& bytes) {
  std::string text = "X\"";
  for (unsigned char byte : bytes) {
    const char digits[] = "0123456789ABCDEF";
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text + "\"";
}

std::string picture(uint32_t length, bool justified) {
  return "PIC X(" + std::to_string(length) + ")" + (justified ? " JUSTIFIED RIGHT" : "");
}

TEST_F(MoveTest, CharacterMovesAgreeWithGnuCobol) {
  std::vector<cobol_move> moves;
  std::string sending;
  for (const literal_row& r : kLiterals)
    moves.push_back({picture(r.length, r.justified), std::string("MOVE ") + (r.all ? "ALL " : "") + "\"" + r.text +
                                                          "\" TO {R}."});
  for (const hex_row& r : kHex) {
    std::string receiving = r.group ? "." : picture(r.length, r.justified);
    if (r.group)
      receiving += "\n          05 FILLER PIC X(2).\n          05 FILLER PIC X(" + std::to_string(r.length - 2) + ")";
    moves.push_back({receiving, "MOVE " + hex_literal(r.bytes) + " TO {R}."});
  }
  for (size_t at = 0; at < std::size(kPacked); ++at) {
    const packed_row& r = kPacked[at];
    sending += "       01 P" + std::to_string(at) + " PIC " + (r.is_signed ? "S" : "") + "9(" +
               std::to_string(r.digits) + ") COMP-3 VALUE " + std::to_string(r.value) + ".\n";
    moves.push_back({picture(r.length, r.justified), "MOVE P" + std::to_string(at) + " TO {R}."});
  }
  const std::vector<std::string> cobol = gnucobol_moves(moves, sending);
  ASSERT_EQ(cobol.size(), moves.size()) << "cobc did not build or run the program";

  size_t row = 0;
  EXPECT_EQ(call([&] {
              for (const literal_row& r : kLiterals) {
                std::string field(r.length, '\0');
                ASSERT_EQ(cnv_move_chars(reinterpret_cast<const uint8_t*>(r.text.data()),
                                         static_cast<uint32_t>(r.text.size()), r.all ? 1 : 0, r.justified ? 1 : 0,
                                         kFillSpaces, reinterpret_cast<uint8_t*>(field.data()), r.length, nullptr, 0,
                                         0),
                          0);
                EXPECT_EQ(field, r.engine_differs != nullptr ? r.engine_differs : cobol[row]) << r.text;
                if (r.engine_differs != nullptr) {
                  EXPECT_NE(field, cobol[row]) << r.text;
                }
                ++row;
              }
              for (const hex_row& r : kHex) {
                operand_rec* target = operand(desc(r.group ? kCatGroup : kCatAlnum, r.length),
                                              numeric(0, 0, r.justified ? 0x20 : 0));
                ASSERT_EQ(cnv_bytes_to_item(operand(desc(kCatBytes, 0), nullptr, hex(r.bytes)), target, nullptr), 0);
                EXPECT_EQ(r.group ? data_of<value_bytes>(target) : data_of<value_text>(target), cobol[row]) << r.bytes;
                ++row;
              }
              for (const packed_row& r : kPacked) {
                operand_rec* target = operand(desc(kCatAlnum, r.length), numeric(0, 0, r.justified ? 0x20 : 0));
                operand_rec* source =
                    operand(desc(kCatPacked, r.digits / 2u + 1), numeric(r.digits), hex(packed_bytes(r.digits, r.value)));
                ASSERT_EQ(cnv_packed_to_chars(source, target, nullptr), 0);
                EXPECT_EQ(data_of<value_text>(target), cobol[row]) << r.value;
                ++row;
              }
            }),
            0);
}

}  // namespace
}  // namespace debugengine::testing
