// The engine's binary medium reader over the fixtures that
// `binary/make_binary_media.py` writes: each file's result as a table,
// then what the tables of the accepted ones hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/form_model/binary_medium.h"
#include "forms/engine/form_model/binary_medium_records.h"
#include "forms/engine/form_model/medium_scan.h"

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

// Holds one open context and at most one medium. Each load() releases the medium before it, so a
// pointer taken from field() or medium_ is dead after the next load; a test that compares two
// fixtures has to copy the values out first.
class BinaryMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    uint32_t error = 0;
    context_ = ExZqModOpen(&error);
    // A fatal failure in SetUp keeps the test body from running, so the tests use the context
    // without checking it again.
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    // The medium goes before the context it was built with. After a refused load medium_ is null
    // and there is nothing to release.
    if (medium_ != nullptr) release_medium(medium_, true);
    ExZqModClose(context_);
  }
  // Replaces the current medium with the one read from the named fixture: "sample" becomes the
  // path BINARY_MEDIA/sample.bmd. A refusal leaves null in medium_, so neither the next load nor
  // TearDown releases the old medium twice, and error_ tells the reason.
  PMACSTBL* load(const std::string& fixture) {
    if (medium_ != nullptr) release_medium(medium_, true);
    // Cleared first, so that the kind and detail read after a load belong to that load and not to
    // a refusal before it.
    error_ = {};
    medium_ = build_binary_medium(context_, (std::string(BINARY_MEDIA) + "/" + fixture + ".bmd").c_str(), {}, &error_);
    return medium_;
  }
  // Finds an item through the medium's index. Index names are eight bytes filled up with spaces
  // and have no terminator, so "D" is looked up as D and seven spaces. The first match wins, and
  // null means that no entry has the name. It reads medium_ unchecked, so the load must have
  // succeeded.
  const PMedItem* field(const char* name) {
    std::string padded(name);
    padded.resize(8, ' ');
    for (uint16_t i = 0; i < medium_->index_count; ++i)
      if (std::string(medium_->index[i].name, 8) == padded) return indexed_item(medium_, medium_->index[i]);
    return nullptr;
  }
  ExZqTbl* context_ = nullptr;
  PMACSTBL* medium_ = nullptr;
  MediumError error_;
};

// Loads every fixture in turn through the same context, so a refusal in one row must leave the
// context fit for the next row. Accepted rows expect kind 0 and detail 0.
TEST_F(BinaryMedia, FixturesAcceptedAndRefused) {
  struct Case { const char* fixture; int32_t kind, detail; };
  const Case cases[] = {
      {"sample", 0, 0},
      {"exact_end", 0, 0},                        // the last item ends the file
      {"cut_item", -1, kPastTheEnd},              // the file ends inside an item
      {"cut_record_head", -1, kPastTheEnd},
      {"header_item_in_header", 0, 0},
      {"header_item_in_record", -1, kHeaderOnlyItem},
      {"fillers_and_skips", 0, 0},
      {"id_bit_7", -1, kBadParameterId},
      {"long_value", -1, kBadLength},             // 4,093 bytes
      {"stray_byte", -1, kBadItemByte},
      {"zero_item_type", -1, kBadItemByte},
      {"unknown_record", -1, kBadRecord},
      {"unknown_field", -1, kUnknownField},       // attributes of no field
      {"groups", 0, 0},
      {"body_first", 0, 0},                        // no header items: the body starts the file
      {"field_in_group", -1, kBadRecord},         // a group holds placements, not fields
      {"control_level_16", 0, 0},
      {"control_level_17", -1, kBadControlLevel}, // fails the whole medium
      {"level_4", 0, 0},
      {"level_5", kKindBinaryLevel, 0},
      {"bodies_six_letter_field", -1, kNoBodyNumber},  // no room for the body number
      {"bodies_six_letter_group", -1, kNoBodyNumber},
      {"bodies_two_body_groups", -1, kBadRecord},
      {"missing", -6, 0},
  };
  for (const Case& c : cases) {
    PMACSTBL* t = load(c.fixture);
    // A medium must come back exactly when the kind is 0. These are EXPECT checks, so one wrong
    // fixture does not hide the rows after it, and the fixture's name marks the row that failed.
    EXPECT_EQ(t != nullptr, c.kind == 0) << c.fixture;
    EXPECT_EQ(error_.kind, c.kind) << c.fixture;
    EXPECT_EQ(error_.detail, c.detail) << c.fixture;
  }
}

