// Reading and writing the output header's offset and length slots, the
// directory bit and the rotation of entries 63 to 68.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/engine/formdefs/tests/format/definition_fixture.h"

namespace formdefs {
namespace {

using testing::be16;
using testing::be32;
using testing::Definition;
using testing::put_be32;

TEST(HeaderSlotsTest, Get16AndGet32ReverseOnlyForBigEndian) {
  const uint8_t source[4] = {0x12, 0x34, 0x56, 0x78};
  uint8_t out[4];
  // With 0 the four bytes come out reversed, 12 34 56 78 as 78 56 34 12; with 1 they are copied in
  // order.
  fcget32(source, out, 0);
  EXPECT_EQ(std::memcmp(out, "\x78\x56\x34\x12", 4), 0);
  fcget32(source, out, 1);
  EXPECT_EQ(std::memcmp(out, source, 4), 0);
  fcget16(source, out, 0);
  EXPECT_EQ(std::memcmp(out, "\x34\x12", 2), 0);
  // A flag of 5 must copy just as 1 does, so the flag cannot be compared with 1 alone. Two bytes
  // are compared because the rest of `out` still holds what the last fcget32 left.
  fcget16(source, out, 5);
  EXPECT_EQ(std::memcmp(out, source, 2), 0);
}

TEST(HeaderSlotsTest, GetOffsetsReadsOnlySlotsTheHeaderHas) {
  struct Case {
    const char* what;
    uint32_t length;
    uint8_t version;
    int section;
    uint32_t expected;
  } cases[] = {
      {"a 256-byte header lacks slot 268 of section 30", 256, 5, 30, 0},
      {"a 384-byte header has it", 384, 0x11, 30, 0x1111},
      {"a 1024-byte header of no PMD layout: 512 reads as 0", 1024, 0x11, 33, 0},
      {"a PMD header reads 512", 1024, 0x8C, 33, 0x1111},
      {"section 1 in every header", 256, 5, 1, 0x1111},
      {"the filler is 256", 1024, 0x8C, 63, 256},
      {"section 71 is 256", 1024, 0x8C, 71, 256},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> header(1024);
    header[kHeaderVersion] = c.version;
    Definition definition;
    // Every section with a slot gets 0x1111, even where the case's header is too short to have it.
    // The buffer is 1024 bytes in each case, so a read past the declared length would show up as
    // 0x1111 instead of the expected 0. A slot of 0 means that the section has none.
    for (int j = 0; j < kSectionCount; ++j)
      if (uint16_t slot = definition.directory[j].offset_slot) put_be32(header, slot, 0x1111);
    definition.set_output_header(header, c.length);
    uint32_t offsets[kSectionCount];
    fcgetoffsets(&definition.context, offsets, 0);
    EXPECT_EQ(offsets[c.section], c.expected) << c.what;
  }
  std::vector<uint8_t> variant_a(384);
  // The flag bit 0x40 and the 1 given to Definition must agree, since one describes the header and
  // the other builds the directory. In this variant entry 64 reads as 256, although the header
  // stores no such offset.
  variant_a[kHeaderDirectoryFlags] = 0x40;
  Definition a(1);
  a.set_output_header(variant_a, 384);
  uint32_t offsets[kSectionCount];
  fcgetoffsets(&a.context, offsets, 0);
  EXPECT_EQ(offsets[64], 256u);
}

TEST(HeaderSlotsTest, PutOffsetsAndAddressesStopAtTheHeaderAndCopySection9) {
  // The 8 bytes of 0xEE behind the 256-byte header show whether a slot past its end gets written.
  std::vector<uint8_t> header(256 + 8, 0xEE);
  Definition definition;
  definition.set_output_header(header, 256);
  uint32_t offsets[kSectionCount];
  // Each offset carries its section number, so the value found in a slot tells which section it
  // came from: 0x109 is section 9. It is expected at 176 and again at 172.
  for (int j = 0; j < kSectionCount; ++j) offsets[j] = 0x100 + j;
  fcputoffsets(&definition.context, offsets, 0);
  EXPECT_EQ(be32(&header[140]), 0x101u);
  EXPECT_EQ(be32(&header[176]), 0x109u);
  EXPECT_EQ(be32(&header[172]), 0x109u);
  EXPECT_EQ(header[256], 0xEE) << "nothing past the header's length";

  // In memory: each section's distance from the header, 0 without data.
  std::vector<uint8_t> image(2048);
  // The same definition now points at a larger image with a 384-byte header, which brings section
  // 4's slot at 352 within the header. Its entry has no data, so 0 is expected there.
  definition.set_output_header(image, 384);
  definition.entries[kOutputEntryBase + 1].data = image.data() + 600;
  definition.entries[kOutputEntryBase + 9].data = image.data() + 1500;
  fcputaddresses(&definition.context, 1);
  uint32_t slot1, slot9, slot4, copy;
  // fcputaddresses was called with 1 and stores numbers in the machine's own order, so they are
  // copied out with memcpy. The be32 helper fits the earlier fcputoffsets call with 0.
  std::memcpy(&slot1, &image[140], 4);
  std::memcpy(&slot9, &image[176], 4);
  std::memcpy(&slot4, &image[352], 4);
  std::memcpy(&copy, &image[172], 4);
  EXPECT_EQ(slot1, 600u);
  EXPECT_EQ(slot9, 1500u);
  EXPECT_EQ(slot4, 0u);
  EXPECT_EQ(copy, 1500u);
}

TEST(HeaderSlotsTest, PutLengthsCountsUnitsAndRecords) {
  for (int variant : {0, 1}) {
    std::vector<uint8_t> header(384);
    header[kHeaderDirectoryFlags] = variant == 1 ? 0x40 : 0;
    Definition definition(variant);
    definition.set_output_header(header, 384);
    SectionEntry* out = definition.entries.data() + kOutputEntryBase;
    // The record entry is 64 in one variant and 65 in the other, yet the expected header bytes are
    // the same. The flag bit in the header has to match the variant for this to hold.
    const int records = 64 + variant;
    out[1].length = 18;
    out[5].length = 101;  // odd: one byte is lost to the 2-byte units
    out[4].length = 40;
    out[records].length = 30;
    // Both entries have data for one slot, and the expected 50 is section 5's count, so these 8
    // bytes must not overwrite it.
    out[records + 1].length = 8;  // shares section 5's slot
    out[2].length = 9;
    fcputlengths(&definition.context, 0);
    EXPECT_EQ(header[136], 3) << variant;
    EXPECT_EQ(be16(&header[260]), 50) << variant;
    // The call also changes the entry: 101 bytes give 50 units, and the length is cut to 100 so
    // that entry and header agree.
    EXPECT_EQ(out[5].length, 100) << variant;
    EXPECT_EQ(be16(&header[378]), 40) << variant;
    EXPECT_EQ(header[264], 3) << variant;
    EXPECT_EQ(be16(&header[262]), 0) << "section 2 is never written";
  }
}

TEST(HeaderSlotsTest, DirectoryBitOfTheChosenHeader) {
  Definition definition;
  std::vector<uint8_t> input(256), output(256);
  input[kHeaderDirectoryFlags] = 0x41;
  output[kHeaderDirectoryFlags] = 0x01;
  definition.entries[0] = {input.data(), 256, 1};
  EXPECT_EQ(fcdirbit(&definition.context, 1, 1), 1) << "no output header yet: the input one";
  definition.set_output_header(output, 256);
  // The same call gave 1 before the output header was set. Selectors 1 and 2 now read the output
  // flags, 0x01, where bit 0x40 is clear, while 3 still reads the input flags, 0x41. With a last
  // argument of 0 the answer is 2, which is neither bit value.
  EXPECT_EQ(fcdirbit(&definition.context, 1, 1), 0);
  EXPECT_EQ(fcdirbit(&definition.context, 2, 1), 0);
  EXPECT_EQ(fcdirbit(&definition.context, 3, 1), 1);
  EXPECT_EQ(fcdirbit(&definition.context, 2, 0), 2);
}

TEST(HeaderSlotsTest, RotationMovesEntries63To68AndBack) {
  Definition definition;
  definition.context.mode = 0;
  uint8_t marks[kSectionCount];
  for (int j = 0; j < kSectionCount; ++j)
    definition.entries[kOutputEntryBase + j] = {&marks[j], static_cast<uint16_t>(j), static_cast<uint16_t>(10 + j)};
  // The six entries turn as a ring: each takes its right neighbour, and 68 takes the old 63.
  // Entries 62 and 69 lie just outside and must stay. Calling with 0 turns the ring the other way
  // and restores the start.
  fcrotate(&definition.context, 1);
  const int after_read[] = {64, 65, 66, 67, 68, 63};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(definition.entries[kOutputEntryBase + 63 + i].length, after_read[i]);
  EXPECT_EQ(definition.entries[kOutputEntryBase + 62].length, 62);
  EXPECT_EQ(definition.entries[kOutputEntryBase + 69].length, 69);
  fcrotate(&definition.context, 0);
  for (int j = 0; j < kSectionCount; ++j) {
    EXPECT_EQ(definition.entries[kOutputEntryBase + j].data, &marks[j]);
    EXPECT_EQ(definition.entries[kOutputEntryBase + j].block, 10 + j);
  }
  // Before writing in mode 1 the input side moves.
  definition.context.mode = 1;
  // Mode 1 works on the entries from index 0, not on those from kOutputEntryBase. With 0 the ring
  // turns right, so 63 receives what was in 68.
  for (int j = 0; j < kSectionCount; ++j) definition.entries[j].length = static_cast<uint16_t>(j);
  fcrotate(&definition.context, 0);
  const int before_write[] = {68, 63, 64, 65, 66, 67};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(definition.entries[63 + i].length, before_write[i]);
}

}  // namespace
}  // namespace formdefs
