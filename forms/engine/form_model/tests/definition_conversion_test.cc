// Definition tables converted into a medium: the header's values, the items
// of both geometries, the position conversion, and refused definitions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/tests/form_builder.h"
#include "forms/engine/form_model/tests/fresh_medium.h"
#include "testing/scoped_env.h"

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

// Gives each test one empty table to convert into. Tests that run a list of cases make a
// FreshMedium per case instead, so that no case sees items or errors of the one before.
class Conversion : public ::testing::Test {
 protected:
  void SetUp() override { table_ = create_access_table(); ASSERT_NE(table_, nullptr); }
  void TearDown() override { release_medium(table_, true); }
  // Converts the builder's definition into table_ and leaves the reason of a refusal in error_.
  // The medium can point into the builder's image, as the font entries do, so the builder has to
  // live as long as the items are read.
  int32_t convert(FormBuilder& b, const ConversionSession& s = {}) {
    return convert_definition(table_, b.view(), s, &error_);
  }
  // The i-th item of the table that holds texts and literals. It counts within that table, not
  // within the index, where items of other selectors stand between.
  PMedItem* text(uint16_t i) { return item_at(table_, kTableSelector0, i); }
  PMACSTBL* table_ = nullptr;
  MediumError error_;
};

// Each case spoils a plain definition in one place through its shape function. All return -1, so
// the kind is what tells them apart.
TEST_F(Conversion, RefusedDefinitions) {
  struct Case {
    const char* name;
    void (*shape)(FormBuilder&);
    uint16_t list_flags;
    int32_t kind;
  };
  const Case cases[] = {
      {"level 143", [](FormBuilder& b) { b.level(143); }, 0, kKindLevel},
      {"level 200", [](FormBuilder& b) { b.level(200); }, 0, kKindLevel},
      {"printer-kind flag differs", [](FormBuilder& b) { b.put8(36, 4); }, 1, kKindPrinterKind},
      {"field list without an end mark", [](FormBuilder& b) { b.section(164, {'A', ' ', ' ', ' ', ' ', ' ', 0, 0}); },
       0, kKindUnusable},
      {"item entry past the tables",
       [](FormBuilder& b) { b.section(164, {'A', ' ', ' ', ' ', ' ', ' ', 0xF0, 0xFF, 0xFF, 0xFF}); }, 0,
       kKindUnusable},
      {"field list slot past the tables", [](FormBuilder& b) { b.put32(164, 0x7FFFFFFF); }, 0, kKindUnusable},
      {"block list missing", [](FormBuilder& b) { b.level(135).put16(412, 3); }, 0, kKindUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMedium m;
    PMACSTBL* table = m.table;
    FormBuilder b;
    c.shape(b);
    ConversionSession s;
    // One row sets a list flag, the one about the printer kind; with flags of 0 the others reach
    // their own refusals.
    s.list_flags = c.list_flags;
    EXPECT_EQ(m.convert(b, s), -1);
    EXPECT_EQ(m.error.kind, c.kind);
    // Nothing is left allocated by a refused definition.
    EXPECT_EQ(table->index, nullptr);
    EXPECT_EQ(table->line_table, nullptr);
    EXPECT_EQ(table->index_count, 0);
  }
}

// The level has to be checked before the first table is made. If the allocation came first, its
// failure would report kind -1 in place of the level's kind.
TEST_F(Conversion, LevelRefusedBeforeAnyAllocation) {
  // With every table's allocation failing, level 143 still reports its kind.
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_alloc:medium_line_table");
  FormBuilder b;
  b.level(143);
  EXPECT_EQ(convert(b), -1);
  EXPECT_EQ(error_.kind, kKindLevel);
}

TEST_F(Conversion, FieldsPastAShortHeaderReadAsZero) {
  // A 384-byte header: what follows it (here the bytes at 412 and 256
  // within a section) is not the header's.
  FormBuilder b;
  // The header gives two blocks but no block list, which is refused as unusable when the whole
  // header is read. Cut at 384 bytes the count at 412 reads as 0, and the conversion succeeds.
  b.level(135).put16(412, 2).twips(14400, 11520, 240);
  const std::vector<uint8_t>& image = b.build();
  // The third argument is the header's length. image refers to the builder's own bytes, so b must
  // outlive this view.
  DefinitionView short_header(image.data(), static_cast<uint32_t>(image.size()), 384);
  // h16 respects the header's length and gives 0 past it; u16 reads the same place in the image
  // and finds the 2.
  EXPECT_EQ(short_header.h16(412), 0);
  EXPECT_EQ(short_header.u16(412), 2);
  ASSERT_EQ(convert_definition(table_, short_header, {}, &error_), 0);
  EXPECT_EQ(table_->constants->block_count, 0);
  EXPECT_EQ(table_->block_table, nullptr);
  EXPECT_EQ(table_->constants->line1_height, 1200);  // 256 lies inside the 384 bytes
}

TEST_F(Conversion, HeaderValues) {
  FormBuilder b;
  // Sizes are given in twips and become 1/7200 inch, five to a twip: 14,400 gives a height of
  // 72,000, 11,520 a width of 57,600 and 240 a first line of 1,200. The line count is 14,400 / 240
  // = 60.
  b.twips(14400, 11520, 240).put8(30, ',').put8(31, '.').put16(24, 132).put8(28, 0x08 | 0x02);
  ASSERT_EQ(convert(b), 0);
  const PMedConst& c = *table_->constants;
  EXPECT_EQ(c.lines, 60);
  // A column is 720 units wide, so 57,600 units hold 80 of them.
  EXPECT_EQ(c.columns, 80);
  EXPECT_EQ(c.height, 72000);
  EXPECT_EQ(c.width, 57600);
  EXPECT_EQ(c.line1_height, 1200);
  EXPECT_EQ(c.record_length, 132u);
  EXPECT_EQ(c.print_code, 80);
  EXPECT_EQ(c.decimal_point, ',');
  EXPECT_EQ(c.separator, '.');
  EXPECT_NE(c.flags & kFlagTwips, 0);
  EXPECT_EQ(c.level, 130);
  EXPECT_EQ(c.source, kSourceFormdefs);
  ASSERT_NE(c.line_table, nullptr);
  // The last of the 60 lines; the pitch fills the line table to its end.
  EXPECT_EQ(c.line_table[59], 1200);
}

TEST_F(Conversion, PrintSizeCodes) {
  struct Case {
    uint8_t h60;
    uint8_t paper_feed, paper_code;
    int32_t width, height;
  };
  // The two top bits and bit 5 go to the paper feed: 0x24 splits into feed 32 and code 4, 0xC0
  // into feed 192 and code 0. Code 0x0F becomes 32 and is the one row that takes a size of its
  // own.
  const Case cases[] = {{0x04, 0, 4, 0, 0}, {0x14, 0, 20, 0, 0}, {0x02, 0, 0, 0, 0}, {0x0F, 0, 32, 500, 1000},
                        {0x24, 32, 4, 0, 0}, {0x44, 64, 4, 0, 0}, {0xC0, 192, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h60);
    FreshMedium m;
    PMACSTBL* t = m.table;
    FormBuilder b;
    // The height stands at 384 and the width at 386, both in twips: 200 * 5 = 1,000 and 100 * 5 =
    // 500. They are set in every case, so the rows that expect 0 show that the code decides
    // whether they are used.
    b.put8(60, c.h60).put16(384, 200).put16(386, 100);
    ASSERT_EQ(m.convert(b), 0);
    EXPECT_EQ(t->constants->paper_feed, c.paper_feed);
    EXPECT_EQ(t->constants->paper_code, c.paper_code);
    EXPECT_EQ(t->constants->custom_width, c.width);
    EXPECT_EQ(t->constants->custom_height, c.height);
  }
}

TEST_F(Conversion, HeadBodyAndTailOfAKind32Form) {
  FormBuilder b;
  b.put8(36, 0x40).put8(37, 1).put8(38, 3).put8(39, 5).put8(40, 12).put8(41, 4).put8(42, 20).put8(43, 2);
  ASSERT_EQ(convert(b), 0);
  const PMedConst& c = *table_->constants;
  EXPECT_EQ(c.form_kind, 32);
  EXPECT_EQ(c.head_top, 2);
  EXPECT_EQ(c.head_lines, 3);
  EXPECT_EQ(c.body_top, 6);
  EXPECT_EQ(c.body_height, 3);
  EXPECT_EQ(c.bodies, 4);
  EXPECT_EQ(c.tail_top, 21);
  EXPECT_EQ(c.tail_lines, 2);
}

TEST_F(Conversion, BodiesForms) {
  struct Case {
    uint8_t h258;
    uint8_t form_kind;
    int32_t bodies;
    uint16_t columns, rows;
  };
  // 12 bodies, 3 to a row (h402), h404 set or not.
  const Case cases[] = {{1, 0x01, 0, 0, 0}, {3, 0x20, 12, 4, 3}, {4, 0x04, 12, 0, 0}, {6, 0x80, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h258);
    FreshMedium m;
    PMACSTBL* t = m.table;
    FormBuilder b;
    // The same sizes and counts are set for every case, so the byte at 258 alone decides the form
    // kind and whether the bodies are taken from the header.
    b.put8(36, 0x08).put8(258, c.h258).put16(400, 12).put16(402, 3).put16(388, 100).put16(392, 50);
    b.put8(396, 0xC0).put8(397, 2);
    ASSERT_EQ(m.convert(b), 0);
    const PMedConst& k = *t->constants;
    EXPECT_EQ(k.form_kind, c.form_kind);
    EXPECT_EQ(k.source, 4);
    EXPECT_EQ(k.bodies, c.bodies);
    EXPECT_EQ(k.body_columns, c.columns);
    EXPECT_EQ(k.body_rows, c.rows);
    EXPECT_EQ(k.group_counts[0], 1);  // report heading
    // The byte at 397 gives this count directly.
    EXPECT_EQ(k.group_counts[2], 2);  // control headings
    // The body's top and its flag are checked for the forms with bodies; 100 twips make 500 units.
    if (c.bodies != 0) {
      EXPECT_EQ(k.body_top, 500);
      EXPECT_NE(k.flags & 2, 0);
    }
  }
}

TEST_F(Conversion, Ucs2DecimalPointThatCannotBeConverted) {
  FormBuilder b;
  b.put8(30, 0xA5).put8(31, ',');
  ConversionSession s;
  s.code_kind = 16;
  // This converter writes its output even when it returns false. For 0xA5 the low line must
  // therefore come from the returned result and not from what was left in out; the comma lies
  // below 0x80 and converts to itself.
  s.to_ucs2 = [](uint8_t c, uint16_t* out) { *out = c; return c < 0x80; };
  ASSERT_EQ(convert(b, s), 0);
  EXPECT_EQ(table_->constants->decimal_point, kUcs2LowLine);
  EXPECT_EQ(table_->constants->separator, ',');
}

TEST_F(Conversion, LinePitches) {
  struct Case {
    const char* name;
    uint8_t h63;
    std::vector<uint8_t> per_line;  // h56 bit 1 and the bytes at h64
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"default", 0, {}, {1200, 1200, 1200}},
      {"h63 = 1", 1, {}, {900, 900, 900}},
      {"per line", 0, {1, 0x82, 0}, {900, static_cast<int32_t>(0x80000258u), 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMedium m;
    PMACSTBL* table = m.table;
    FormBuilder b;
    b.lines(3, 80).put8(63, c.h63);
    // The bytes per line are added just for the row that has them, together with the bit at 56
    // that announces them; the other rows take one pitch for all their lines.
    if (!c.per_line.empty()) {
      b.put8(56, 2);
      b.section(64, c.per_line);
    }
    ASSERT_EQ(m.convert(b), 0);
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(table->line_table[i], c.expected[i]) << i;
  }
}

// Six fields give four items, spread over three tables by the low bits of the type. The index
// keeps the order of the field list (AMT, LIT, BAR, KEY) and leads to the tables through the
// selector.
TEST_F(Conversion, ItemsOfTheFieldList) {
  FormBuilder b;
  b.field({.name = "NONE", .type = 0});
  b.field({.name = "AMT", .type = 0x20, .line = 2, .column = 4, .width = 6, .length = 6, .record_offset = 12});
  b.field({.name = "LIT", .type = 0x40, .line = 0, .column = 0, .width = 5, .literal = "TOTAL"});
  b.field({.name = "BAR", .type = 0x2E});
  b.field({.name = "GONE", .type = 0x25});
  b.field({.name = "KEY", .type = 0x29});
  ASSERT_EQ(convert(b), 0);
  ASSERT_EQ(table_->index_count, 4);  // type 0 and low bits 5 make nothing
  EXPECT_EQ(table_->constants->index_count, 4u);
  EXPECT_EQ(std::string(table_->index[0].name, 8), "AMT     ");
  EXPECT_EQ(std::string(table_->index[3].name, 8), "KEY     ");
  EXPECT_EQ(table_->item_counts[kTableSelector0], 2);
  EXPECT_EQ(table_->item_counts[kTableSelector16], 1);
  EXPECT_EQ(table_->item_counts[kTableSelector1], 1);
  EXPECT_EQ(table_->index[2].selector, 16);
  // Resolves the entry through its selector, so this also shows that index entry and item belong
  // together.
  EXPECT_EQ(indexed_item(table_, table_->index[3])->head.kind, kItemSelector1);

  const PMedItem& amount = *text(0);
  EXPECT_EQ(amount.head.kind, kItemText);
  EXPECT_EQ(amount.head.line, 30);
  EXPECT_EQ(amount.head.column, 50);
  EXPECT_EQ(amount.head.width, 60);
  EXPECT_EQ(amount.head.length, 6);
  EXPECT_EQ(amount.head.data_offset, 12u);
  EXPECT_EQ(amount.head.control_heading[0], 0);
  // The attributes name no size, and the default of 105 is taken.
  EXPECT_EQ(amount.text.size, 105);
  EXPECT_EQ(amount.text.sub_kind, 1);
  EXPECT_EQ(amount.text.literal_text, nullptr);

  const PMedItem& literal = *text(1);
  // This bit sets a literal apart from a field, whose literal_text stays null as checked above.
  EXPECT_NE(literal.text.sub_kind & 0x10, 0);
  ASSERT_NE(literal.text.literal_text, nullptr);
  EXPECT_STREQ(literal.text.literal_text, "TOTAL");
}

TEST_F(Conversion, InitialValuesAndSelectorTails) {
  FormBuilder b;
  // The initial data of the whole record. A has offset 2 and length 4 and must find "1234", the
  // part after the first two zeros.
  b.section(336, {'0', '0', '1', '2', '3', '4'});
  b.put8(56, 0x40);
  // A data record with byte 2 bit 7 and the initial value's offset 2 at 6;
  // for the selector-4 item: byte 1 = 0x84 and the value 3 at 2.
  b.section(332, {0, 0x84, 0x83, 0, 0, 0, 2, 0});
  // Bit 15 marks the reference as one to a data record, and the rest is 0 for the first.
  uint16_t reference = 0x8000;  // the first data record
  b.field({.name = "A", .type = 0x20, .length = 4});
  b.field({.name = "C", .type = 0x26});
  b.field({.name = "K", .type = 0x29});
  const std::vector<uint8_t>& image = b.build();
  // Point both items' word 1 at the data record.
  std::vector<uint8_t> patched = image;
  uint32_t list;
  // The slot at 164 holds the offset of the field list. Its entries are eight bytes long: six for
  // the name, then the item reference at 6.
  std::memcpy(&list, &patched[164], 4);
  // Covers A and C. K keeps its own word, as its tail is checked without a data record.
  for (int i = 0; i < 2; ++i) {
    uint16_t item;
    std::memcpy(&item, &patched[list + 8 * i + 6], 2);
    // Without its top bit the reference is the offset of the item's entry, and word 1 lies two
    // bytes into it. memcpy is used because the vector's bytes need not be aligned for a uint16_t.
    std::memcpy(&patched[(item & 0x7FFF) + 2], &reference, 2);
  }
  DefinitionView view(patched.data(), static_cast<uint32_t>(patched.size()));
  ASSERT_EQ(convert_definition(table_, view, {}, &error_), 0);
  const PMedItem& a = *text(0);
  ASSERT_NE(a.head.initial_value, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.head.initial_value), 4), "1234");
  const PMedItem& c = *item_at(table_, kTableSelector4, 0);
  EXPECT_EQ(c.small[0], 0x84);
  int32_t value;
  std::memcpy(&value, &c.small[4], 4);
  // 0x83 is 131, and 131 * 60 = 7,860 is the value stored in the tail.
  EXPECT_EQ(value, 0x83 * 60);
  const PMedItem& k = *item_at(table_, kTableSelector1, 0);
  EXPECT_EQ(k.small[0], 1);
  EXPECT_EQ(k.small[3], 1);
}