TEST_F(BinaryMedia, SampleFormTables) {
  ASSERT_NE(load("sample"), nullptr);
  const PMedConst* c = medium_->constants;
  EXPECT_STREQ(c->medium_name, "SAMPLEB");
  EXPECT_EQ(c->lines, 66);
  EXPECT_EQ(c->columns, 136);
  EXPECT_EQ(c->source, 2);
  EXPECT_EQ(medium_->source, kSourceBinary);
  EXPECT_EQ(c->decimal_point, '.');
  // D's four bytes start at offset 0, which puts H at 4; the whole record is 8 bytes.
  EXPECT_EQ(c->record_length, 8u);
  EXPECT_EQ(medium_->index_count, 3);
  // Both palette entries of the record.
  EXPECT_EQ(c->palette[1].red, 255);
  EXPECT_EQ(c->palette[2].blue, 255);
  const PMedItem* d = field("D");
  const PMedItem* h = field("H");
  const PMedItem* title = field("T1");
  // The three lookups can each give null, and everything below reads through them, so the test
  // stops here if one is missing.
  ASSERT_TRUE(d != nullptr && h != nullptr && title != nullptr);
  EXPECT_EQ(d->head.length, 4);
  EXPECT_EQ(d->head.data_offset, 0u);
  EXPECT_EQ(h->head.data_offset, 4u);
  EXPECT_EQ(d->head.sequence, 1);
  EXPECT_EQ(h->head.sequence, 2);
  EXPECT_EQ(d->text.size, 105);
  EXPECT_STREQ(title->text.literal_text, "TITLE");
  EXPECT_EQ(title->head.length, 5);
  // Line 1 and line 3 of lines of 1,200; columns of 720.
  EXPECT_EQ(h->head.column - d->head.column, 28 * 720);
  // Positions are compared as differences in units of 1/7200 inch: two lines of 1,200 make 2,400,
  // and the 28 columns above make 28 * 720 = 20,160.
  EXPECT_EQ(title->head.line - d->head.line, 2 * 1200);
  // Ordered by position: the two fields of line 1, then the literal.
  EXPECT_EQ(std::string(medium_->index[2].name, 2), "T1");
}

// Goes through several small fixtures, one rule of the reader each. Every ASSERT_NE on load()
// replaces the medium, so the checks between two loads concern the fixture just above them.
TEST_F(BinaryMedia, ValuesAndCounts) {
  // A type-5 value of one word gives the item type alone: no length.
  ASSERT_NE(load("short_type5"), nullptr);
  EXPECT_EQ(field("D")->head.length, 0);
  // D has length 0 and takes no bytes of the record, so the field after it starts at the same
  // offset 0.
  EXPECT_EQ(field("E")->head.data_offset, 0u);
  // A field without an item record still takes its bytes of the record.
  ASSERT_NE(load("gap_field"), nullptr);
  EXPECT_EQ(medium_->index_count, 2);
  // Two items are indexed, yet B stands at 8 in a record of 10: the offsets run on over the bytes
  // of the field that has no item.
  EXPECT_EQ(field("B")->head.data_offset, 8u);
  EXPECT_EQ(medium_->constants->record_length, 10u);
  // A line range from line 0 starts at line 1; past the last line it ends
  // at the last.
  ASSERT_NE(load("line_range"), nullptr);
  // Ten lines in three ranges: four of 900, three of 1,200 and three of 600. A range that was off
  // by one at either end would move one of the borders.
  const int32_t expected[10] = {900, 900, 900, 900, 1200, 1200, 1200, 600, 600, 600};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(medium_->line_table[i], expected[i]) << i;
  ASSERT_NE(load("body_first"), nullptr);
  ASSERT_NE(field("D"), nullptr) << "the second pass starts at the file's first byte";
  EXPECT_EQ(medium_->index[0].flags & 1, 1);
  ASSERT_NE(load("control_level_16"), nullptr);
  // The control heading is compared as eight bytes with its padding, so the length is given and no
  // terminator is relied on.
  EXPECT_EQ(std::string(field("D")->head.control_heading, 8), "CH16    ");
}

