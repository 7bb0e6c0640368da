// Bit moves and alphanumeric moves.
#include <gtest/gtest.h>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"

using namespace nucleus_test;

namespace {

// The target comes in by value and goes back whole, so a test sees the bits around the field as
// well as the field itself. QTR2ABIB and QTR2EBIB take the same block, so one helper serves both.
Bytes characters_to_bits(int32_t (*entry)(const PROGRAM_CONTROL_AREA*, const CHARACTERS_TO_BITS*),
                         const std::string& source, Bytes target, int bits, int start) {
  Program program;
  const Bytes s = bytes(source);
  CHARACTERS_TO_BITS block{s.data(), static_cast<int32_t>(s.size()), 0, target.data(), bits, start};
  EXPECT_EQ(entry(&program, &block), 0);
  return target;
}

Bytes bits_to_bits(Bytes source, int source_bits, int source_start, Bytes target, int bits, int start) {
  Program program;
  BITS_TO_BITS block{source.data(), source_bits, source_start, target.data(), bits, start};
  EXPECT_EQ(QTR2IBIB(&program, &block), 0);
  return target;
}

// The start bit counts in the source here; the target is whole characters. With length 0 the
// buffer is the guard byte alone, so a stray write still shows.
std::string bits_to_characters(uint8_t code_set, Bytes source, int bits, int start, int length) {
  Program program(code_set);
  Bytes target(length + 1, 0xEE);  // one guard byte
  BITS_TO_CHARACTERS block{source.data(), bits, start, target.data(), length, 0};
  EXPECT_EQ(QTR2IBEB(&program, &block), 0);
  EXPECT_EQ(target.back(), 0xEE);
  return text(target.data(), length);
}

}  // namespace

TEST(BitMoves, RepeatedLiteralFillsTheFieldOnly) {
  EXPECT_EQ(characters_to_bits(QTR2ABIB, "10", {0, 0}, 12, 0), (Bytes{0xAA, 0xA0}));
  // The field is bits 3 to 22. The first byte keeps its leading 101 and takes 11011, giving 0xBB;
  // the pattern runs on across byte borders, and the last bit of 0xB6 and the whole fourth byte
  // are the old target.
  EXPECT_EQ(characters_to_bits(QTR2ABIB, "110", {0xAA, 0xAA, 0xAA, 0xAA}, 20, 3), (Bytes{0xBB, 0x6D, 0xB6, 0xAA}));
  // A literal longer than the field is cut; EBCDIC "1" (0xF1) also has its low bit set.
  EXPECT_EQ(characters_to_bits(QTR2ABIB, "\xF1\xF0\xF1\xF1\xF1", {0xFF}, 3, 2), (Bytes{0xEF}));
  // A whole field of many bytes, longer than one period of the pattern.
  EXPECT_EQ(characters_to_bits(QTR2ABIB, "100", Bytes(5, 0), 40, 0), (Bytes{0x92, 0x49, 0x24, 0x92, 0x49}));
}

TEST(BitMoves, CharactersRunOutAsZeroBits) {
  // Same field as in the repeating case, but 110 is used once: 101 kept, 110, then zeros give
  // 0xB8, and the remaining 17 bits of the field are cleared.
  EXPECT_EQ(characters_to_bits(QTR2EBIB, "110", {0xAA, 0xAA, 0xAA, 0xAA}, 20, 3), (Bytes{0xB8, 0x00, 0x00, 0xAA}));
  EXPECT_EQ(characters_to_bits(QTR2EBIB, "1111111111", {0x00}, 4, 4), (Bytes{0x0F}));  // surplus ignored
}

TEST(BitMoves, BitFieldIntoBitField) {
  // Only 12 source bits count, so the low 1111 of 0x0F must not appear. The kept 111 and 10100
  // make 0xF4, the next seven bits and a zero fill make 0xA0, and three more zeros before the kept
  // 11111 make 0x1F.
  EXPECT_EQ(bits_to_bits({0xA5, 0x0F}, 12, 0, {0xFF, 0xFF, 0xFF}, 16, 3), (Bytes{0xF4, 0xA0, 0x1F}));
  EXPECT_EQ(bits_to_bits({0xA5, 0x0F}, 16, 0, {0x00, 0x00}, 8, 4), (Bytes{0x0A, 0x50}));  // surplus dropped
  EXPECT_EQ(bits_to_bits({0xA5, 0x0F, 0x3C}, 24, 0, {0, 0, 0}, 24, 0), (Bytes{0xA5, 0x0F, 0x3C}));
}

TEST(BitMoves, BitsIntoCharactersOfTheCodeSet) {
  // Bits 3 to 14 of 0xA50F are 001010000111; the three characters left over become "0".
  EXPECT_EQ(bits_to_characters(kShiftJis, {0xA5, 0x0F}, 12, 3, 15), "001010000111000");
  EXPECT_EQ(bits_to_characters(kEbcdic24, {0x80}, 1, 0, 3), "\xF1\xF0\xF0");
}

