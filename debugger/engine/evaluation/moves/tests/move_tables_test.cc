// The tables the value moves stand on: the move classes of the categories,
// the code-class alignment of two descriptors for a move or a comparison,
// and the byte-order copy between big-endian and native binaries.
#include <cstdint>
#include <cstring>
#include <string>

#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/code_class_compat.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/tests/move_fixture.h"

namespace debugengine::testing {
namespace {

TEST_F(MoveTest, EveryCategoryHasItsMoveClassOr255) {
  const std::string by_class[33] = {
      std::string("\x01*5"), "\x02+6", "\x03,7", "\x04-8", "\x09", "\x0A", "\x10", "\x11", "\x12", "\x16", "\x1D",
      "\x1F", "\x20", "!", "\"", "#", "$", "%", "&", "'", "(", "=", ">", "\x19", "?", "@BD", "FHJ", "LNP",
      "RTV", "X", "Y", "Z", "["};
  int classified = 0;
  for (int category = 0; category < 256; ++category) {
    uint8_t expected = kNoMoveClass;
    for (uint8_t move_class = 0; move_class < 33; ++move_class)
      if (by_class[move_class].find(static_cast<char>(category)) != std::string::npos) expected = move_class;
    EXPECT_EQ(cnv_move_class(static_cast<uint8_t>(category)), expected) << category;
    classified += expected != kNoMoveClass;
  }
  EXPECT_EQ(classified, 49);
}

TEST_F(MoveTest, CodeClassesAlignForMovesAndComparisons) {
  struct row {
    uint16_t first, second, mode;
    uint16_t new_first, new_second;
  };
  const row rows[] = {
      {1, 0x85, 1, 6, 6},       {1, 0x85, 0, 5, 0x85},     {0x85, 0, 1, 6, 0x86},     {0x85, 0, 0, 0x85, 0x85},
      {0, 0x83, 0, 0x83, 0x83}, {0, 0x83, 1, 0x83, 0x83},  {1, 0x83, 2, 3, 0x83},     {0x84, 6, 1, 0x84, 5},
      {0x84, 6, 0, 0x84, 6},    {6, 0x81, 1, 1, 0x81},     {6, 0x81, 3, 6, 0x81},     {0, 0x85, 1, 0x86, 6},
      {0, 0x85, 0, 0x85, 0x85}, {0x85, 0x85, 1, 6, 6},     {0x85, 0x85, 0, 0x85, 0x85}, {0xF4, 1, 0, 0xF4, 4},
      {2, 0x82, 1, 0x82, 0x82}, {0xF0, 0xF1, 1, 0xF0, 0xF1}, {3, 4, 0, 3, 4},         {0x86, 4, 0, 0x86, 6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.first) + "/" + std::to_string(r.second) + " mode " + std::to_string(r.mode));
    item_desc* first = desc(kCatAlnum, 1, r.first);
    item_desc* second = desc(kCatAlnum, 1, r.second);
    EXPECT_EQ(call([&] { EXPECT_EQ(cnv_check_compat(first, second, r.mode), 0); }), 0);
    EXPECT_EQ(first->code_class, r.new_first);
    EXPECT_EQ(second->code_class, r.new_second);
  }
  EXPECT_EQ(call([&] { cnv_check_compat(desc(kCatAlnum, 1, 7), desc(kCatAlnum, 1, 0), 0); }), -1);
  EXPECT_EQ(call([&] { cnv_check_compat(desc(kCatAlnum, 1, 0), desc(kCatAlnum, 1, 0x80), 1); }), -1);
}

TEST_F(MoveTest, ANationalItemInTheOtherByteOrderIsMarkedForAGroup) {
  for (uint8_t national : {kCatNational, kCatNationalText}) {
    item_desc* group = desc(kCatGroup, 4);
    item_desc* other_order = desc(national, 4);
    other_order->flags_2 = 0x80;
    item_desc* own_order = desc(national, 4);
    EXPECT_EQ(call([&] {
                cnv_check_compat(group, other_order, 0);
                cnv_check_compat(own_order, group, 1);
              }),
              0);
    EXPECT_EQ(other_order->flags_3, 1);
    EXPECT_EQ(own_order->flags_3, 0);
    EXPECT_EQ(group->flags_3, 0);
    item_desc* second_group = desc(kCatGroup, 4);
    EXPECT_EQ(call([&] { cnv_check_compat(other_order, second_group, 1); }), 0);
    EXPECT_EQ(second_group->flags_3, 0);
  }
}

TEST_F(MoveTest, BinaryReorderTurnsTheBytesBetweenByteOrders) {
  EXPECT_EQ(call([&] {
              // A big-endian 2-byte 0x0102, right-aligned in its 4-byte slot.
              auto* source = record<value_int32>();
              source->kind = kValueInt32;
              const uint8_t slot[4] = {0, 0, 1, 2};
              std::memcpy(&source->value, slot, 4);
              operand_rec* target = operand(desc('6', 2));
              ASSERT_EQ(cnv_binary_reorder(operand(desc('+', 2), nullptr, source), target, nullptr), 0);
              EXPECT_EQ(static_cast<value_int32*>(target->payload)->value, 258);
              EXPECT_EQ(static_cast<value_int32*>(target->payload)->kind, kValueInt32);
              // Back: the native value into the big-endian item's slot.
              operand_rec* back = operand(desc('+', 2));
              ASSERT_EQ(cnv_binary_reorder(target, back, nullptr), 0);
              EXPECT_EQ(std::memcmp(&static_cast<value_int32*>(back->payload)->value, slot, 4), 0);
              // Within one order at the same or a greater width: unchanged.
              for (uint8_t to : {'+', ',', '-'}) {
                operand_rec* same = operand(desc(to, 4));
                ASSERT_EQ(cnv_binary_reorder(operand(desc('+', 2), nullptr, source), same, nullptr), 0);
                EXPECT_EQ(std::memcmp(&static_cast<value_int32*>(same->payload)->value, slot, 4), 0) << to;
              }
              // A narrower one of the same order turns them.
              operand_rec* narrower = operand(desc('*', 1));
              ASSERT_EQ(cnv_binary_reorder(operand(desc(',', 4), nullptr, source), narrower, nullptr), 0);
              EXPECT_EQ(static_cast<value_int32*>(narrower->payload)->value, 258);
              // An 8-byte pair.
              auto* wide = record<value_int64>();
              wide->kind = kValueInt64;
              wide->value = 0x0102030405060708;
              operand_rec* wide_target = operand(desc('-', 8));
              ASSERT_EQ(cnv_binary_reorder(operand(desc('8', 8), nullptr, wide), wide_target, nullptr), 0);
              EXPECT_EQ(static_cast<value_int64*>(wide_target->payload)->value, 0x0807060504030201);
              // Other categories: copied.
              operand_rec* copied = operand(desc('7', 4));
              ASSERT_EQ(cnv_binary_reorder(operand(desc(kCatIndex, 4), nullptr, source), copied, nullptr), 0);
              EXPECT_EQ(std::memcmp(&static_cast<value_int32*>(copied->payload)->value, slot, 4), 0);
            }),
            0);
}

}  // namespace
}  // namespace debugengine::testing
