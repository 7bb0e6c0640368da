// The section 28 prefix and geometry, the short-name records, the headed
// walker and the group bodies of older files with the references that
// follow them.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/tests/sections/section_run.h"

namespace formdefs {
namespace {

using namespace formdefs::testing;

int32_t variant(SectionRun& run, const Bytes& input) {
  return fcwalkvariant(input.data(), static_cast<uint32_t>(input.size()), &run.output, &run.settings, &run.context,
                       &run.error);
}
int32_t headed(SectionRun& run, const Bytes& input) {
  return fcwalkheaded(input.data(), static_cast<uint32_t>(input.size()), &run.output, &run.settings, &run.context,
                      &run.error);
}
int32_t groupdir(SectionRun& run, const Bytes& input) {
  return fcwalkgroupdir(input.data(), static_cast<uint32_t>(input.size()), &run.output, &run.settings, &run.context,
                        &run.error);
}

TEST(RecordSectionsTest, Section28GeometryMovesByByte2) {
  struct Case {
    uint8_t byte2;
    uint16_t x, y, new_x, new_y;
  };
  const Case cases[] = {{0xA0, 4, 3, 0, 0},  {0xA0, 10, 9, 4, 4}, {0x80, 10, 9, 4, 10},
                        {0x40, 10, 9, 4, 15}, {0x00, 10, 9, 4, 9}, {0xC0, 7, 2, 1, 3}};
  for (const Case& c : cases) {
    SectionRun run(28);
    run.settings.converter_options = 0x12;
    run.header_byte(56, 0x20);
    const Bytes record = cat({{10, 0, c.byte2, 0}, be({c.x, c.y, 0x0102})});
    ASSERT_EQ(variant(run, record), 0);
    EXPECT_EQ(run.produced(), cat({{10, 0, c.byte2, 0}, le({c.new_x, c.new_y, 0x0102})})) << int(c.byte2);
  }
  // Without header byte 56 bit 5, or in a class 16 file, or for a record of
  // another length, nothing moves.
  for (int variant_case = 0; variant_case < 3; ++variant_case) {
    SectionRun run(28);
    run.settings.converter_options = 0x12;
    run.header_byte(56, variant_case == 0 ? 0x00 : 0x20);
    if (variant_case == 1) run.settings.definition_class = 16;
    const Bytes record = variant_case == 2 ? cat({{12, 0, 0xA0, 0}, be({4, 3, 0}), be({7})})
                                           : cat({{10, 0, 0xA0, 0}, be({4, 3, 0})});
    ASSERT_EQ(variant(run, record), 0);
    EXPECT_EQ(le16(run.buffer.data() + 4), 4) << variant_case;
    EXPECT_EQ(le16(run.buffer.data() + 6), 3) << variant_case;
  }
}

TEST(RecordSectionsTest, Section28PrefixLeadsTheRecordsOfClass16) {
  SectionRun run(28);
  run.settings.definition_class = 16;
  run.header_byte(36, 0x08);
  // L53 (2 bytes, int16) saying two L54 records (int16, 2 bytes, 2 int16).
  const Bytes input = cat({{2, 0x11}, be({0x0102}), be({0x0304}), {0xAA, 0xBB}, be({5, 6}), be({0x0708}),
                           {0xCC, 0xDD}, be({9, 10}), {10, 0, 0, 0}, be({1, 2, 3})});
  ASSERT_EQ(variant(run, input), 0);
  EXPECT_EQ(run.produced(), cat({{2, 0x11}, le({0x0102}), le({0x0304}), {0xAA, 0xBB}, le({5, 6}), le({0x0708}),
                                 {0xCC, 0xDD}, le({9, 10}), {10, 0, 0, 0}, le({1, 2, 3})}));
  // A count byte that reaches past the section is refused.
  SectionRun bad(28);
  bad.settings.definition_class = 16;
  bad.header_byte(36, 0x08);
  EXPECT_EQ(variant(bad, cat({{9, 0}, be({0}), Bytes(8, 0)})), kUnconvertible);
}

TEST(RecordSectionsTest, ShortNameRecordsConvertTheirLastTwoBytesAcrossFamilies) {
  // L84: 24 bytes, the 6-character name at +16, the int16 at +22.
  struct Case {
    const char* what;
    uint8_t version, byte9, code_pair;
    Bytes last;  // the converted record's bytes 22 and 23
  };
  const Case cases[] = {
      {"YMK to Shift JIS, kind 1", 5, 0x01, 0x04, {'A', 'B'}},
      {"kind 3 is no text", 5, 0x03, 0x04, {0xC1, 0xC2}},
      {"PMD layout", 0x8C, 0x01, 0x04, {0xC1, 0xC2}},
      {"one family", 5, 0x01, 0x12, {0xC1, 0xC2}},
  };
  for (const Case& c : cases) {
    SectionRun run(68);
    run.settings.code_pair = c.code_pair;
    // Inside one family the driver converts no text at all.
    run.settings.type_mask = c.code_pair == 0x12 ? 0 : kAlnum;
    run.settings.version = c.version;
    Bytes record(24, 0x00);
    record[9] = c.byte9;
    std::fill(record.begin() + 16, record.begin() + 22, 0xC1);  // "AAAAAA" in YMK
    record[22] = 0xC1, record[23] = 0xC2;
    ASSERT_GE(fcwalkarray(record.data(), 24, &run.output, 84, 1, &run.settings, &run.context, &run.error), 0)
        << c.what;
    ASSERT_EQ(run.output.produced, 24u) << c.what;
    EXPECT_EQ(Bytes(run.buffer.begin() + 22, run.buffer.begin() + 24), c.last) << c.what;
  }
}

TEST(RecordSectionsTest, HeadedRecordsTakeTheirCountFromTheConvertedHead) {
  struct Case {
    const char* what;
    uint8_t section;
    Bytes input, expected;
  };
  const Case cases[] = {
      // Section 55: a head length of 16 still has one element.
      {"55 one element", 55, cat({be({16}), Bytes(14, 0x33), be({1, 2, 3, 4}), Bytes(8, 0x44)}),
       cat({le({16}), Bytes(14, 0x33), le({1, 2, 3, 4}), Bytes(8, 0x44)})},
      // Section 23: (18 + 2 x 4 - 18) / 4 = 2 elements, then the terminator,
      // written 0xFFFF whatever the file held.
      {"23 terminator", 23,
       cat({be({26}), Bytes(6, 0), Bytes(6, 'A'), {0, 0}, be({1, 2, 3, 4}), {0x12, 0x34}, be({18}), Bytes(6, 0),
            Bytes(6, 'B'), {0, 0}}),
       cat({le({26}), Bytes(6, 0), Bytes(6, 'A'), {0, 0}, le({1, 2, 3, 4}), {0xFF, 0xFF}, le({18}), Bytes(6, 0),
            Bytes(6, 'B'), {0, 0}, {0xFF, 0xFF}})},
      // Section 3: the count in byte 0 of the 16-byte head.
      {"3 byte count", 3, cat({{1}, Bytes(15, 0), be({7}), {9, 9}, be({1, 2, 3, 4, 5, 6})}),
       cat({{1}, Bytes(15, 0), le({7}), {9, 9}, le({1, 2, 3, 4, 5, 6})})},
  };
  for (const Case& c : cases) {
    SectionRun run(c.section);
    ASSERT_EQ(headed(run, c.input), 0) << c.what;
    EXPECT_EQ(run.produced(), c.expected) << c.what;
  }
}

TEST(RecordSectionsTest, HeadedRecordsAreBoundedByTheirSection) {
  struct Case {
    const char* what;
    uint8_t section;
    Bytes input;
  };
  const Case cases[] = {
      {"count past the section", 33, cat({be({4 + 4 * 9, 0})})},
      {"count below the head", 59, cat({be({10, 0}), Bytes(40, 0)})},
      {"12 terminator missing", 12, cat({be({30}), Bytes(26, 0), {0xFF}})},
      {"section 69 without a head", 69, Bytes(2, 0)},
      {"not a headed section", 11, Bytes(16, 0)},
  };
  for (const Case& c : cases) {
    SectionRun run(c.section);
    run.settings.version = 0x8C;  // the 28-byte group body heads
    EXPECT_EQ(headed(run, c.input), kUnconvertible) << c.what;
    EXPECT_EQ(run.error.last_result, kUnconvertible) << c.what;
    EXPECT_TRUE(run.guard_intact()) << c.what;
  }
}

// Two group bodies in the file form: 8-byte heads whose int16 at +0 is the
// body length, 4-byte members, a terminator (the last one trimmed away).
Bytes file_bodies() {
  return cat({be({38}), Bytes(6, 0x01), be({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C,
                                           0x1D, 0x1E}),
              {0xFF, 0xFF}, be({22}), Bytes(6, 0x02), be({0x21, 0x22, 0x23, 0x24, 0x25, 0x26})});
}

TEST(RecordSectionsTest, GroupBodiesOfOlderFilesWidenAndNarrowBack) {
  SectionRun run(12);
  const Bytes file = file_bodies();
  run.input(12, file);
  ASSERT_EQ(headed(run, file), 0);
  const Bytes memory = run.produced();
  ASSERT_EQ(memory.size(), file.size() + 2 + 2 * 20);
  EXPECT_EQ(le16(memory.data()), 58);
  EXPECT_EQ(Bytes(memory.begin() + 8, memory.begin() + 28), Bytes(20, 0));
  EXPECT_EQ(le16(memory.data() + 28), 0x11);
  EXPECT_EQ(le16(memory.data() + 58), 42);
  EXPECT_EQ(Bytes(memory.end() - 2, memory.end()), Bytes(2, 0xFF));

  // Written back, the memory heads lose their 20 bytes again.
  SectionRun back(12);
  back.writing();
  back.input(12, memory);
  Bytes trimmed(memory.begin(), memory.end() - 2);
  ASSERT_EQ(headed(back, trimmed), 0);
  Bytes expected = file;
  expected.insert(expected.end(), {0xFF, 0xFF});
  EXPECT_EQ(back.produced(), expected);

  // A memory body shorter than its 28-byte head cannot be written.
  SectionRun bad(12);
  bad.writing();
  const Bytes short_body = cat({le({20}), Bytes(26, 0)});
  bad.input(12, short_body);
  EXPECT_EQ(headed(bad, short_body), kUnconvertible);
}

TEST(RecordSectionsTest, ReferencesIntoGroupBodiesFollowThem) {
  struct Case {
    uint16_t file, memory;
    bool unit_mode;
  };
  // Bodies of 38 and 22 bytes start at 0 and 38 (file) and at 0 and 58
  // (memory); bit 15 is the directory's own flag.
  const Case cases[] = {{38, 58, false}, {0, 0, false},  {50, 0, false}, {0x8000 | 38, 0x8000 | 58, false},
                        {0x8000 | 50, 0x8000, false},    {19, 29, true}, {21, 0, true}};
  for (const Case& c : cases) {
    SectionRun run(6);
    run.input(12, file_bodies());
    if (c.unit_mode) run.header_byte(33, 0x01);
    ASSERT_EQ(groupdir(run, cat({Bytes(6, 'G'), be({c.file})})), 0) << c.file;
    EXPECT_EQ(le16(run.buffer.data() + 6), c.memory) << c.file;
  }
  // Writing moves a memory offset back by the bodies before it.
  SectionRun memory(12);
  memory.input(12, file_bodies());
  ASSERT_EQ(headed(memory, file_bodies()), 0);
  SectionRun back(6);
  back.writing();
  back.input(12, memory.produced());
  ASSERT_EQ(groupdir(back, cat({Bytes(6, 'G'), le({0x8000 | 58}), Bytes(6, 'H'), le({0})})), 0);
  EXPECT_EQ(back.produced(), cat({Bytes(6, 'G'), be({0x8000 | 38}), Bytes(6, 'H'), be({0})}));
  // Section 24 records carry a body offset at +2 as well.
  SectionRun section24(24);
  section24.input(12, file_bodies());
  ASSERT_EQ(headed(section24, cat({be({10, 38}), Bytes(4, 0)})), 0);
  EXPECT_EQ(section24.produced(), cat({le({10, 58}), Bytes(4, 0), {0xFF, 0xFF}}));
}

}  // namespace
}  // namespace formdefs