TEST_F(BinaryMedia, InitialValuesFillTheirFieldsBytes) {
  // A literal of no bytes leaves its field's blank fill; spaces and zeros
  // fill their fields.
  ASSERT_NE(load("initial_values"), nullptr);
  struct Row {
    const char* name;
    const char* bytes;
  };
  // D's four bytes are copied into a string here. The last check takes the first byte as the fill
  // and asks that the other three equal it, so the test does not depend on which character fills a
  // blank field.
  const std::string blank(reinterpret_cast<const char*>(field("D")->head.initial_value), 4);
  for (const Row& row : {Row{"E", "   "}, Row{"F", "00"}}) {
    const PMedItem* item = field(row.name);
    ASSERT_NE(item, nullptr) << row.name;
    ASSERT_NE(item->head.initial_value, nullptr) << row.name;
    // The initial value is compared for the length of the expected text, three bytes for E and two
    // for F; nothing is said about what follows them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item->head.initial_value), std::strlen(row.bytes)), row.bytes)
        << row.name;
  }
  EXPECT_EQ(blank.find_first_not_of(blank[0]), std::string::npos);
}

// Two fixtures side by side: in placed_twice the field gives one index entry, in repeated_field it
// gives two that share their data.
TEST_F(BinaryMedia, SecondAttributesCopyOnlyInRepeatingForms) {
  ASSERT_NE(load("placed_twice"), nullptr);
  EXPECT_EQ(medium_->index_count, 1);
  // Copied as a number, because the next load releases the medium this item belongs to.
  const int32_t first_line = field("D")->head.line;
  ASSERT_NE(load("repeated_field"), nullptr);
  ASSERT_EQ(medium_->index_count, 2);
  // Taken by index position, since field() gives just the first entry of a name and could not
  // reach a second one of the same name.
  const PMedItem* a = indexed_item(medium_, medium_->index[0]);
  const PMedItem* b = indexed_item(medium_, medium_->index[1]);
  EXPECT_EQ(a->head.line, first_line);
  EXPECT_EQ(b->head.line - a->head.line, 4 * 1200);
  // The copy is printed 4,800 units lower but reads the same bytes of the record.
  EXPECT_EQ(a->head.data_offset, b->head.data_offset);
}

TEST_F(BinaryMedia, FieldAndPageAttributes) {
  ASSERT_NE(load("attributes"), nullptr) << error_.kind << " " << error_.detail;
  const PMedConst* c = medium_->constants;
  EXPECT_STREQ(static_cast<const char*>(c->face1), "Gothic");
  EXPECT_EQ(c->bodies, 6);
  ASSERT_EQ(c->list->entries[0].list_count, 2);
  // The stored bytes 00 00 00 03 read as 0x03000000 on a little-endian host. Whoever uses the
  // values has to swap them.
  EXPECT_EQ(c->list->entries[1].values[0], static_cast<int32_t>(0x03000000)) << "as stored, not swapped";
  const PMedTextTail& text = field("D")->text;
  EXPECT_STREQ(static_cast<const char*>(text.font1), "Mincho");
  // The tail then holds the pointer value -1 and not null, so a null test alone does not tell
  // whether there is a name to read.
  EXPECT_EQ(text.font2, reinterpret_cast<const void*>(-1)) << "a face name that does not end is not taken";
  // The mask picks bits 14, 10, 2, 1 and 0, of which bit 14 alone may be set. The next check does
  // the same for bits 10, 9, 8, 5 and 4 of the other word, with bit 10 set. Bits outside the masks
  // are left open.
  EXPECT_EQ(text.attr_word118 & 0x4407, 0x4000);
  EXPECT_EQ(text.attr_word120 & 0x730, 0x400);
  // The second attribute word repeats the first.
  EXPECT_EQ(text.word160, text.attr_word120);
  EXPECT_EQ(text.attr137 & 0x0F, 9);
  EXPECT_EQ(text.attr124 & 0x40, 0x40);
  EXPECT_EQ(text.colour, kColourGiven | 0x03);
  EXPECT_EQ(field("D")->head.width, 6 * 720) << "6 columns";
}

