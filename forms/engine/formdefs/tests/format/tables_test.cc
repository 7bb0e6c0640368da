// The fixed tables against those that the fixture builder derives from the
// file format on its own, and the places where the two directory variants
// differ.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "forms/engine/formdefs/tests/format/definition_fixture.h"

namespace formdefs {
namespace {

using testing::Definition;

// Checks the fixed tables in two ways: as one run of bytes against a stored file, and by single
// entries whose values are written out here. Definition(0) supplies directory variant B and
// Definition(1) variant A; the layouts, rows and masks are taken from the B object alone. The
// first test joins the pieces in the order B directory, A directory, layouts, rows, masks, and the
// stored file must keep that same order.
TEST(FormTablesTest, TablesAreThoseTheIndependentBuilderWrites) {
  std::vector<uint8_t> expected = testing::read_fixture("tables.bin");
  Definition b(0), a(1);
  std::vector<uint8_t> built;
  auto append = [&built](const void* p, size_t n) {
    built.insert(built.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  append(b.directory, sizeof b.directory);
  append(a.directory, sizeof a.directory);
  append(b.layouts, sizeof b.layouts);
  append(b.rows, sizeof b.rows);
  append(b.masks, sizeof b.masks);
  // The sizes must agree before the loop, which indexes both vectors by the built one's size.
  ASSERT_EQ(built.size(), expected.size());
  for (size_t i = 0; i < built.size(); ++i) ASSERT_EQ(built[i], expected[i]) << "byte " << i;
  EXPECT_EQ(b.context.build_flag, 0);
}

TEST(FormTablesTest, VariantsPlaceTheFillerAndTheTenByteRecords) {
  Definition b(0), a(1);
  EXPECT_EQ(b.directory[63].conversion, 10);
  EXPECT_EQ(b.directory[64].layout, 64);
  EXPECT_EQ(a.directory[64].conversion, 10);
  EXPECT_EQ(a.directory[65].layout, 64);
  // From here A and B no longer run one entry apart as they do at 64 and 65.
  EXPECT_EQ(a.directory[63].layout, 84);  // what B holds in 68
  EXPECT_EQ(a.directory[71].conversion, 10);
  for (auto [section, alignment] : {std::pair{30, 1}, {31, 0}, {32, 0}}) {
    EXPECT_EQ(b.directory[section].alignment, alignment) << section;
    EXPECT_EQ(a.directory[section].alignment, 2) << section;
  }
  EXPECT_EQ(std::memcmp(a.directory, b.directory, 30 * sizeof(SectionDirEntry)), 0);
  // Covers entries 33 to 62, so with the line above only 30 to 32 may differ below 63.
  EXPECT_EQ(std::memcmp(a.directory + 33, b.directory + 33, 30 * sizeof(SectionDirEntry)), 0);
}

TEST(FormTablesTest, MasksOfCodePairs) {
  struct Case {
    int file, requested;
    uint16_t mask;
  } cases[] = {{0, 2, 0}, {1, 1, 0}, {2, 3, 0xE400}, {3, 7, 0x0400}, {7, 7, 0x0400}, {4, 4, 0x0400},
               {4, 8, 0xE400}, {5, 6, 0x0400}, {6, 4, 0xE400}, {8, 8, 0x0400}, {8, 0, 0xE400},
               {3, 9, 0},      {9, 3, 0},      {15, 15, 0}};
  // The file's kind picks the row of 16 and the requested kind the column: {2, 3} reads entry 35,
  // {3, 2} would read 50.
  for (const Case& c : cases) EXPECT_EQ(kConversionMasks[c.file * 16 + c.requested], c.mask) << c.file << "," << c.requested;
}

}  // namespace
}  // namespace formdefs