TEST(BitMoves, NothingToDoLeavesTheTargetAlone) {
  EXPECT_EQ(characters_to_bits(QTR2ABIB, "1", {0x55}, 0, 0), (Bytes{0x55}));
  // A negative bit count is treated like zero: the call still returns 0 and writes nothing.
  EXPECT_EQ(characters_to_bits(QTR2EBIB, "1", {0x55}, -8, 0), (Bytes{0x55}));
  EXPECT_EQ(bits_to_bits({0xFF}, 8, 0, {0x55}, 0, 0), (Bytes{0x55}));
  EXPECT_EQ(bits_to_characters(kShiftJis, {0xFF}, 8, 0, 0), "");
  // A start bit beyond 7 still stays within the first byte.
  EXPECT_EQ(characters_to_bits(QTR2EBIB, "1", {0x00, 0x00}, 1, 9), (Bytes{0x40, 0x00}));
}

namespace {

// A negative length reaches the entry as it is; only the buffer size and the returned text treat
// it as 0. The "#" fill also shows up in the result when the entry writes nothing.
std::string alphanumeric(int32_t (*entry)(const PROGRAM_CONTROL_AREA*, const ALPHANUMERIC_MOVE*),
                         const std::string& source, int length, uint8_t flags = 0, uint8_t pad = ' ',
                         uint8_t pad1 = 0, uint8_t pad2 = 0) {
  Program program;
  const Bytes s = bytes(source);
  Bytes target(std::max(length, 0) + 1, '#');  // one guard byte
  ALPHANUMERIC_MOVE block{s.data(), static_cast<int32_t>(s.size()), 0, target.data(), length, flags, pad,
                          {pad1, pad2}};
  EXPECT_EQ(entry(&program, &block), 0);
  EXPECT_EQ(target.back(), '#');
  return text(target.data(), std::max(length, 0));
}

}  // namespace

TEST(AlphanumericMoves, RepeatedLiteral) {
  struct Case { const char* source; int length; uint8_t flags; const char* expected; };
  // Justified right, the repeats line up with the right end and the cut falls on the left: 8 bytes
  // of "ABC" are "BC" and two whole copies.
  const Case cases[] = {
      {"ABC", 8, 0, "ABCABCAB"},
      {"ABC", 8, MOVE_JUSTIFIED_RIGHT, "BCABCABC"},
      {"ABC", 9, MOVE_JUSTIFIED_RIGHT, "ABCABCABC"},
      {"ABC", 2, MOVE_JUSTIFIED_RIGHT, "BC"},
      {"ABCDEFGHIJ", 4, 0, "ABCD"},
      {"ABCDEFGHIJ", 4, MOVE_JUSTIFIED_RIGHT, "GHIJ"},
      {"*", 5, 0, "*****"},
      {"AB", 37, 0, "ABABABABABABABABABABABABABABABABABABA"},
      {"", 3, 0, "###"},  // nothing to repeat
  };
  for (const Case& c : cases)
    EXPECT_EQ(alphanumeric(QTR2AFIT, c.source, c.length, c.flags), c.expected) << c.source << " " << c.length;
}

TEST(AlphanumericMoves, MoveWithPadding) {
  EXPECT_EQ(alphanumeric(QTR2EXID, "AB", 5), "AB   ");
  EXPECT_EQ(alphanumeric(QTR2EXID, "AB", 5, MOVE_JUSTIFIED_RIGHT), "   AB");
  EXPECT_EQ(alphanumeric(QTR2EXID, "ABCDEFGHIJ", 4, MOVE_JUSTIFIED_RIGHT), "GHIJ");
  EXPECT_EQ(alphanumeric(QTR2EXID, "AB", 8, MOVE_TWO_BYTE_PAD, ' ', 0x81, 0x40), "AB\x81\x40\x81\x40\x81\x40");
  // The expected literal is split because "A" and "B" are hex digits and would otherwise be read
  // as part of the \x40 escape.
  EXPECT_EQ(alphanumeric(QTR2EXID, "AB", 6, MOVE_TWO_BYTE_PAD | MOVE_JUSTIFIED_RIGHT, ' ', 0x81, 0x40),
            "\x81\x40\x81\x40" "AB");
  // An odd byte left to pad takes the single pad byte, never half a character.
  EXPECT_EQ(alphanumeric(QTR2EXID, "ABC", 6, MOVE_TWO_BYTE_PAD, ' ', 0x81, 0x40), "ABC\x81\x40 ");
  // An empty source is not an empty move: the whole target is padded, whereas the repeating move
  // leaves it alone.
  EXPECT_EQ(alphanumeric(QTR2EXID, "", 3, 0, '0'), "000");
  EXPECT_EQ(alphanumeric(QTR2EXID, "AB", 0), "");
  EXPECT_EQ(alphanumeric(QTR2EXID, "AB", -4), "");
}