TEST_F(BinaryMedia, TailOfABodiesFormBelowTheBodies) {
  ASSERT_NE(load("bodies_tail"), nullptr) << error_.kind << " " << error_.detail;
  const PMedConst* c = medium_->constants;
  EXPECT_EQ(c->form_kind, 16);
  const PMedGroup* tail = nullptr;
  // Searched by the first four characters of the name, so the test does not depend on the tail's
  // place among the groups.
  for (uint16_t i = 0; i < medium_->group_count; ++i)
    if (std::string(medium_->groups[i].name, 4) == "TAIL") tail = &medium_->groups[i];
  ASSERT_NE(tail, nullptr);
  // Lines 3 to 17 hold the bodies; the tail takes 18 to 40, whatever the
  // group record's own placement says (converted: the top of line 18).
  EXPECT_EQ(tail->start, 17 * 1200);
  EXPECT_EQ(tail->height, 23 * 1200);
  EXPECT_EQ(tail->kind, 6);
  EXPECT_EQ(c->tail_top, 18);
  EXPECT_EQ(c->tail_lines, 23);
}

TEST_F(BinaryMedia, BodyGroupSplitIntoItsBodies) {
  ASSERT_NE(load("bodies"), nullptr) << error_.kind << " " << error_.detail;
  const PMedConst* c = medium_->constants;
  // AMT starts at 3 and NOTE at 7 in a record of 11. The record holds one set of these bytes,
  // whatever the number of bodies.
  EXPECT_EQ(c->record_length, 11u);
  EXPECT_EQ(c->body_record_length, 4u) << "the repeated field's bytes";
  // H, three of AMT, NOTE and BOX each, and the literal once.
  EXPECT_EQ(medium_->index_count, 11);
  const PMedItem* amt[3] = {field("AMT001"), field("AMT002"), field("AMT003")};
  const PMedItem* note[3] = {field("NOTE001"), field("NOTE002"), field("NOTE003")};
  const PMedItem* box[3] = {field("BOX001"), field("BOX002"), field("BOX003")};
  for (int b = 0; b < 3; ++b) {
    ASSERT_TRUE(amt[b] != nullptr && note[b] != nullptr && box[b] != nullptr) << "body " << b + 1;
    // Each body 5 lines of 1,200 below the one before, at the same offsets.
    EXPECT_EQ(amt[b]->head.line - amt[0]->head.line, b * 5 * 1200) << b;
    EXPECT_EQ(note[b]->head.line - note[0]->head.line, b * 5 * 1200) << b;
    // A drawing item is placed by geometry[0] in its tail, where the text items above use
    // head.line; the step from body to body is the same 6,000 units.
    EXPECT_EQ(box[b]->drawing.geometry[0] - box[0]->drawing.geometry[0], b * 5 * 1200) << b;
    EXPECT_EQ(amt[b]->head.data_offset, 3u) << b;
    EXPECT_EQ(note[b]->head.data_offset, 7u) << b;
  }
  // The copies take the numbered names, and no entry keeps the name without a number.
  EXPECT_EQ(field("AMT"), nullptr);
  EXPECT_EQ(field("L1002"), nullptr) << "literals are not copied";
  for (uint16_t i = 0; i < medium_->index_count; ++i) {
    const std::string name(medium_->index[i].name, 8);
    // Bit 1 of the index flags marks an entry made for a body. The nine numbered items carry it; H
    // and the literal, which appear once, do not. The names are compared with their padding to
    // eight.
    EXPECT_EQ((medium_->index[i].flags & 2) != 0, name != "H       " && name != "L1      ") << name;
  }
  // HEAD, the three bodies, then the tail in the slot after the last body.
  ASSERT_EQ(medium_->group_count, 5);
  struct Body { const char* name; int32_t first_line; std::vector<std::string> fields; };
  const Body bodies[] = {{"BOD001  ", 3, {"AMT001  ", "L1      ", "NOTE001 ", "BOX001  "}},
                         {"BOD002  ", 8, {"AMT002  ", "NOTE002 ", "BOX002  "}},
                         {"BOD003  ", 13, {"AMT003  ", "NOTE003 ", "BOX003  "}}};
  for (int b = 0; b < 3; ++b) {
    // Slot 0 is HEAD, so body b, counted from 0, stands in slot 1 + b.
    const PMedGroup& g = medium_->groups[1 + b];
    EXPECT_EQ(std::string(g.name, 8), bodies[b].name);
    EXPECT_EQ(g.kind, 4);
    EXPECT_EQ(g.start, (bodies[b].first_line - 1) * 1200) << g.name;
    EXPECT_EQ(g.height, 5 * 1200) << g.name;
    EXPECT_EQ(g.figure_count, 1) << g.name;
    std::vector<std::string> names;
    for (uint16_t i = 0; i < g.index_count; ++i) names.emplace_back(g.index[i].name, 8);
    EXPECT_EQ(names, bodies[b].fields) << g.name;
  }
  EXPECT_NE(medium_->groups[1].index, medium_->groups[2].index) << "every body has tables of its own";
  EXPECT_EQ(std::string(medium_->groups[4].name, 4), "TAIL");
  EXPECT_EQ(medium_->groups[4].kind, 6);
}

