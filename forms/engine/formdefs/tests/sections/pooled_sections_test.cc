// The pools (sections 11, 15, 19, 30), the long text of section 31, the
// names of section 21 and the described rows of sections 25 and 26, on
// section images with the sections that address them already converted.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/sections/pools.h"
#include "forms/engine/formdefs/tests/sections/section_run.h"

namespace formdefs {
namespace {

using namespace formdefs::testing;

// Old offsets of the image (byte mode): section 10 at 500, 11 at 1000.
constexpr uint32_t kSection10 = 500;
constexpr uint32_t kSection11 = 1000;
constexpr uint32_t kNewSection11 = 900;

struct PoolRun : SectionRun {
  std::vector<PoolReference> references;
  std::vector<uint16_t> order;
  uint32_t old_offsets[kSectionCount] = {};
  uint32_t new_offsets[kSectionCount] = {};
  PoolWork work{};

  explicit PoolRun(uint8_t section, uint32_t table = 64) : SectionRun(section), references(table), order(table) {
    old_offsets[10] = kSection10;
    old_offsets[11] = kSection11;
    new_offsets[11] = kNewSection11;
    work = {references.data(), order.data(), table, old_offsets, new_offsets, 0};
    settings.code_pair = 0x43;
    settings.type_mask = 0xFFFF;
  }
  // The converted item list (section 9) and item records (section 10): one
  // 4-byte record of type `types[i]` per entry, the entry's +2 and +10 as
  // given.
  struct Item {
    uint8_t type;
    uint16_t reference, length;
  };
  void items(const std::vector<Item>& list) {
    Bytes records, entries;
    const uint32_t base = unit_mode() ? 0 : kSection10;
    for (const Item& item : list) {
      const uint16_t record = static_cast<uint16_t>(base + records.size());
      records.insert(records.end(), {4, 0, item.type, 0});
      entries = cat({entries, le({record, item.reference, 0, 0, 0, item.length, 0, 0})});
    }
    entries = cat({entries, le({0xFFFF}), Bytes(14, 0)});
    placed(10, records);
    placed(9, entries);
  }
  bool unit_mode() { return (held[kOutputEntryBase][33] & 1) != 0; }
  uint16_t entry(uint32_t n, uint32_t at) { return le16(placed(9).data() + 16 * n + at); }
  int32_t run(int32_t (*collect)(const uint8_t*, uint32_t, WalkOutput*, ConvSettings*, FormDefContext*,
                                  FormDefError*, PoolWork*),
              int32_t (*convert)(const uint8_t*, uint32_t, WalkOutput*, ConvSettings*, FormDefContext*,
                                  FormDefError*, PoolWork*),
              const Bytes& input) {
    const auto length = static_cast<uint32_t>(input.size());
    const int32_t count = collect(input.data(), length, &output, &settings, &context, &error, &work);
    if (count < 0) return count;
    return convert(input.data(), length, &output, &settings, &context, &error, &work);
  }
};

TEST(PooledSectionsTest, SharedItemTextsAreConvertedOnce) {
  // Two mixed items address one text with lengths 4 and 6; the second's
  // last two bytes (half-width katakana) grow in EUC.
  PoolRun pool(11);
  pool.items({{4, kSection11, 6}, {4, kSection11, 4}});
  const Bytes input = bytes_of("ABCD\xb1\xb2");
  const int32_t result = pool.run(fccollecttexts, fcconvtexts, input);
  ASSERT_GE(result, 0);
  const Bytes rest = iconv_bytes("EUC-JP", "SHIFT_JIS", bytes_of("\xb1\xb2"));
  EXPECT_EQ(pool.produced(), cat({bytes_of("ABCD"), rest}));
  EXPECT_EQ(pool.entry(0, 2), kNewSection11);
  EXPECT_EQ(pool.entry(1, 2), kNewSection11);
  EXPECT_EQ(pool.entry(1, 10), 4);
  EXPECT_EQ(pool.entry(0, 10), 4 + rest.size());
  EXPECT_EQ(result & kTextLengthChanged, kTextLengthChanged);
}

TEST(PooledSectionsTest, UnaddressedTextBytesDisappear) {
  // Listed out of order; five bytes between the texts are addressed by
  // nothing. An odd text is followed by one blank.
  PoolRun pool(11);
  pool.items({{2, kSection11 + 10, 3}, {2, kSection11, 5}, {6, kSection11 + 14, 6}, {6, kSection11 + 14, 6}});
  const Bytes input = cat({bytes_of("HELLO#####XYZ#"), {0x01, 0x02}, be({0x0304}), {0x05, 0x06}});
  const int32_t result = pool.run(fccollecttexts, fcconvtexts, input);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(pool.produced(), cat({bytes_of("HELLO XYZ "), {0x01, 0x02}, le({0x0304}), {0x05, 0x06}}));
  EXPECT_EQ(pool.entry(1, 2), kNewSection11);
  EXPECT_EQ(pool.entry(0, 2), kNewSection11 + 6);
  // Both structured texts of type 6 get the one new offset.
  EXPECT_EQ(pool.entry(2, 2), kNewSection11 + 10);
  EXPECT_EQ(pool.entry(3, 2), kNewSection11 + 10);
}

TEST(PooledSectionsTest, StructuredItemTextsTakeTheirLayout) {
  // Type 14 texts are L22, L23 or L24 by their first byte (other, 16, 24);
  // type 7 items sharing a text take its new offset. The entries keep
  // their fields' data lengths (20 bytes of a bar code's data), whatever
  // the text's size, and no text length is reported changed.
  const struct { uint8_t first; uint32_t size; } cases[] = {{0, 12}, {16, 16}, {24, 24}};
  for (const auto& c : cases) {
    PoolRun pool(11);
    pool.items({{14, kSection11, 20}, {7, kSection11 + 24, 9}, {7, kSection11 + 24, 9}});
    Bytes input(30, 0x00);
    input[0] = c.first;
    input[3] = 0x05;  // the int16 at +2, big-endian 5
    ASSERT_EQ(pool.run(fccollecttexts, fcconvtexts, input), 0) << int(c.first);
    EXPECT_EQ(pool.entry(0, 10), 20) << int(c.first);
    EXPECT_EQ(pool.entry(1, 10), 9) << int(c.first);
    EXPECT_EQ(pool.entry(2, 10), 9) << int(c.first);
    EXPECT_EQ(pool.buffer[2], 0x05) << int(c.first);  // swapped to little-endian
    EXPECT_EQ(pool.entry(1, 2), kNewSection11 + c.size) << int(c.first);
    EXPECT_EQ(pool.entry(2, 2), kNewSection11 + c.size) << int(c.first);
    EXPECT_EQ(pool.output.produced, c.size + 6) << int(c.first);
  }
}

TEST(PooledSectionsTest, ItemTextsInUnitModeAndUcs2Targets) {
  // Unit mode: offsets in 2-byte units from the start of section 11; a 0
  // reference of a structured type addresses the first text.
  PoolRun units(11);
  units.header_byte(33, 0x01);
  units.items({{6, 0, 6}, {2, 3, 3}});
  ASSERT_EQ(units.run(fccollecttexts, fcconvtexts, cat({{1, 2}, be({7}), {3, 4}, bytes_of("ABC")})), 0);
  EXPECT_EQ(units.produced(), cat({{1, 2}, le({7}), {3, 4}, bytes_of("ABC ")}));
  EXPECT_EQ(units.entry(1, 2), 3);
  // An alnum text for a UCS-2 target is widened (big-endian for kind 5).
  for (const uint8_t pair : {0x45, 0x46}) {
    PoolRun wide(11);
    wide.settings.code_pair = pair;
    wide.items({{2, kSection11, 3}});
    ASSERT_GE(wide.run(fccollecttexts, fcconvtexts, bytes_of("AB\xb1")), 0);
    EXPECT_EQ(wide.produced(), iconv_bytes(pair == 0x45 ? "UTF-16BE" : "UTF-16LE", "CP932", bytes_of("AB\xb1")));
    EXPECT_EQ(wide.entry(0, 10), 6);
  }
}

TEST(PooledSectionsTest, PoolReferencesAreChecked) {
  struct Case {
    const char* what;
    std::vector<PoolRun::Item> items;
    uint32_t table;
  };
  const Case cases[] = {
      {"text past the section", {{2, kSection11 + 2, 9}}, 64},
      {"offset before the section", {{2, kSection11 - 4, 2}}, 64},
      {"type without a text", {{0x41, kSection11, 2}}, 64},
      {"more references than the table holds", {{2, kSection11, 2}, {2, kSection11 + 2, 2}}, 2},
  };
  for (const Case& c : cases) {
    PoolRun pool(11, c.table);
    pool.settings.definition_class = 0;
    pool.items(c.items);
    EXPECT_EQ(pool.run(fccollecttexts, fcconvtexts, bytes_of("ABCDEF")), kUnconvertible) << c.what;
    EXPECT_LE(pool.work.count + 1, c.table) << c.what;
  }
}

// Section 15 entries addressed from attribute records (section 14).
struct Pool15 : PoolRun {
  Pool15() : PoolRun(15) {}
  // One item per attribute: attribute i is 16 bytes at 16 x i.
  void attributes(const std::vector<std::pair<uint8_t, uint16_t>>& flags_and_offsets, uint8_t type,
                  uint16_t width) {
    std::vector<Item> list;
    Bytes records;
    for (size_t i = 0; i < flags_and_offsets.size(); ++i) {
      list.push_back({type, static_cast<uint16_t>(0x8000 | 16 * i), width});
      records = cat({records, {0, 0, flags_and_offsets[i].first, 0}, le({0, flags_and_offsets[i].second}),
                     Bytes(8, 0)});
    }
    items(list);
    placed(14, records);
  }
  uint16_t pool_offset(uint32_t i) { return le16(placed(14).data() + 16 * i + 6); }
};

TEST(PooledSectionsTest, DeclaredWidthEntriesAreFittedToTheirWidth) {
  struct Case {
    const char* what;
    uint8_t code_pair;
    Bytes text;
    Bytes expected;
    int32_t warning;
  };
  const Case cases[] = {
      {"shorter: blanks", 0x34, bytes_of("\x8e\xb1\x8e\xb2\x8e\xb3" "ABCD"), bytes_of("\xb1\xb2\xb3" "ABCD   "), 0},
      {"longer: cut", 0x43, bytes_of("\xb1\xb2" "ABCDEFGH"), bytes_of("\x8e\xb1\x8e\xb2" "ABCDEF"), kPool15Cut},
      {"cut inside a character", 0x43, bytes_of("ABCDEFGHI\xb1"), bytes_of("ABCDEFGHI "), kPool15Cut},
  };
  for (const Case& c : cases) {
    Pool15 pool;
    pool.settings.code_pair = c.code_pair;
    pool.header_byte(29, 0x08);  // no length prefixes
    pool.attributes({{0x80, 0}}, 4, 10);
    const int32_t result = pool.run(fccollectpool15, fcconvpool15, c.text);
    ASSERT_GE(result, 0) << c.what;
    EXPECT_EQ(pool.produced(), c.expected) << c.what;
    EXPECT_EQ(result & kPool15Cut, c.warning) << c.what;
  }
}

TEST(PooledSectionsTest, PoolsRefuseTypesWithoutTheirTextClass) {
  // Section 15 takes zoned, alnum, national and mixed items (low nibble 1
  // to 4 and 14); section 19 zoned and alnum only.
  for (const uint8_t type : {0, 5, 6, 15}) {
    Pool15 pool;
    pool.attributes({{0x80, 0}}, type, 4);
    EXPECT_EQ(pool.run(fccollectpool15, fcconvpool15, bytes_of("ABCD")), kUnconvertible) << int(type);
  }
  for (const uint8_t type : {3, 4}) {
    PoolRun values(19);
    values.items({{type, 0x8000, 3}});
    values.placed(14, cat({{0, 0, 0x10, 0}, Bytes(10, 0), le({0})}));
    values.placed(18, cat({{0, 0}, le({0x2000}), Bytes(6, 0), le({0, 0}), Bytes(6, 0)}));
    EXPECT_EQ(values.run(fccollectpool19, fcconvpool19, cat({{5, 0}, bytes_of("ABC")})), kUnconvertible) << int(type);
  }
}

TEST(PooledSectionsTest, Section15PrefixesAndSharedEntries) {
  // With prefixes: a mixed element has an input prefix too and is fitted to
  // W - 2; the output prefix counts the bytes in use. A second attribute
  // and a section 13 record share the first's entry; a length-prefixed
  // element (header byte 28 bit 6, attribute byte 2 bit 6) follows.
  Pool15 pool;
  pool.header_byte(28, 0x40);
  pool.attributes({{0x80, 0}, {0x80, 0}, {0xC0, 14}}, 4, 10);
  pool.placed(13, cat({{20}, Bytes(13, 0), le({10}), {0, 0x80}, le({0})}));
  const Bytes input = cat({be({4}), bytes_of("ABCD"), Bytes(8, 0), be({5}), bytes_of("VWXYZ")});
  const int32_t result = pool.run(fccollectpool15, fcconvpool15, input);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(pool.produced(), cat({le({4}), bytes_of("ABCD    "), le({5}), bytes_of("VWXYZ"), {0}}));
  EXPECT_EQ(pool.pool_offset(0), 0);
  EXPECT_EQ(pool.pool_offset(1), 0);
  EXPECT_EQ(pool.pool_offset(2), 10);
  EXPECT_EQ(le16(pool.placed(13).data() + 18), 0);
}

TEST(PooledSectionsTest, Section19ElementsAndSection30Texts) {
  // Section 19: an attribute (byte 2 bit 4) names a section 18 record whose
  // flags give a field at +8 with two elements.
  PoolRun values(19);
  values.items({{2, 0x8000, 3}});
  values.placed(14, cat({{0, 0, 0x10, 0}, Bytes(10, 0), le({0})}));
  values.placed(18, cat({{0, 0}, le({0x4000}), {0, 0, 2, 0}, le({4, 0, 0}), Bytes(6, 0)}));
  ASSERT_EQ(values.run(fccollectpool19, fcconvpool19, cat({Bytes(4, 0), {5, 0x77}, bytes_of("ABC"), {4, 0x77},
                                                           bytes_of("DE")})),
            0);
  EXPECT_EQ(values.produced(), cat({{5, 0}, bytes_of("ABC"), {4, 0}, bytes_of("DE")}));
  EXPECT_EQ(le16(values.placed(18).data() + 8), 0);

  // Section 30: a 300-byte text is cut to 255 with warning 0x40; the head's
  // own reference (byte 1 bit 7, at +4) is rewritten in the converted head.
  PoolRun texts(30);
  texts.items({{2, 0x8000, 0}});
  texts.placed(14, cat({{0, 0, 0x08, 0}, Bytes(6, 0), le({16}), Bytes(4, 0)}));
  const Bytes long_text(300, 'Q');
  const Bytes input = cat({{0, 0x80, 0, 0}, be({318, 0, 0}), Bytes(6, 0), be({300}), long_text, be({2}),
                           bytes_of("OK")});
  const int32_t result = texts.run(fccollectpool30, fcconvpool30, input);
  ASSERT_GE(result, 0);
  EXPECT_EQ(result & kPool30Cut, kPool30Cut);
  const Bytes out = texts.produced();
  ASSERT_EQ(out.size(), 16u + 2 + 255 + 1 + 2 + 2);
  EXPECT_EQ(le16(out.data() + 16), 255);
  EXPECT_EQ(le16(out.data() + 4), 16 + 258);
  EXPECT_EQ(le16(texts.placed(14).data() + 10), 16);
  EXPECT_EQ(Bytes(out.end() - 4, out.end()), cat({le({2}), bytes_of("OK")}));
}

TEST(PooledSectionsTest, Section31TextIsCutTo255) {
  for (const uint32_t length : {200u, 300u}) {
    SectionRun run(31);
    run.settings.code_pair = 0x43;
    run.settings.type_mask = 0xFFFF;
    const Bytes input = cat({be({7}), {1, 2}, be({static_cast<uint16_t>(length)}), Bytes(length, 'Z')});
    const int32_t result = fcconvtext31(input.data(), static_cast<uint32_t>(input.size()), &run.output,
                                        &run.settings, &run.context, &run.error);
    ASSERT_GE(result, 0);
    EXPECT_EQ(result & kText31Cut, length > 255 ? kText31Cut : 0);
    EXPECT_EQ(le16(run.buffer.data() + 4), std::min(length, 255u));
  }
}

TEST(PooledSectionsTest, NamesAreCutToTheirBudget) {
  for (const uint8_t wide : {0, 1}) {
    SectionRun run(21);
    run.settings.code_pair = 0x43;
    run.settings.type_mask = 0xFFFF;
    const Bytes name = bytes_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    const Bytes input = cat({{0, wide}, Bytes(6, 0), bytes_of("NAME"), {30}, name, Bytes(4, 0xFF)});
    ASSERT_EQ(fcconvnames(input.data(), static_cast<uint32_t>(input.size()), &run.output, &run.settings,
                          &run.context, &run.error),
              0);
    const uint32_t kept = wide ? 24 : 8;
    EXPECT_EQ(run.produced(), cat({{static_cast<uint8_t>(13 + kept + 1), wide}, Bytes(6, 0), bytes_of("NAME"),
                                   {static_cast<uint8_t>(kept + 1)}, Bytes(name.begin(), name.begin() + kept), {0}}));
  }
}

TEST(PooledSectionsTest, DescribedRowsFollowTheirColumns) {
  // Section 69 (new form): A = 1 column (alnum 4), B = 4 columns: zoned 3,
  // two bit columns of 4 and 6 bits (2 bytes together), national 2.
  const auto column = [](uint16_t width, uint8_t type) { return cat({Bytes(2, 0), be({width}), {type}, Bytes(11, 0)}); };
  const Bytes description = cat({be({1, 4}), Bytes(16, 0), column(4, 0), Bytes(16, 0), column(3, 1), column(4, 8),
                                 column(6, 8), column(2, 5)});
  const auto section = [](uint32_t p, uint32_t q, const Bytes& rows) {
    Bytes head(8, 0);
    put_be32(head, 0, p);
    put_be32(head, 4, q);
    return cat({head, rows});
  };
  const Bytes rows = cat({bytes_of("ROW1"), bytes_of("12\x45"), {0xAB, 0xCD}, {0x8E, 0x8F}, bytes_of("34\x56"),
                          {0x01, 0x02}, {0x90, 0x91}});
  SectionRun run(25);
  run.settings.type_mask = kZoned | kInt32;
  run.settings.source_number_form = 2;
  run.settings.target_number_form = 1;
  run.input(69, description);
  const Bytes input = section(4, 7, rows);
  ASSERT_EQ(fcconvrows(input.data(), static_cast<uint32_t>(input.size()), &run.output, &run.settings, &run.context,
                       &run.error),
            0);
  EXPECT_EQ(run.produced(), cat({{4, 0, 0, 0, 7, 0, 0, 0}, bytes_of("ROW1"), {0xF1, 0xF2, 0xC5}, {0xAB, 0xCD},
                                 {0x8E, 0x8F}, {0xF3, 0xF4, 0xD6}, {0x01, 0x02}, {0x90, 0x91}}));
  struct Case {
    const char* what;
    Bytes input, description;
  };
  const Case bad[] = {
      {"row size Q of 0", section(4, 0, rows), description},
      {"P past the section", section(40, 7, rows), description},
      {"columns past the description", section(4, 7, rows), Bytes(description.begin(), description.end() - 8)},
      {"no description", section(4, 7, rows), Bytes(3, 0)},
  };
  for (const Case& c : bad) {
    SectionRun r(25);
    r.settings.type_mask = kZoned | kInt32;
    r.input(69, c.description);
    EXPECT_EQ(fcconvrows(c.input.data(), static_cast<uint32_t>(c.input.size()), &r.output, &r.settings, &r.context,
                         &r.error),
              kUnconvertible)
        << c.what;
  }
}

}  // namespace
}  // namespace formdefs
