// Lists, string tables and records with texts, with the references that
// follow moved records.
#include <gtest/gtest.h>

#include "forms/engine/formdefs/sections/lists.h"
#include "forms/engine/formdefs/tests/sections/section_run.h"

namespace formdefs {
namespace {

using namespace formdefs::testing;

using Walker = int32_t (*)(const uint8_t*, uint32_t, WalkOutput*, ConvSettings*, FormDefContext*, FormDefError*);

int32_t walk(Walker walker, SectionRun& run, const Bytes& input) {
  return walker(input.data(), static_cast<uint32_t>(input.size()), &run.output, &run.settings, &run.context,
                &run.error);
}

TEST(ListSectionsTest, Section20ListsSkipZeroOffsetsAndNeverReadList1) {
  // Head L38: 4 bytes, 8 alnum, 7 int16 (+12 list 0, +16 list 1, +20 list
  // 2, +24 list 3), 22 bytes. List 0 at 48, list 3 at 70.
  const Bytes head = cat({Bytes(4, 0), bytes_of("SECTION2"), be({48, 0, 0x0005, 0, 0, 0, 70}), Bytes(22, 0)});
  const Bytes list0 = cat({be({1, 2, 3, 4}), be({3}), {'x', 0}, bytes_of("ABC"), Bytes(4, 0xFF)});
  const Bytes list3 = cat({be({9}), {0, 0}, be({5, 6}), be({2, 7}), bytes_of("DE")});
  SectionRun run(20);
  ASSERT_EQ(walk(fcwalklists, run, cat({head, list0, bytes_of("\xff\xff\xff"), list3})), 0);
  const Bytes out = run.produced();
  const Bytes out_list0 = cat({le({1, 2, 3, 4}), le({3}), {'x', 0}, bytes_of("ABC")});
  ASSERT_GE(out.size(), 48 + out_list0.size());
  EXPECT_EQ(le16(out.data() + 12), 48);
  EXPECT_EQ(le16(out.data() + 16), 0x0005);  // converted, never taken as an offset
  EXPECT_EQ(le16(out.data() + 20), 0);
  EXPECT_EQ(Bytes(out.begin() + 48, out.begin() + 48 + out_list0.size()), out_list0);
  // List 0 ends with 0xFF up to a multiple of 4 (at least 4 bytes): 48 + 15
  // = 63 takes 5; list 3 follows at 68, and its own padding is trimmed.
  EXPECT_EQ(le16(out.data() + 24), 68);
  EXPECT_EQ(Bytes(out.begin() + 63, out.begin() + 68), Bytes(5, 0xFF));
  EXPECT_EQ(Bytes(out.begin() + 68, out.end()), cat({le({9}), {0, 0}, le({5, 6}), le({2, 7}), bytes_of("DE")}));
}

TEST(ListSectionsTest, StringTablesGetNewOffsetsAndTheirTotal) {
  // Section 34: head value 12 gives (12 - 4) / 4 = 2 entries; the entries
  // name their strings out of order.
  SectionRun run(34);
  const Bytes input = cat({be({12, 0}), {0, 0}, be({15}), {0, 0}, be({12}), bytes_of("AB"), {0},
                           bytes_of("C"), {0}});
  ASSERT_EQ(walk(fcwalkstrings, run, input), 0);
  EXPECT_EQ(run.produced(), cat({le({12, 8}), {0, 0}, le({12}), {0, 0}, le({14}), bytes_of("C"), {0},
                                 bytes_of("AB"), {0}}));
  // UCS-2 targets end each string with two zero bytes.
  SectionRun wide(61);
  wide.settings.code_pair = 0x45;
  wide.settings.type_mask = 0xFFFF;
  const Bytes wide_input = cat({be({12, 0, 0, 0}), {0, 0}, be({12}), bytes_of("\x82\xa0"), {0}});
  ASSERT_GE(walk(fcwalkstrings, wide, wide_input), 0);
  EXPECT_EQ(wide.produced(), cat({le({12, 4, 0, 0}), {0, 0}, le({12}), iconv_bytes("UTF-16BE", "SHIFT_JIS",
                                                                                 bytes_of("\x82\xa0")),
                                  {0, 0}}));
  // An entry past the section, or a string without its terminator.
  for (const Bytes& bad : {cat({be({8, 0}), {0, 0}, be({40})}), cat({be({8, 0}), {0, 0}, be({8}), bytes_of("AB")})}) {
    SectionRun r(34);
    EXPECT_EQ(walk(fcwalkstrings, r, bad), kUnconvertible);
  }
}

TEST(ListSectionsTest, ChangedTextsRemeasureTheirRecords) {
  struct Case {
    const char* what;
    uint8_t section;
    Bytes input, expected;
  };
  // Half-width katakana grow from Shift JIS to EUC.
  const Bytes grows5 = bytes_of("A\xb1\xb2" "BC");  // 5 bytes to 7
  const Bytes grew5 = bytes_of("A\x8e\xb1\x8e\xb2" "BC");
  const Case cases[] = {
      // Section 62: text area (7 & ~3) + 4 = 8, the int16 at +0 12.
      {"62", 62, cat({be({9}), {1, 2}, grows5}), cat({le({12}), {1, 2}, grew5, {0}})},
      // Section 38: 7 + 1 + 2 = 10, byte 0 = 14.
      {"38", 38, cat({{9, 0, 0, 0}, grows5}), cat({{14, 0, 0, 0}, grew5, {0, 0, 0}})},
      // Section 43 (head, then 10-byte records): 9 bytes take 10, 10 take 14,
      // and the head gets the new total.
      {"43", 43,
       cat({be({50}), Bytes(14, 0), bytes_of("NAME01"), {0, 0}, be({7}), bytes_of("A\xb1\xb2" "BCDE"),
            bytes_of("NAME02"), {0, 0}, be({7}), bytes_of("A\xb1\xb2\xb3" "BCD")}),
       cat({le({16 + 10 + 10 + 10 + 14}), Bytes(14, 0), bytes_of("NAME01"), {0, 0}, le({10}),
            bytes_of("A\x8e\xb1\x8e\xb2" "BCDE"), {0}, bytes_of("NAME02"), {0, 0}, le({14}),
            bytes_of("A\x8e\xb1\x8e\xb2\x8e\xb3" "BCD"), Bytes(4, 0)})},
      // Section 22: a text that keeps its length keeps its record.
      {"22", 22, cat({{7, 0}, be({0}), bytes_of("ABC")}), cat({{7, 0}, le({0}), bytes_of("ABC")})},
  };
  for (const Case& c : cases) {
    SectionRun run(c.section);
    run.settings.code_pair = 0x43;
    run.settings.type_mask = 0xFFFF;
    ASSERT_GE(walk(fcwalktextrecs, run, c.input), 0) << c.what;
    EXPECT_EQ(run.produced(), c.expected) << c.what;
  }
}

TEST(ListSectionsTest, ReferencesFollowMovedRecords) {
  // Section 62: the first text grows, so the records after it move: the
  // third from 16 to 20. Section 37 names it (bit 15, 2-byte units) at +8.
  SectionRun run(62);
  run.settings.code_pair = 0x43;
  run.settings.type_mask = 0xFFFF;
  run.placed(37, cat({le({0, 0, 0, 0, 0x8000 | 8, 0, 0, 0}), le({0, 0, 0, 0, 8, 0, 0, 0}),
                      le({0, 0, 0, 0, 0x8000 | 7, 0, 0, 0})}));
  const Bytes input = cat({be({9}), {0, 0}, bytes_of("A\xb1\xb2" "BC"), be({7}), {0, 0}, bytes_of("XYZ"), be({6}),
                           {0, 0}, bytes_of("QR")});
  ASSERT_GE(walk(fcwalktextrecs, run, input), 0);
  const Bytes& refs = run.placed(37);
  EXPECT_EQ(le16(refs.data() + 8), 0x8000 | 10);
  EXPECT_EQ(le16(refs.data() + 16 + 8), 8);            // without bit 15: not a reference
  EXPECT_EQ(le16(refs.data() + 32 + 8), 0x8000 | 7);   // no record started there
  // Section 57 records are named from the entries after section 56's head.
  SectionRun named(57);
  named.settings.code_pair = 0x43;
  named.settings.type_mask = 0xFFFF;
  named.placed(56, cat({Bytes(48, 0), Bytes(6, 0), le({7}), Bytes(16, 0)}));
  ASSERT_GE(walk(fcwalktextrecs, named, cat({be({3}), {0, 0}, bytes_of("\xb1" "BC"), be({2}), {0, 0}, bytes_of("DE")})),
            0);
  EXPECT_EQ(le16(named.placed(56).data() + 48 + 6), 12);
}

TEST(ListSectionsTest, SixAndEightListForms) {
  // Six lists of 8-character alnum records, each followed by a list text:
  // here prefixed (class 0xC0: a class byte and a width byte).
  Bytes head = cat({be({32, 0, 0, 0, 0, 0}), Bytes(20, 0)});
  const Bytes list = cat({bytes_of("RECORD01"), {1, 3}, bytes_of("ABC")});
  SectionRun six(66);
  six.settings.list_text_class = 0xC0;
  ASSERT_EQ(walk(fcwalklists, six, cat({head, list, Bytes(4, 0xFF)})), 0);
  EXPECT_EQ(six.produced(), cat({le({32, 0, 0, 0, 0, 0}), Bytes(20, 0), list}));
  // The extended form writes each list's length and offset into the head.
  SectionRun extended(66);
  extended.settings.list_text_class = 0xC0;
  extended.settings.version = 0x8C;
  head = cat({be({40, 0, 0, 0, 0, 0}), Bytes(20, 0)});
  ASSERT_EQ(walk(fcwalksixlists, extended, cat({head, Bytes(8, 0x11), list, Bytes(4, 0xFF)})), 0);
  // The list's 13 bytes and 7 bytes of padding; the section's trailing
  // 0xFF bytes are dropped.
  EXPECT_EQ(extended.produced(), cat({le({32, 20, 0, 0, 0, 0}), Bytes(20, 0), list}));
  // The eight-list form (section 67): its elements' second rows are
  // national for list-text class 0; each list ends with four 0xFF bytes.
  SectionRun eight(67);
  eight.settings.code_pair = 0x04;
  eight.settings.type_mask = kAlnum | kNational | kInt16;
  const Bytes eight_head = be({32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Bytes element = cat({Bytes(8, 0xC1), Bytes(16, 0x40)});
  ASSERT_GE(walk(fcwalklists, eight, cat({eight_head, element, Bytes(4, 0xFF)})), 0);
  const Bytes out = eight.produced();
  ASSERT_EQ(out.size(), 32u + 8 + 16 + 4);
  EXPECT_EQ(Bytes(out.begin() + 32, out.begin() + 40), bytes_of("AAAAAAAA"));
  EXPECT_EQ(Bytes(out.end() - 4, out.end()), Bytes(4, 0xFF));
}

TEST(ListSectionsTest, TheFileLayoutChoosesTheWalkerOfKinds15And17) {
  // Section 22: 8-byte elements after a 4-byte head in older files,
  // records with texts (byte 0 less 4) in PMD-layout files.
  const Bytes section22 = cat({{12, 0}, be({1}), bytes_of("TEXT0001")});
  SectionRun older(22);
  ASSERT_EQ(walk(fcwalksection22, older, section22), 0);
  EXPECT_EQ(older.produced(), cat({{12, 0}, le({1}), bytes_of("TEXT0001")}));
  SectionRun pmd(22);
  pmd.settings.version = 0x8C;
  pmd.settings.code_pair = 0x43;
  pmd.settings.type_mask = 0xFFFF;
  ASSERT_EQ(walk(fcwalksection22, pmd, cat({{7, 0x40}, be({1}), bytes_of("\xb1\xb2\xb3")})), 0);
  // A mixed text (byte 1 bit 6) of 6 bytes: at least 8, so 8 + 2; byte 0 = 14.
  EXPECT_EQ(pmd.produced(), cat({{14, 0x40}, le({1}), bytes_of("\x8e\xb1\x8e\xb2\x8e\xb3"), Bytes(4, 0)}));
  // The six-list section: the extended form only with header byte 10.
  const Bytes six = cat({be({40, 0, 0, 0, 0, 0}), Bytes(20, 0), Bytes(8, 0x11), bytes_of("RECORD01"),
                         bytes_of("LISTTEXT16CHARSX")});
  for (const uint8_t byte10 : {0, 1}) {
    SectionRun run(66);
    run.settings.version = 0x8C;
    run.header_byte(10, byte10);
    ASSERT_EQ(walk(fcwalksixlistsection, run, six), 0);
    EXPECT_EQ(le16(run.buffer.data()), byte10 ? 32 : 40) << int(byte10);
  }
}

TEST(ListSectionsTest, OutputPastTheBufferIsRefused) {
  struct Case {
    const char* what;
    uint8_t section;
    Walker walker;
    Bytes (*input)(Bytes (*)(std::initializer_list<uint16_t>));
  };
  // The integers in the file's order when reading, the tables' when writing.
  const Case cases[] = {
      {"strings", 34, fcwalkstrings,
       [](auto n) { return cat({n({8, 0}), {0, 0}, n({8}), Bytes(30, 'S'), {0}}); }},
      {"text records", 62, fcwalktextrecs, [](auto n) { return cat({n({34}), {0, 0}, Bytes(30, 'T')}); }},
      {"section 20", 20, fcwalklists,
       [](auto n) { return cat({Bytes(12, 0), n({48}), Bytes(34, 0), n({1, 2, 3, 4}), Bytes(4, 0xFF)}); }},
  };
  for (const Case& c : cases) {
    for (const bool writing : {false, true}) {
      SectionRun run(c.section, 24);
      if (writing) run.writing();
      const Bytes input = c.input(writing ? le : be);
      EXPECT_EQ(walk(c.walker, run, input), writing ? kWriteOverflow : kReadOverflow) << c.what;
      EXPECT_TRUE(run.guard_intact()) << c.what;
    }
  }
}

}  // namespace
}  // namespace formdefs