TEST_F(BinaryMedia, ListAreaOfPairsOrSingleValues) {
  // Ten of eleven pairs, from the area's first entry; the entry after the
  // tenth has no mark.
  ASSERT_NE(load("list_pairs"), nullptr) << error_.kind << " " << error_.detail;
  const PMedList* list = medium_->constants->list;
  // The count and the flags of the whole list stand in its first entry.
  EXPECT_EQ(list->entries[0].list_count, 10);
  EXPECT_EQ(list->entries[0].list_flags & 1, 0);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(list->entries[i].present, 1) << i;
    // Pairs stay in the file's byte order, so each value is swapped before it is compared: the
    // first pair is 1 and 101, the tenth 10 and 110.
    EXPECT_EQ(__builtin_bswap32(static_cast<uint32_t>(list->entries[i].values[0])), uint32_t(i + 1)) << i;
    EXPECT_EQ(__builtin_bswap32(static_cast<uint32_t>(list->entries[i].values[1])), uint32_t(101 + i)) << i;
    EXPECT_EQ(list->entries[i].address, nullptr) << "the single value is not taken beside pairs";
  }
  // Ten entries of 48 bytes make 480, so this reads byte 12 of what follows the tenth entry.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(list)[480 + 12], 0);
  // Single values: their lengths and bytes in the image.
  ASSERT_NE(load("list_singles"), nullptr) << error_.kind << " " << error_.detail;
  // The list has to be fetched again, as the load above released the medium that held the earlier
  // one.
  list = medium_->constants->list;
  ASSERT_EQ(list->entries[0].list_count, 2);
  EXPECT_EQ(list->entries[0].list_flags & 1, 1);
  const char* values[2] = {"first", "2nd"};
  for (int i = 0; i < 2; ++i) {
    const PMedListEntry& e = list->entries[i];
    // For single values this is the length as an ordinary number, not in stored byte order as with
    // pairs.
    ASSERT_EQ(e.values[0], static_cast<int32_t>(std::strlen(values[i]))) << i;
    ASSERT_NE(e.address, nullptr);
    EXPECT_GE(e.address, static_cast<const uint8_t*>(medium_->image));
    // The address points into the medium's image and the value has no terminator to rely on, so
    // the length from the entry bounds the read.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.address), e.values[0]), values[i]);
  }
  EXPECT_EQ(list->entries[2].present, 0);
}

TEST_F(BinaryMedia, GroupCodesWithoutARowAndWithData) {
  ASSERT_NE(load("group_codes"), nullptr) << error_.kind << " " << error_.detail;
  ASSERT_EQ(medium_->group_count, 3);
  const PMedGroup& heading = medium_->groups[0];
  const PMedGroup& with_data = medium_->groups[1];
  const PMedGroup& odd = medium_->groups[2];
  EXPECT_EQ(heading.kind, 3) << "108 is a control heading";
  EXPECT_EQ(heading.placement & 1, 1) << "placed relative";
  EXPECT_EQ(heading.height, 2 * 1200);
  EXPECT_EQ(heading.kind_extra, nullptr) << "nothing after the name";
  ASSERT_NE(with_data.kind_extra, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(with_data.kind_extra), 2), "XY");
  // The count covers both control headings, the one with data after its name and the one without.
  EXPECT_EQ(medium_->constants->group_counts[2], 2) << "constants 276";
  // Code 50: a fixed detail from line 1 over the whole form.
  EXPECT_EQ(odd.kind, 4);
  EXPECT_EQ(odd.placement & 1, 0);
  EXPECT_EQ(odd.start, 0) << "the top of line 1";
  // The height is 20 * 1200 = 24,000; the record's own 4 lines would have given 4,800.
  EXPECT_EQ(odd.height, 20 * 1200) << "the form's lines, not the record's 4";
  EXPECT_EQ(medium_->constants->detail_groups, 1);
}

