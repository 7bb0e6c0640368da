// The conversion driver through the read entry, on images built for each
// rule: padding trimmed and restored, the size limit of section 12, the
// class alignment, the item references that follow section 10, and the
// summary values with their bounded walks.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/driver/conversion_driver.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/tests/read/image_builder.h"
#include "forms/engine/formdefs/tests/read/read_fixture.h"
#include "forms/engine/formdefs/tests/sections/section_run.h"

namespace formdefs::testing {
namespace {

uint16_t header16(const ReadBlocks& blocks, uint32_t at) { return be16(blocks.out(0).data + at); }
Bytes out_bytes(const ReadBlocks& blocks, int j) {
  const SectionEntry& e = blocks.out(j);
  return e.data == nullptr ? Bytes{} : Bytes(e.data, e.data + e.length);
}

// Read in the file's own code kind, integers kept big-endian: nothing is
// converted, so the bytes show the driver's own work.
struct OwnKindRead : ReadBlocks {
  explicit OwnKindRead(const Bytes& image) : ReadBlocks(128) {
    tables.mode = 0;
    request.keep_big_endian = 1;
    memory(image);
  }
};

TEST(ConversionDriverTest, TrailingPaddingIsTrimmedAndRestored) {
  const Bytes records = cat({bytes_of("NAME01"), be({7})});
  struct Case {
    const char* what;
    Bytes file;
    Bytes memory;
  } cases[] = {
      {"one 0xFF stays with the section", cat({records, {0xFF}}), cat({records, {0xFF, 0xFF, 0xFF}})},
      {"three 0xFF are dropped, the terminator comes back", cat({records, {0xFF, 0xFF, 0xFF}}),
       cat({records, {0xFF, 0xFF}})},
      {"no padding gets the terminator", records, cat({records, {0xFF, 0xFF}})},
  };
  for (const Case& c : cases) {
    ImageBuilder image;
    image.sections[8] = c.file;
    OwnKindRead read(image.build());
    ASSERT_EQ(read.read(), 0) << c.what;
    EXPECT_EQ(out_bytes(read, 8), c.memory) << c.what;
    // The filler pads the image to the next multiple of 256.
    EXPECT_EQ(read.output_image().size(), 512u) << c.what;
    EXPECT_EQ(header16(read, kDirectoryB[8].length_slot), c.memory.size()) << c.what;
  }
}

// A PMD-layout image whose section 12 is one group body of `members`
// members (28-byte head, 4-byte members, its terminator, the section's).
Bytes one_body_image(uint32_t members, uint8_t flags33 = 0) {
  Bytes body = be({static_cast<uint16_t>(30 + 4 * members)});
  body.resize(28, 0);
  for (uint32_t m = 0; m < members; ++m) {
    const Bytes member = be({1, 0x8001});
    body.insert(body.end(), member.begin(), member.end());
  }
  body.insert(body.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  ImageBuilder image;
  image.version = 14;
  image.flags33 = flags33;
  image.sections[12] = body;
  return image.build();
}

TEST(ConversionDriverTest, SectionTwelveMayReachItsOwnLimit) {
  // 28 + 4 x 13179 + 2 bytes of body and the section's 0xFFFF: 52748 bytes.
  OwnKindRead at_limit(one_body_image(13179));
  ASSERT_EQ(at_limit.read(), 0);
  EXPECT_EQ(at_limit.out(12).length, 52748);
  // Bodies grow by 4 bytes: the next size is 52752, refused on a read.
  OwnKindRead past_limit(one_body_image(13180));
  EXPECT_EQ(past_limit.read(), -253);
  EXPECT_EQ(past_limit.error.last_result, -253);
  EXPECT_TRUE(past_limit.nothing_held());
  EXPECT_EQ(past_limit.request.state, 2);
  // Unit mode doubles the limit.
  OwnKindRead units(one_body_image(13180, 0x01));
  EXPECT_EQ(units.read(), 0);
}

TEST(ConversionDriverTest, ClassSixteenAlignsTheSectionBeforeAPool) {
  ImageBuilder image;
  image.definition_class = 16;
  image.version = 3;
  image.sections[17] = Bytes{0, 1, 'A', 'B', 'C', 'D', 0, 2, 'E', 'F', 'G', 'H', 0xFF, 0xFF};
  image.sections[19] = Bytes{};
  OwnKindRead read(image.build());
  ASSERT_EQ(read.read(), 0);
  // 384 + 14 bytes: two 0xFF bytes end section 17 on a multiple of 4; the
  // header's length slot does not count them.
  EXPECT_EQ(read.out(17).length, 16);
  EXPECT_EQ(header16(read, kDirectoryB[17].length_slot), 14);
  EXPECT_EQ(read.out(17).data[14], 0xFF);
  uint32_t offset19 = be32(read.out(0).data + kDirectoryB[19].offset_slot);
  EXPECT_EQ(offset19, 400u);
}

// A class 16 image: section 8 (whose padding shrinks by one byte), an item
// list of `entries` and the item records of section 10 (its offset known).
struct ItemImage {
  Bytes items;
  Bytes records = Bytes{8, 0, 0x42, 0, 0, 0, 0, 0, 8, 0, 0x02, 0, 0, 0, 0, 0};
  bool end = true;

  Bytes build(uint32_t* section10) const {
    ImageBuilder image;
    image.definition_class = 16;
    image.version = 3;
    image.sections[8] = cat({bytes_of("NAME01"), be({7}), {0xFF, 0xFF, 0xFF}});
    image.sections[9] = cat({items, end ? Bytes{0xFF, 0xFF} : Bytes{0, 0, 0xFF, 0xFF}});
    image.sections[10] = cat({records, {0xFF, 0xFF}});
    *section10 = 384 + 11 + static_cast<uint32_t>(image.sections[9].size());
    return image.build();
  }
};

Bytes item_entry(uint16_t record, uint16_t width8, uint16_t width10) {
  return cat({be({record, 0, 0, 0, width8, width10}), Bytes(4, 0)});
}

TEST(ConversionDriverTest, ItemReferencesFollowSectionTenAndFeedTheSummary) {
  uint32_t old10 = 0;
  ItemImage fixture;
  fixture.items = cat({item_entry(0, 5, 7), item_entry(0, 9, 3)});
  fixture.build(&old10);
  fixture.items = cat({item_entry(static_cast<uint16_t>(old10), 5, 7), item_entry(static_cast<uint16_t>(old10 + 8), 9, 3)});
  OwnKindRead read(fixture.build(&old10));
  ASSERT_EQ(read.read(), 0);
  const uint32_t new10 = be32(read.out(0).data + kDirectoryB[10].offset_slot);
  EXPECT_EQ(new10, old10 - 1) << "section 8 lost one byte of padding";
  EXPECT_EQ(be16(read.out(9).data), new10);
  EXPECT_EQ(be16(read.out(9).data + 16), new10 + 8);
  EXPECT_EQ(header16(read, 124), 7 + 9);  // both widths, the larger of each
  EXPECT_EQ(header16(read, 126), 7);      // the item with bit 6
  EXPECT_EQ(header16(read, 106), 7);
  EXPECT_EQ(header16(read, 100), 7);
  EXPECT_EQ(header16(read, 230), read.out(9).length + read.out(10).length);
}

TEST(ConversionDriverTest, ClassZeroSummaryTakesTheLargestGroup) {
  // Item 0: a counted type (2), widths 5 and 4. Item 1: type 8 (not
  // counted) with bit 6, widths 3 and 9. One group holds both; section 13
  // has a record of length 20 whose width at +14 is 12.
  ImageBuilder image;
  image.version = 14;
  const uint16_t list = 1024, records = list + 34;
  image.sections[9] = cat({item_entry(records, 5, 4), item_entry(records + 8, 3, 9), {0xFF, 0xFF}});
  image.sections[10] = Bytes{8, 0, 0x02, 0, 0, 0, 0, 0, 8, 0, 0x48, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  Bytes body = be({38});
  body.resize(28, 0);
  image.sections[12] = cat({body, be({0, list, 0, static_cast<uint16_t>(list + 16)}), {0xFF, 0xFF, 0xFF, 0xFF}});
  Bytes record(20, 0);
  record[0] = 20;
  record[15] = 12;
  image.sections[13] = cat({record, {0xFF, 0xFF}});
  OwnKindRead read(image.build());
  ASSERT_EQ(read.read(), 0) << read.error.last_result;
  EXPECT_EQ(header16(read, 124), 5);   // the group's counted widths
  EXPECT_EQ(header16(read, 126), 9);   // the group's bit-6 widths
  EXPECT_EQ(header16(read, 106), 9);   // every bit-6 width
  EXPECT_EQ(header16(read, 100), 12);  // raised by section 13
}

TEST(ConversionDriverTest, SummaryWalksStayInsideTheirSections) {
  uint32_t old10 = 0;
  struct Case {
    const char* what;
    bool end;
    int32_t record_offset;  // from section 10's offset
  } cases[] = {
      {"an item list without its end on an entry", false, 0},
      {"an item record past section 10", true, 64},
      {"an item record before section 10", true, -4},
  };
  for (const Case& c : cases) {
    ItemImage fixture;
    fixture.end = c.end;
    fixture.items = item_entry(0, 1, 1);
    fixture.build(&old10);
    fixture.items = item_entry(static_cast<uint16_t>(old10 + c.record_offset), 1, 1);
    OwnKindRead read(fixture.build(&old10));
    EXPECT_EQ(read.read(), -903) << c.what;
    EXPECT_TRUE(read.nothing_held()) << c.what;
  }
}

TEST(ConversionDriverTest, ASectionLongerThanOneEntryGoesOnInTheOverflowEntry) {
  // Section 65 of 65534 and of 65535 bytes (its int32 values and 0xFFFF):
  // the second is read into its entry and the overflow entry, which lies
  // before it in section order, and converted as one.
  for (const uint32_t length : {65534u, 65535u}) {
    ImageBuilder image;
    Bytes values(length - 2, 0x01);
    values.back() = 0x02;
    image.sections[65] = cat({values, {0xFF, 0xFF}});
    image.sections[66] = Bytes{1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF};
    OwnKindRead read(image.build());
    ASSERT_EQ(read.read(), 0) << length;
    EXPECT_EQ(out_bytes(read, 65), image.sections[65]) << length << ": every byte, the last one included";
    EXPECT_EQ(Bytes(read.out(66).data, read.out(66).data + 4), (Bytes{1, 2, 3, 4})) << length << ": not shifted";
  }
}

TEST(ConversionDriverTest, TheHeaderPartTouchesNoSection) {
  Bytes file = read_fixture("class0_v11_b.fdi");
  Definition definition;
  Bytes header(file.begin(), file.begin() + 384);
  Bytes section1(file.begin() + 384, file.begin() + 396);
  definition.entries[0] = {header.data(), 384, 1};
  definition.entries[1] = {section1.data(), 12, 1};
  ConvSettings settings{};
  settings.direction = 1;
  settings.parts = 1;
  settings.code_pair = 0x43;
  settings.version = 11;
  settings.source_number_form = settings.target_number_form = 2;
  FormDefError error{};
  ASSERT_GE(fcconvert(&settings, &definition.context, nullptr, &error), 0);
  EXPECT_EQ(definition.context.output_blocks, 1);
  EXPECT_EQ(definition.entries[kOutputEntryBase].length, 384);
  for (int j = 1; j < kSectionCount; ++j) EXPECT_EQ(definition.entries[kOutputEntryBase + j].data, nullptr) << j;
  // The header's integers are in the machine's order now.
  EXPECT_EQ(definition.entries[kOutputEntryBase].data[kHeaderTotalLength], file[kHeaderTotalLength + 3]);
  fcmfree(&definition.context, &error, 2);
}

}  // namespace
}  // namespace formdefs::testing
