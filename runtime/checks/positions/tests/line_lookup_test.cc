// QTR7COCN over relative and chained tables, and over damaged ones.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "runtime/checks/tests/debug_program.h"

namespace {

using runchecks_testing::DebugProgram;
using runchecks_testing::UnitSpec;

// Two units: the program (0x100-0x1FF) and a method (0x200-0x27F); the
// program has a group of its own source and one from copy book 3.
std::vector<UnitSpec> two_units(bool chained) {
  uint32_t program = chained ? 0 : 0x100, method = chained ? 0 : 0x200;
  return {{0x100, 0xFF, UNIT_PROGRAM, "PAYROLL",
           {{program + 0x00, 0, {{0, 120, 1}, {8, 125, 1}, {16, 125, 2}}},
            {program + 0x40, 3, {{0, 17, 1}, {10, 18, 1}}}}},
          {0x200, 0x80, UNIT_METHOD, "M1", {{method + 0x00, 0, {{0, 300, 1}, {4, 301, 1}}}}}};
}

std::string lookup(DebugProgram& program, uint32_t offset, int32_t* result) {
  SOURCE_POSITION_TEXT out{};
  *result = QTR7COCN(&program.area(), program.address(offset), &out);
  return std::string(out.text, out.length);
}

class LineLookupTest : public testing::TestWithParam<bool> {};

TEST_P(LineLookupTest, AddressesBecomeSourcePositions) {
  DebugProgram program(two_units(GetParam()), GetParam(), 2);
  struct Case {
    uint32_t offset;
    const char* text;
  } cases[] = {
      {0x100, "120.1"}, {0x107, "120.1"}, {0x108, "125.1"}, {0x111, "125.2"},
      {0x13F, "125.2"},                    // past the group's last entry: that entry
      {0x140, "3-17.1"}, {0x14A, "3-18.1"},
      {0x1FF, "3-18.1"}, {0x200, "300.1"}, {0x204, "301.1"},
      {0x280, "301.1"},                    // the unit's start + length still belongs to it
  };
  for (const Case& c : cases) {
    int32_t result = -1;
    EXPECT_EQ(lookup(program, c.offset, &result), c.text) << std::hex << c.offset;
    EXPECT_EQ(result, COCN_EXACT);
  }
  int32_t result = -1;
  lookup(program, 0x281, &result);
  EXPECT_EQ(result, COCN_NOT_IN_PROGRAM);
  lookup(program, 0x0FF, &result);
  EXPECT_EQ(result, COCN_NOT_IN_PROGRAM);
}

INSTANTIATE_TEST_SUITE_P(BothForms, LineLookupTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Chained" : "Relative"; });

TEST(LineLookupBlockTest, FlagsAndEyeCatcherDecideTheResult) {
  DebugProgram program(two_units(false), false);
  int32_t result = -1;
  program.block().flags = DBUG_LINE_TABLES;
  EXPECT_EQ(lookup(program, 0x111, &result), "125.2");
  EXPECT_EQ(result, COCN_INEXACT);
  for (uint8_t one_only : {uint8_t{0x80 | DBUG_EXACT_STATEMENTS}, uint8_t{0x40 | DBUG_EXACT_STATEMENTS}}) {
    program.block().flags = one_only;
    EXPECT_EQ(lookup(program, 0x111, &result), "");
    EXPECT_EQ(result, COCN_NO_LINE_TABLES);
  }
  program.block().flags = DBUG_LINE_TABLES;
  program.block().eye_catcher[0] = 'X';
  lookup(program, 0x111, &result);
  EXPECT_EQ(result, COCN_BAD_BLOCK);
  program.area().debug_block = nullptr;
  lookup(program, 0x111, &result);
  EXPECT_EQ(result, COCN_NO_LINE_TABLES);
}

TEST(LineLookupBlockTest, CallerCapacityIsKept) {
  DebugProgram program(two_units(false), false);
  struct {
    uint16_t length = 3;
    char text[8] = "-------";
  } out;
  EXPECT_EQ(QTR7COCN(&program.area(), program.address(0x140), reinterpret_cast<SOURCE_POSITION_TEXT*>(&out)), 0);
  EXPECT_EQ(out.length, 6) << "the whole text's length";
  EXPECT_EQ(std::string(out.text, 7), "3-1----") << "no more than the capacity is written";
}

TEST(LineLookupBlockTest, OrderBrokenTablesPlaceTheAddressNowhere) {
  // The unit's first group starts after the unit, and a group whose first
  // entry has a positive offset: both leave an address before them.
  DebugProgram late_group({{0x100, 0x100, UNIT_PROGRAM, "P", {{0x120, 0, {{0, 1, 1}}}}}}, false);
  DebugProgram late_entry({{0x100, 0x100, UNIT_PROGRAM, "P", {{0x100, 0, {{6, 1, 1}}}}}}, false);
  int32_t result = -1;
  lookup(late_group, 0x110, &result);
  EXPECT_EQ(result, COCN_NOT_IN_PROGRAM);
  lookup(late_entry, 0x102, &result);
  EXPECT_EQ(result, COCN_NOT_IN_PROGRAM);
  EXPECT_EQ(lookup(late_entry, 0x106, &result), "1.1");
}

// Damaged tables: random bytes written over the tables (their length words
// kept, so each table stays the size of its storage) never lead a lookup
// outside them; under the sanitizer build a stray read would stop the test.
TEST(LineLookupBlockTest, MutatedTablesAnswerWithoutStrayReads) {
  std::mt19937 random(55);
  for (int round = 0; round < 400; ++round) {
    DebugProgram program(two_units(false), false);
    uint8_t* tables[] = {program.range_table(), program.group_table()};
    for (int i = 0; i < 6; ++i) {
      uint8_t* table = tables[random() % 2];
      uint32_t length;
      std::memcpy(&length, table, 4);
      table[4 + random() % (length - 4)] = static_cast<uint8_t>(random());
    }
    int32_t result = -1;
    lookup(program, 0x100 + random() % 0x200, &result);
    EXPECT_TRUE(result == COCN_EXACT || result == COCN_NOT_IN_PROGRAM) << result;
  }
}

}  // namespace