TEST_F(Conversion, ExtensionEntries) {
  // Indexed references: item entries from the array at 176, attribute
  // records from 180 (bytes), the extension data from 332 (16-bit units).
  FormBuilder b;
  b.put8(33, 1).twips(14400, 11520, 240);
  std::vector<uint8_t> attributes(17, 0);
  // The record begins with its own length, 17 bytes.
  attributes[0] = 17;
  attributes[2] = 0x20;
  uint32_t attr_base = b.section(180, attributes);
  (void)attr_base;
  // One extension record with its flag bytes at 16 and 17. The first value at 20 and the third at
  // 32 are in twips, so 10 gives 50 and 7 gives 35; the second is left at 0.
  std::vector<uint8_t> data(34, 0);
  data[2] = 0x20;
  data[16] = 0xFF;
  data[17] = 0xDE;
  data[20] = 10;  // first value
  data[32] = 7;   // third value
  b.section(332, data);
  // Item entry: attribute record 0, data reference 0x8000 (record 0), line 100.
  b.section(176, {0, 0, 0, 0x80, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // One entry, X with the reference 0x8000, then the end mark 0xFFFF where the next name would
  // start. Without the mark the list would be refused.
  b.section(164, {'X', ' ', ' ', ' ', ' ', ' ', 0x00, 0x80, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(convert(b), 0);
  ASSERT_EQ(table_->extension_count, 1);
  const PMedItem& x = *text(0);
  // The item points into the table's extension array and holds no copy, so the two must stay
  // together.
  ASSERT_EQ(x.text.extension, &table_->extensions[0]);
  // Of 0xFF, bits 6 and 4 are dropped, which leaves 0xAF.
  EXPECT_EQ(table_->extensions[0].flags0, 0xAF);
  // Traced for 0xDE: bits 7 and 6 stay as 0xC0, bits 4 to 1 (0x1E) move up to 0x3C, and together
  // they make 0xFC.
  EXPECT_EQ(table_->extensions[0].flags1, 0xFC);  // bits 7, 6 and bits 4 to 1 one place higher
  EXPECT_EQ(table_->extensions[0].values[0], 50);
  EXPECT_EQ(table_->extensions[0].values[1], 0);
  EXPECT_EQ(table_->extensions[0].values[2], 35);
  EXPECT_EQ(x.head.line, 500);  // no 4 added for an item with extension values
}

TEST_F(Conversion, CharacterSizes) {
  struct Case {
    uint16_t word12;
    uint16_t size;
    uint16_t pitch;
  };
  // Sizes are tenths of a point and pitches 1/7200 inch, so 120 with 720 is 12 points at 10
  // characters to the inch. With no bit set the size is the default 105 as well, but the pitch is
  // 0 and the text counts as proportional.
  const Case cases[] = {{0x8000, 70, 360}, {0x4000, 90, 450}, {0x2000, 120, 720}, {0x0002, 105, 540}, {0, 105, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word12);
    FreshMedium m;
    PMACSTBL* table = m.table;
    FieldShape f{.name = "F"};
    std::memcpy(&f.attributes[12], &c.word12, 2);
    FormBuilder b;
    b.field(f);
    ASSERT_EQ(m.convert(b), 0);
    const PMedItem& item = *item_at(table, kTableSelector0, 0);
    EXPECT_EQ(item.text.size, c.size);
    EXPECT_EQ(item.text.pitch1, c.pitch);
    EXPECT_EQ(item.text.proportional, c.pitch == 0 ? 1 : 0);
  }
}

TEST_F(Conversion, TextAttributeRows) {
  // Each row sets a few attribute bytes and brings its own check, a function without captures so
  // that it fits a plain pointer.
  struct Case {
    const char* name;
    std::vector<std::pair<int, uint8_t>> bytes;  // attribute record bytes
    bool (*holds)(const PMedItem&);
  };
  const Case cases[] = {
      {"colour", {{6, 0x8B}}, [](const PMedItem& i) { return i.text.colour == (kColourGiven | 0x0B); }},
      {"palette colour", {{6, 0xC3}}, [](const PMedItem& i) { return i.text.colour == 0xC003; }},
      {"no colour", {{6, 0x0B}}, [](const PMedItem& i) { return i.text.colour == 0; }},
      {"decimal point with byte 7 bit 5", {{7, 0x20}, {10, ','}},
       [](const PMedItem& i) { return i.text.attr114 == 0x20 && i.text.value182 == 1 && i.text.decimal_point == ','; }},
      {"currency sign", {{9, 0x20}, {10, '$'}},
       [](const PMedItem& i) { return i.text.currency == '$' && i.text.linked_values[2] == &i.text.currency; }},
      {"byte 3 bit 3", {{3, 0x08}},
       [](const PMedItem& i) { return i.text.attr137 == 0x20 && i.text.attr163 == 0x20; }},
      {"linked text", {{3, 0x80}},
       [](const PMedItem& i) { return (i.text.attr_word120 & 0x1000) != 0 && (i.text.word160 & 0x1000) != 0; }},
      {"doubled width", {{13, 0x20}, {12, 0x40}},
       [](const PMedItem& i) { return i.text.pitch1 == 1440 && i.head.width == 30; }},
      {"halved width", {{13, 0x20}, {12, 0x20}},
       [](const PMedItem& i) { return i.text.pitch1 == 360 && i.head.width == 120; }},
      {"text mode and colour of a 32-byte record", {{31, 0}, {9, 0x10}, {24, 255}, {25, 0xC5}, {26, 2}, {28, 'O'}, {29, 'K'}},
       [](const PMedItem& i) {
         return i.text.text_mode == 255 && std::string(i.text.text) == "OK" && i.text.colour2 == 0xC005;
       }},
      {"text mode of another length", {{9, 0x10}, {24, 1}},
       [](const PMedItem& i) { return i.text.text_mode == 0; }},
      {"font number", {{12, 0x80}, {15, 3}},
       [](const PMedItem& i) { return i.text.font_number1 == 3 && i.text.font_number2 == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMedium m;
    PMACSTBL* t = m.table;
    // Six columns are a width of 60. The width is counted in characters of the item's own pitch,
    // so doubling the pitch to 1,440 gives 30 and halving it to 360 gives 120.
    FieldShape f{.name = "F", .width = 6};
    // Every row starts with a record of 24 bytes.
    f.attributes.resize(24, 0);
    for (auto [at, value] : c.bytes) {
      // The record grows to take a byte past its end, so a row also sets the record's length. The
      // pair {31, 0} makes it 32 bytes, with which the text mode is read; {24, 1} makes it 25, and
      // the mode stays 0.
      if (static_cast<size_t>(at) >= f.attributes.size()) f.attributes.resize(static_cast<size_t>(at) + 1, 0);
      f.attributes[static_cast<size_t>(at)] = value;
    }
    FormBuilder b;
    b.field(f);
    ASSERT_EQ(m.convert(b), 0);
    EXPECT_TRUE(c.holds(*item_at(t, kTableSelector0, 0)));
  }
}

// Mixed-text fields with records longer than 24 bytes read their second
// attribute set from bytes 24 to 35; every other field copies the first.
TEST_F(Conversion, SecondAttributeSet) {
  struct Case {
    const char* name;
    uint8_t type;
    size_t length;
    uint16_t size2, pitch2;
    uint16_t word160;  // the bits the case looks at: 2, 9 and 14
    uint8_t attr162, attr163, font_number2, scale2_h;
  };
  // First set: 12-point characters (word 12 = 0x2000), byte 14 = 0x09,
  // scales 80 and 90. Second set: 7-point (word 24 = 0x8000, doubled by
  // bit 9), byte 26 = 0xF2, font number 5 by byte 24 bit 7, scales 60, 70.
  const Case cases[] = {
      {"mixed text of 36 bytes", 0x24, 36, 70, 720, 0x4200, 0xF0, 0x04, 5, 60},
      {"literal of the mixed kinds", 0x4B, 36, 70, 720, 0x4200, 0xF0, 0x04, 5, 60},
      {"mixed text of 24 bytes", 0x24, 24, 120, 720, 0, 0x08, 0x08, 0, 80},
      {"a text field of another kind", 0x22, 36, 120, 720, 0, 0x08, 0x08, 0, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMedium m;
    FieldShape f{.name = "F", .type = c.type, .width = 6, .length = 6};
    // Types from 0x40 up are literals and need a text.
    if (c.type >= 0x40) f.literal = "ABCDEF";
    f.attributes.assign(c.length, 0);
    const uint16_t first = 0x2000;
    std::memcpy(&f.attributes[12], &first, 2);
    f.attributes[14] = 0x09;
    f.attributes[16] = 80, f.attributes[17] = 90;
    // The row with 24 bytes has no room for a second set, and these writes would go past its end.
    if (c.length > 24) {
      const uint16_t second = 0x8200;
      std::memcpy(&f.attributes[24], &second, 2);
      // Must follow the memcpy, which writes both bytes of the word. Together they make 0x8280:
      // the 7-point size in bit 15, the double pitch in bit 9 and the font number in bit 7.
      f.attributes[24] |= 0x80;
      // From 0xF2 the upper four bits go to attr162 and bit 1 to bit 2 of attr163, giving 0xF0 and
      // 0x04.
      f.attributes[26] = 0xF2;
      f.attributes[27] = 5;
      f.attributes[28] = 60, f.attributes[29] = 70;
    }
    FormBuilder b;
    b.field(f);
    ASSERT_EQ(m.convert(b), 0);
    const PMedTextTail& text = item_at(m.table, kTableSelector0, 0)->text;
    EXPECT_EQ(text.size, 120);
    EXPECT_EQ(text.pitch1, 720);
    EXPECT_EQ(text.size1, 120);
    EXPECT_EQ(text.size2, c.size2);
    // This is 720 in every row, once as 7-point text's 360 doubled and otherwise as the first
    // set's pitch copied. It is size2 that shows which set was read.
    EXPECT_EQ(text.pitch2, c.pitch2);
    // The third pitch keeps to the first set even where a second one is read.
    EXPECT_EQ(text.pitch3, 720);
    // The mask holds bits 14, 9 and 2, the ones the rows give values for.
    EXPECT_EQ(text.word160 & 0x4204, c.word160);
    EXPECT_EQ(text.attr162, c.attr162);
    EXPECT_EQ(text.attr163, c.attr163);
    EXPECT_EQ(text.font_number2, c.font_number2);
    EXPECT_EQ(text.scale2_h, c.scale2_h);
  }
}

// A second set of a size of its own (word 24 bit 12, pitch value at 32, size
// at 34) marks the custom pitch, which the position conversion then takes.
TEST_F(Conversion, SecondSetOfItsOwnSize) {
  FreshMedium m;
  FieldShape f{.name = "F", .type = 0x24, .width = 6, .length = 6};
  f.attributes.assign(36, 0);
  const uint16_t word24 = 0x1000, pitch = 20, size = 95;
  std::memcpy(&f.attributes[24], &word24, 2);
  std::memcpy(&f.attributes[32], &pitch, 2);
  std::memcpy(&f.attributes[34], &size, 2);
  FormBuilder b;
  b.field(f);
  ASSERT_EQ(m.convert(b), 0);
  // A reference into the table, so the checks after convert_positions see the item as it was
  // changed in place.
  const PMedItem& item = *item_at(m.table, kTableSelector0, 0);
  EXPECT_EQ(item.text.size2, 95);
  EXPECT_EQ(item.text.pitch2, 360);  // 7200 / 20
  EXPECT_EQ(item.text.word160 & 4, 4);
  EXPECT_EQ(item.text.proportional, 1);  // the first set gives no size
  ASSERT_EQ(convert_positions(m.table), 0);
  // The first set has no pitch of its own to offer here, and the 360 worked out for the second set
  // becomes the item's pitch.
  EXPECT_EQ(item.head.pitch, 360);
}

TEST_F(Conversion, LiteralOverflowModes) {
  struct Case {
    uint8_t level;
    uint8_t mode, value;
  };
  // Byte 11 = 0x85 and byte 29 = 0x83 in every case.
  const Case cases[] = {{20, 3, 5}, {130, 0, 0}, {140, 1, 3}, {16, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    FreshMedium m;
    PMACSTBL* t = m.table;
    FieldShape f{.name = "L", .type = 0x40, .literal = "AB"};
    // Long enough for byte 29 to exist in every case.
    f.attributes.resize(32, 0);
    f.attributes[11] = 0x85;
    f.attributes[29] = 0x83;
    FormBuilder b;
    b.level(c.level);
    b.field(f);
    ASSERT_EQ(m.convert(b), 0);
    EXPECT_EQ(item_at(t, kTableSelector0, 0)->text.overflow_mode, c.mode);
    EXPECT_EQ(item_at(t, kTableSelector0, 0)->text.overflow_value, c.value);
  }
}

TEST_F(Conversion, FontTableEntries) {
  struct Case {
    uint8_t level;
    uint8_t number;
    bool found;
  };
  // Number 9 is not in the table. Number 2 is, but at level 128 the table is not consulted.
  const Case cases[] = {{130, 2, true}, {130, 9, false}, {128, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    FreshMedium m;
    PMACSTBL* t = m.table;
    FieldShape f{.name = "F"};
    f.attributes[15] = c.number;
    FormBuilder b;
    b.level(c.level);
    // The first word is the length of the entries, 8 bytes, followed by two entries of four bytes
    // that each begin with their number. Number 2 is therefore found at 2 + 4 = 6 bytes into the
    // section.
    uint32_t fonts = b.section(516, {8, 0, 1, 0, 40, 0, 2, 0, 60, 0});
    b.field(f);
    ASSERT_EQ(m.convert(b), 0);
    const PMedItem& item = *item_at(t, kTableSelector0, 0);
    if (c.found) {
      // The item points at the entry inside the definition's image and not at a copy, so the
      // definition has to outlive the medium's use of its fonts.
      EXPECT_EQ(item.text.font1, b.build().data() + fonts + 6);
      EXPECT_EQ(item.text.font2, item.text.font1);
    } else {
      EXPECT_EQ(item.text.font1, nullptr);
    }
  }
}

TEST_F(Conversion, TwipsGeometryItems) {
  FormBuilder b;
  b.twips(14400, 11520, 240);
  b.field({.name = "A", .type = 0x20, .line = 100, .column = 200, .width = 300});
  b.field({.name = "B", .type = 0x2E, .line = 100, .column = 200, .width = 300});
  ASSERT_EQ(convert(b), 0);
  const PMedItem& a = *text(0);
  // A text's line is 100 * 5 = 500 and 4 more. given_position1 keeps the 500, and the item of the
  // other kind gets no addition.
  EXPECT_EQ(a.head.line, 504);
  EXPECT_EQ(a.head.column, 1000);
  EXPECT_EQ(a.head.width, 1500);
  EXPECT_EQ(a.head.given_position1, 500);
  EXPECT_EQ(a.head.given_position2, 1000);
  EXPECT_EQ(item_at(table_, kTableSelector16, 0)->head.line, 500);
  // Positions are in 1/7200 inch already: the conversion leaves items alone.
  ASSERT_EQ(convert_positions(table_), 0);
  EXPECT_EQ(a.head.line, 504);
  EXPECT_EQ(table_->constants->height, 72000);
}

TEST_F(Conversion, PositionsOfLinesAndColumns) {
  FormBuilder b;
  b.lines(10, 80);
  b.field({.name = "A", .type = 0x20, .line = 2, .column = 4, .width = 6});
  b.field({.name = "B", .type = 0x2E, .line = 2, .column = 4});
  ASSERT_EQ(convert(b), 0);
  ASSERT_EQ(convert_positions(table_), 0);
  const PMedItem& a = *text(0);
  // The text is placed on the last unit of its line, one before the next line begins: 3 * 1200 -
  // 1.
  EXPECT_EQ(a.head.line, 3599);  // line 3 spans 2,400 to 3,600
  EXPECT_EQ(a.head.column, 4 * 720);
  EXPECT_EQ(a.head.width, 6 * 720);
  EXPECT_EQ(a.head.pitch, 720);
  EXPECT_EQ(item_at(table_, kTableSelector16, 0)->head.line, 2400);  // kind 8: the top of its line
  const PMedConst& c = *table_->constants;
  // Ten lines of 1,200. The page's own sizes are converted along with the items.
  EXPECT_EQ(c.height, 12000);
  EXPECT_EQ(c.width, 80 * 720);
  EXPECT_EQ(c.line1_height, 1200);
  // This flag records that the positions are converted. It keeps the second call from treating
  // 3,599 as a line in tenths.
  EXPECT_NE(c.definition_flags & kPositionsAbsolute, 0);
  // A second conversion does nothing.
  ASSERT_EQ(convert_positions(table_), 0);
  EXPECT_EQ(a.head.line, 3599);
}

// The definition itself converts without the fault. It is set afterwards, so that the failure
// falls into the position conversion alone.
TEST_F(Conversion, PositionConversionWithoutMemory) {
  FormBuilder b;
  ASSERT_EQ(convert(b), 0);
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "formengine_alloc:medium_positions");
  EXPECT_EQ(convert_positions(table_), -1);
}

TEST_F(Conversion, BlockTable) {
  struct Case {
    const char* name;
    uint8_t head_byte1;
    int32_t second[2];
  };
  const Case cases[] = {{"own lengths", 0, {150, 200}}, {"all like the first", 0x80, {500, 1000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMedium m;
    PMACSTBL* table = m.table;
    FormBuilder b;
    b.level(135).put16(412, 2);
    // A head of 16 bytes, then two entries of eight, which is why the lengths are copied to 16 and
    // 24.
    std::vector<uint8_t> list(16 + 16, 0);
    // Bit 7 of this byte gives all blocks the lengths of the first, so the second reads 500 in
    // place of its own 30 * 5 = 150.
    list[1] = c.head_byte1;
    uint16_t lengths[4] = {100, 200, 30, 40};
    std::memcpy(&list[16], &lengths[0], 4);
    std::memcpy(&list[24], &lengths[2], 4);
    b.section(540, list);
    ASSERT_EQ(m.convert(b), 0);
    EXPECT_EQ(table->constants->block_count, 2);
    EXPECT_EQ(table->constants->blocks[0].lengths[0], 500);
    EXPECT_EQ(table->constants->blocks[1].lengths[0], c.head_byte1 ? 500 : 150);
  }
}

TEST_F(Conversion, AllocationFailures) {
  const char* points[] = {"medium_line_table", "medium_literals", "medium_index", "medium_selector0",
                          "medium_selector16", "medium_initial_data", "medium_blocks", "medium_program_names"};
  // Lets one allocation fail at a time and expects the same result wherever it happens. The tables
  // made before the failing one must be released again.
  for (const char* point : points) {
    SCOPED_TRACE(point);
    std::string setting = std::string("formengine_alloc:") + point;
    FreshMedium m;
    PMACSTBL* table = m.table;
    FormBuilder b;
    // The definition has to need every table named above, or the fault would not be reached and
    // the conversion would succeed. The blocks come from 412 and 540, the program names from 204,
    // and the three fields bring the literal and the two kinds of items.
    b.level(135).put16(24, 40).put16(412, 2).section(540, std::vector<uint8_t>(32, 0));
    b.section(204, {0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 24, 0, 'A', ' ', ' ', ' ', ' ', ' ', 0, 0, 'N', 'A', 'M', 'E',
                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    b.field({.name = "A", .type = 0x20});
    b.field({.name = "L", .type = 0x40, .literal = "X"});
    b.field({.name = "B", .type = 0x2E});
    {
      // The fault ends with this block, so it does not touch the checks or the release of the
      // medium.
      testing_support::ScopedEnv fault("COBPLAT_FAULT", setting.c_str());
      EXPECT_EQ(m.convert(b), -1);
    }
    EXPECT_EQ(m.error.kind, -1);
    EXPECT_EQ(m.error.detail, kNoMediumTable);
    EXPECT_EQ(table->index, nullptr);
    EXPECT_EQ(table->literals, nullptr);
    // The sanitizer build reports any block left behind at exit.
  }
}

}  // namespace
}  // namespace form_model_testing

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

// Builds a name list: a head of 12 bytes with the offset of the entries at 8 and their length at
// 10, then the entries one after another. The length is written as a single byte, so the entries
// and the end mark must stay below 256 bytes together.
std::vector<uint8_t> name_list(const std::vector<std::vector<uint8_t>>& entries, bool end_mark) {
  std::vector<uint8_t> list(12, 0);
  std::vector<uint8_t> body;
  for (const auto& e : entries) body.insert(body.end(), e.begin(), e.end());
  // The mark counts as part of the entries' length.
  if (end_mark) body.insert(body.end(), {0xFF, 0xFF});
  list[8] = 12;
  list[10] = static_cast<uint8_t>(body.size());
  list.insert(list.end(), body.begin(), body.end());
  return list;
}

// Builds one entry of the long form: six characters of item name, two zero bytes, the code, the
// name's length, and the name without a terminator. For "A" and "AMOUNT" that is 6 + 4 + 6 = 16
// bytes.
std::vector<uint8_t> long_entry(const std::string& item, uint8_t code, const std::string& name) {
  std::vector<uint8_t> e(item.begin(), item.end());
  e.resize(6, ' ');
  e.insert(e.end(), {0, 0, code, static_cast<uint8_t>(name.size())});
  e.insert(e.end(), name.begin(), name.end());
  return e;
}

TEST(ProgramNames, ShortAndLongEntries) {
  // Entries of the short form have a fixed size, 8 bytes and a name of 16 characters. Two of them
  // fill a length of 48, so no end mark is needed.
  std::vector<uint8_t> short_entry = {'A', ' ', ' ', ' ', ' ', ' ', 0, 0};
  for (char c : std::string("CUSTOMER-NUMBER1")) short_entry.push_back(static_cast<uint8_t>(c));
  struct Case {
    const char* name;
    uint8_t h158;
    std::vector<uint8_t> list;
    uint16_t count;
    const char* first;
  };
  const Case cases[] = {
      {"24-byte entries", 0, name_list({short_entry, short_entry}, false), 2, "CUSTOMER-NUMBER1"},
      {"named entries up to the end mark", 192,
       name_list({long_entry("A", 0, "AMOUNT"), long_entry("B", 0, "X")}, true), 2, "AMOUNT"},
      {"end mark first", 192, name_list({}, true), 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMedium m;
    PMACSTBL* t = m.table;
    FormBuilder b;
    // The byte at 158 selects the form of the entries: 192 for the long ones with their own
    // lengths, 0 for those of 24 bytes.
    b.level(130).put8(158, c.h158).section(204, c.list);
    b.field({.name = "A", .type = 0x20});
    ASSERT_EQ(m.convert(b), 0);
    EXPECT_EQ(t->program_name_count, c.count);
    if (c.first != nullptr) {
      EXPECT_STREQ(t->program_names[0].program_name, c.first);
      EXPECT_EQ(t->program_names[c.count].item_name[0], 0);  // the spare entry ends the table
      // The item shares the name's storage in the program name table. In the first case both
      // entries are for A, and the item gets the first.
      EXPECT_EQ(item_at(t, kTableSelector0, 0)->head.program_name, t->program_names[0].program_name);
    } else {
      EXPECT_EQ(t->program_names, nullptr);
    }
  }
}

TEST(ProgramNames, EntryPastItsListIsRefused) {
  FreshMedium m;
  std::vector<uint8_t> list = name_list({long_entry("A", 0, "AMOUNT")}, false);
  // The entry is 16 bytes long. A length of 12 covers its first 10 bytes and two of the name's six
  // characters, so reading the name would run past the list.
  list[10] = 12;  // the entries' length ends inside the name
  FormBuilder b;
  b.level(130).put8(158, 192).section(204, list);
  EXPECT_EQ(m.convert(b), -1);
  EXPECT_EQ(m.error.kind, kKindUnusable);
}

TEST(ProgramNames, Ucs2SessionConvertsOneByteNames) {
  uint32_t status = 0;
  ExZqTbl* context = ExZqModOpen(&status);
  ASSERT_NE(context, nullptr);
  FreshMedium m;
  PMACSTBL* t = m.table;
  FormBuilder b;
  b.level(130).put8(158, 192).put8(30, '.');
  b.section(204, name_list({long_entry("A", 1, "AMT"), long_entry("B", 0, "KEEP")}, true));
  ConversionSession s;
  s.code_kind = 16;
  // No converter is set in this session, unlike in the decimal point test, so the conversion goes
  // through the context.
  s.context = context;
  ASSERT_EQ(m.convert(b, s), 0);
  // Two bytes for each character, the low one first, and a terminator of two zero bytes.
  const char expected[] = {'A', 0, 'M', 0, 'T', 0, 0, 0};
  // Compared as memory, because a string comparison would end at the zero byte after the A.
  EXPECT_EQ(std::memcmp(t->program_names[0].program_name, expected, sizeof expected), 0);
  EXPECT_STREQ(t->program_names[1].program_name, "KEEP");  // code byte 0: kept as it is
  EXPECT_EQ(t->program_names[0].code, 1);
  // The decimal point goes the same way.
  EXPECT_EQ(t->constants->decimal_point, '.');
  ExZqModClose(context);
}

}  // namespace
}  // namespace form_model_testing