TEST_F(BinaryMedia, FieldLeftOutOfABodiesForm) {
  ASSERT_NE(load("bodies_left_out"), nullptr) << error_.kind << " " << error_.detail;
  EXPECT_EQ(field("OUT"), nullptr);
  EXPECT_EQ(medium_->index_count, 4) << "H and AMT001 to AMT003";
  EXPECT_EQ(medium_->constants->record_length, 12u) << "its bytes stay in the record";
  EXPECT_EQ(medium_->constants->body_record_length, 4u);
  ASSERT_NE(field("AMT001"), nullptr);
  // AMT's four bytes at 8 end the record at 12, so the bytes of the field that was left out are
  // counted before it.
  EXPECT_EQ(field("AMT001")->head.data_offset, 8u);
  // The groups have index tables of their own, so the field must be missing there as well as in
  // the medium's index.
  for (uint16_t g = 0; g < medium_->group_count; ++g)
    for (uint16_t i = 0; i < medium_->groups[g].index_count; ++i)
      EXPECT_NE(std::string(medium_->groups[g].index[i].name, 3), "OUT") << medium_->groups[g].name;
}

TEST(BodyNames, NumberedAtTheFirstSpaceOrZeroAndCountedWithCarry) {
  // name has nine places, so an eight-character literal fits with its terminator; the test copies
  // the eight characters alone.
  struct Case { const char name[9]; int place; const char* after_count; };
  const Case cases[] = {
      {"AMT     ", 3, "AMT002  "},
      {"B\0\0\0\0\0\0\0", 1, "B002"},  // a zero byte ends the name too
      {"ABCDE   ", 5, "ABCDE002"},
      {"ABCDEF  ", -1, nullptr},  // no room in the first 6 characters
  };
  for (const Case& c : cases) {
    char name[8];
    std::memcpy(name, c.name, 8);
    // The place is the number of characters before the first space or zero byte. The three digits
    // go there, so 5 is the last place that fits into eight characters (5 + 3 = 8), and a name of
    // six gives -1.
    ASSERT_EQ(body_number_place(name), c.place) << c.name;
    if (c.place < 0) continue;
    first_body_name(name, c.place);
    next_body_name(name, c.place);
    // Compared for the length of the expected text, so the zero bytes behind "B002" do not matter.
    EXPECT_EQ(std::string(name, std::strlen(c.after_count)), c.after_count) << c.name;
  }
  char name[8] = {'B', '0', '0', '9', ' ', ' ', ' ', ' '};
  next_body_name(name, 1);
  EXPECT_EQ(std::string(name, 4), "B010");
  // Replaces the three digits and leaves the B, to set up a carry through two places: 099 becomes
  // 100.
  std::memcpy(name + 1, "099", 3);
  next_body_name(name, 1);
  EXPECT_EQ(std::string(name, 4), "B100");
}

