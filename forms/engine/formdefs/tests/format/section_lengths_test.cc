// Section lengths derived from the header's offsets: the fixture images,
// the overflow rule at its edges, and the offsets it must refuse before a
// single section is read.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/tests/format/definition_fixture.h"

namespace formdefs {
namespace {

using testing::Definition;
using testing::put_be32;

TEST(SectionLengthsTest, FixtureImagesGiveTheBuildersLengths) {
  for (const testing::FixtureImage& expected : testing::fixture_images()) {
    // A refused image need not list 72 lengths, so indexing its list below could run past the end.
    if (expected.code != 0) continue;
    std::vector<uint8_t> image = testing::read_fixture(expected.name + ".fdi");
    // Bit 6 of the flags, 0x40, picks the directory variant. A directory of the other variant
    // would assign the offsets around the filler to the wrong sections.
    Definition definition((image[kHeaderDirectoryFlags] >> 6) & 1);
    // The header is read through the output side, but the derived lengths land in the input
    // entries, from index 0.
    definition.set_output_header(image, expected.header_size);
    ASSERT_EQ(fcseclengths(&definition.context, 1), 0) << expected.name;
    for (int j = 0; j < kSectionCount; ++j)
      EXPECT_EQ(definition.entries[j].length, expected.lengths[j]) << expected.name << " section " << j;
  }
}

// A 384-byte big-endian header of variant B or A with the given offsets.
struct Header {
  // A Header must not be copied: the output entry points into this buffer, and the definition's
  // context points at arrays inside the definition itself. A copy would still refer to the
  // original.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(384);
  Definition definition;
  explicit Header(int variant, uint32_t total) : definition(variant) {
    bytes[kHeaderClass] = 16;
    bytes[kHeaderVersion] = 3;
    bytes[kHeaderDirectoryFlags] = variant == 1 ? 0x40 : 0;
    put_be32(bytes, kHeaderTotalLength, total);
    definition.set_output_header(bytes, 384);
  }
  // The section must have a slot in the directory, since a slot of 0 would overwrite the start of
  // the header. Sections that are not set keep offset 0, which means absent.
  Header& at(int section, uint32_t offset) {
    put_be32(bytes, definition.directory[section].offset_slot, offset);
    return *this;
  }
  int32_t derive() { return fcseclengths(&definition.context, 1); }
  uint16_t length(int section) const { return definition.entries[section].length; }
};

TEST(SectionLengthsTest, EdgesOfTheOverflowRule) {
  struct Case {
    const char* what;
    int variant;
    uint32_t total;
    std::vector<std::pair<int, uint32_t>> offsets;
    std::vector<std::pair<int, uint16_t>> lengths;
  } cases[] = {
      {"65535 bytes then the overflow entry of B", 0, 512 + 65535 + 20,
       {{1, 384}, {64, 512}, {65, 512 + 65535}},
       {{0, 384}, {1, 128}, {63, 1}, {64, 65534}, {65, 20}}},
      {"variant A's overflow entry is 64", 1, 512 + 65535 + 4,
       {{1, 384}, {65, 512}, {66, 512 + 65535}},
       {{0, 384}, {1, 128}, {63, 0}, {64, 1}, {65, 65534}, {66, 4}}},
      {"first section after the filler at 512", 0, 600, {{64, 512}}, {{0, 384}, {63, 128}, {64, 88}}},
      {"first section after the filler below 512", 0, 600, {{64, 500}}, {{0, 500}, {63, 0}, {64, 100}}},
      {"a last section past 65534 bytes", 0, 400 + 70000, {{1, 400}}, {{0, 400}, {1, 65534}}},
      {"an absent section takes no room", 0, 420, {{1, 384}, {3, 0}, {4, 400}}, {{0, 384}, {1, 16}, {3, 0}, {4, 20}}},
      {"equal offsets give an empty section", 0, 420, {{1, 400}, {4, 400}}, {{0, 400}, {1, 0}, {4, 20}}},
  };
  for (const Case& c : cases) {
    // A fresh header for each case keeps offsets and lengths of an earlier row from leaking into
    // the next.
    Header h(c.variant, c.total);
    for (auto [section, offset] : c.offsets) h.at(section, offset);
    ASSERT_EQ(h.derive(), 0) << c.what;
    for (auto [section, length] : c.lengths) EXPECT_EQ(h.length(section), length) << c.what << " section " << section;
  }
}

TEST(SectionLengthsTest, UntrustworthyOffsetsAreRefusedAndLeaveTheLengths) {
  struct Case {
    const char* what;
    uint32_t total;
    std::vector<std::pair<int, uint32_t>> offsets;
  } cases[] = {
      {"offsets going backwards", 1000, {{1, 600}, {4, 500}}},
      {"an offset into the header", 1000, {{1, 100}}},
      {"an offset past the total length", 1000, {{1, 400}, {4, 1001}}},
      {"65535 bytes before the overflow entry", 400 + 65535 + 4, {{1, 400}, {4, 400 + 65535}}},
      {"a wrapped offset", 1000, {{1, 400}, {4, 0xFFFFFFF0}}},
      {"two sections that need the overflow entry", 512 + 2 * 65535 + 4,
       {{1, 384}, {64, 512}, {65, 512 + 65535}, {66, 512 + 2 * 65535}}},
      {"a long section after the header's room went to the overflow entry", 512 + 65535 + 4,
       {{64, 512}, {65, 512 + 65535}}},
      {"more than one entry's worth past the filler", 384 + 2 * 65534 + 4, {{64, 384 + 2 * 65534}}},
  };
  for (const Case& c : cases) {
    Header h(0, c.total);
    for (auto [section, offset] : c.offsets) h.at(section, offset);
    // The value 7 marks lengths as untouched. Finding it in every entry after a refusal shows that
    // no partly derived lengths were left behind.
    for (int j = 0; j < kSectionCount; ++j) h.definition.entries[j].length = 7;
    EXPECT_EQ(h.derive(), -254) << c.what;
    for (int j = 0; j < kSectionCount; ++j) ASSERT_EQ(h.length(j), 7) << c.what << " section " << j;
  }
  // With no output header set, its entry has a null pointer and length 0; the call must return
  // -254 without reading through it.
  Definition no_header;
  EXPECT_EQ(fcseclengths(&no_header.context, 1), -254);
}

}  // namespace
}  // namespace formdefs