TEST_F(BinaryMedia, DrawingItemTails) {
  ASSERT_NE(load("drawing_items"), nullptr) << error_.kind << " " << error_.detail;
  // A null text means that the item has no such value; image_number is then -1 in the rows without
  // a fixed image.
  struct Case { const char* name; uint8_t class_code; const char* texts[3]; int32_t image_number; };
  const Case cases[] = {
      {"PIC", 3, {"a.bmp", "dir", "x"}, 7},
      {"BAR", 2, {nullptr, nullptr, nullptr}, -1},  // no fixed image
      {"BOX", 1, {nullptr, nullptr, nullptr}, -1},
  };
  for (const Case& c : cases) {
    const PMedItem* item = field(c.name);
    ASSERT_NE(item, nullptr) << c.name;
    const PMedDrawingTail& d = item->drawing;
    EXPECT_EQ(item->head.kind, kItemDrawing) << c.name;
    EXPECT_EQ(d.class_code, c.class_code) << c.name;
    EXPECT_EQ(d.attribute, 0xC1) << c.name;
    EXPECT_EQ(d.colour[0] & d.colour[1] & d.colour[2], 255) << c.name;
    EXPECT_EQ(d.geometry[0], 1200) << c.name << ": the template's line 1, converted";
    EXPECT_EQ(d.values[3], c.image_number) << c.name;
    for (int i = 0; i < 3; ++i) {
      if (c.texts[i] == nullptr) {
        // Offset 0 stands for no value, which is why a text that is present must lie above 0.
        EXPECT_EQ(d.values[i], 0) << c.name << " " << i;
        continue;
      }
      // Where the value stands in the image, which stays with the medium.
      ASSERT_GT(d.values[i], 0) << c.name << " " << i;
      ASSERT_LT(static_cast<uint32_t>(d.values[i]), medium_->image_size);
      // values[] holds offsets from the start of the image, not pointers, so the image's address
      // is added before the text is read.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(medium_->image) + d.values[i], std::strlen(c.texts[i])),
                c.texts[i]);
    }
  }
}

TEST_F(BinaryMedia, HeadAndBodyGroupsOfAReportLayout) {
  ASSERT_NE(load("head_and_bodies"), nullptr) << error_.kind << " " << error_.detail;
  const PMedConst* c = medium_->constants;
  EXPECT_EQ(c->form_kind, 64);
  EXPECT_EQ(c->body_top, 6);
  EXPECT_EQ(c->head_lines, 5);
  EXPECT_EQ(c->bodies, 12) << "the body group's count";
  // The details are counted by bodies, 12, although the group table has two entries: the body
  // group stays one group here and is not split into numbered ones.
  EXPECT_EQ(c->detail_groups, 12);
  EXPECT_EQ(c->body_height, 2);
  ASSERT_EQ(medium_->group_count, 2);
  EXPECT_EQ(medium_->groups[0].kind, 2);
  EXPECT_EQ(medium_->groups[1].kind, 4);
  EXPECT_EQ(medium_->groups[1].placement & 1, 0) << "the body group is fixed";
}

TEST_F(BinaryMedia, GroupsWithTheirFieldsFiguresAndProgramItems) {
  ASSERT_NE(load("groups"), nullptr) << error_.kind << " " << error_.detail;
  ASSERT_EQ(medium_->group_count, 2);
  const PMedGroup& detail = medium_->groups[0];
  const PMedGroup& head = medium_->groups[1];
  EXPECT_EQ(std::string(detail.name, 8), "DET     ");
  EXPECT_EQ(detail.kind, 4);
  EXPECT_EQ(detail.placement & 1, 1) << "a detail is placed relative";
  EXPECT_EQ(detail.binary_flags & 2, 2) << "its height given";
  EXPECT_EQ(detail.height, 1200) << "one line, converted";
  ASSERT_EQ(detail.index_count, 1);
  EXPECT_EQ(std::string(detail.index[0].name, 1), "D");
  ASSERT_EQ(detail.figure_count, 1);
  EXPECT_EQ(detail.figures[0].head.kind, kFigureLine);
  EXPECT_EQ(detail.figures[0].drawing.line_style, 3);
  ASSERT_EQ(detail.program_item_count, 1);
  EXPECT_EQ(std::string(static_cast<const char*>(detail.program_items), 8), "PROG    ");
  EXPECT_EQ(std::string(head.name, 8), "HEAD    ");
  EXPECT_EQ(head.kind, 2);
  EXPECT_EQ(head.placement & 1, 0) << "a page heading is fixed";
  EXPECT_EQ(head.figure_count, 0);
  EXPECT_EQ(medium_->constants->detail_groups, 1);
  EXPECT_EQ(medium_->constants->group_counts[1], 1) << "one page heading";
  // The figure after the groups is a free one: a shape (code 3) with the
  // palette colour 3.
  ASSERT_EQ(medium_->figure_count, 1);
  EXPECT_EQ(medium_->figures[0].head.kind, kFigureShape);
  EXPECT_EQ(medium_->figures[0].drawing.shape_code, 3);
  EXPECT_EQ(medium_->figures[0].drawing.line_colour, kColourGiven | kColourPalette | 3);
}

}  // namespace
}  // namespace form_model_testing
