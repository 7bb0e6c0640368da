// Forms written by formdefs' write entry and read back by its read entry,
// then turned into media: the references of both addressings (2-byte units
// and byte offsets) lead to the item records and group records the file
// holds, in both geometries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/engine/formdefs/memory/global_blocks.h"
#include "forms/engine/form_model/medium_build.h"
#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/form_model/tests/form_file_builder.h"
#include "testing/temp_dir.h"

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

// The medium of a form file, read by formdefs as the engine's read does.
struct FileMedium {
  formdefs::testing::ReadBlocks read{4};
  PMACSTBL* medium = nullptr;
  MediumError error;
  int32_t read_result = 0;  // formdefs' read of the file

  explicit FileMedium(const std::string& path) {
    read.file(path);
    if ((read_result = read.read()) < 0) return;
    medium = build_user_medium(definition_of(read.tables), {}, &error);
  }
  ~FileMedium() {
    if (medium != nullptr) release_medium(medium, true);
  }
  const PMedItem* item(const char* name) const {
    for (uint32_t i = 0; i < medium->index_count; ++i)
      if (std::memcmp(medium->index[i].name, name, std::strlen(name)) == 0)
        return indexed_item(medium, medium->index[i]);
    return nullptr;
  }
};

TEST(FormFile, ItemsAndGroupRecordsInBothAddressings) {
  for (bool units : {true, false}) {
    SCOPED_TRACE(units ? "2-byte units" : "byte offsets");
    const size_t live = formdefs::live_global_blocks();
    {
      testing_support::TempDir dir;
      const std::string path = dir.file("FORM.PMD");
      ASSERT_GE(sample_form(units).write(path), 0);
      FileMedium m(path);
      ASSERT_NE(m.medium, nullptr) << m.error.kind << " " << m.error.detail;
      ASSERT_EQ(m.medium->index_count, 2u);  // no entry for the item of type 0
      EXPECT_EQ(m.item("GONE"), nullptr);
      const PMedItem* amount = m.item("AMOUNT");
      const PMedItem* date = m.item("DATE");
      ASSERT_NE(amount, nullptr);
      ASSERT_NE(date, nullptr);
      EXPECT_EQ(amount->head.kind, kItemText);
      EXPECT_EQ(amount->text.sub_kind, 2);
      EXPECT_EQ(date->text.sub_kind, 3);
      // Before the conversion at 30 and 50 (kept as given); lines of 1,200:
      // line 3 runs from 2,400, its item at the line's bottom less one.
      EXPECT_EQ(amount->head.given_position1, 50);
      EXPECT_EQ(amount->head.given_position2, 30);
      EXPECT_EQ(amount->head.line, 3599);
      EXPECT_EQ(amount->head.column, 4 * 720);
      EXPECT_EQ(amount->head.width, 8 * 720);
      EXPECT_EQ(amount->head.length, 8);
      EXPECT_EQ(date->head.data_offset, 8u);
      ASSERT_EQ(m.medium->group_count, 2);
      const PMedGroup& de = m.medium->groups[0];
      EXPECT_EQ(std::string(de.name, 8), "DE      ");
      EXPECT_EQ(de.start, 3 * 1200);
      EXPECT_EQ(de.height, 4 * 1200);
      ASSERT_EQ(de.index_count, 2);
      EXPECT_EQ(indexed_item(m.medium, de.index[0]), amount);
      EXPECT_EQ(indexed_item(m.medium, de.index[1]), date);
      const PMedGroup& rf = m.medium->groups[1];
      EXPECT_EQ(rf.placement & 1, 1);  // relative, spacing 2
      EXPECT_EQ(rf.start, 2);
      ASSERT_EQ(rf.index_count, 1);
      EXPECT_EQ(indexed_item(m.medium, rf.index[0]), date);
    }
    EXPECT_EQ(formdefs::live_global_blocks(), live);
  }
}

// Drawing items: the drawing item list's records (header 192) give their
// class and positions, and a group record lists them beside a field.
TEST(FormFile, DrawingItemsInBothAddressings) {
  for (bool units : {true, false}) {
    SCOPED_TRACE(units ? "2-byte units" : "byte offsets");
    testing_support::TempDir dir;
    const std::string path = dir.file("DRAW.PMD");
    FormFileBuilder form(0x8C, units);
    form.field({.name = "A", .type = 0x22, .line = 1, .column = 4, .width = 10, .length = 10});
    form.drawing({.name = "BOX", .type = 4, .line = 2, .column = 3, .height = 2, .width = 10});
    form.drawing({.name = "RULE", .type = 8, .line = 7, .height = 1, .width = 1});
    // A picture named by the record (data kind 1), "LOGO.BMP" until the
    // record names one (a mixed value: its 2-byte length first).
    form.drawing({.name = "LOGO", .type = 4, .line = 9, .height = 2, .width = 8, .flags = 1, .record_offset = 10,
                  .length = 10, .initial = "LOGO.BMP"});
    form.group({.name = "DE", .record = true, .start = 0, .height = 9, .fields = {0}, .drawings = {1}});
    ASSERT_GE(form.write(path), 0);
    FileMedium m(path);
    ASSERT_NE(m.medium, nullptr) << m.read_result << " " << m.error.kind << " " << m.error.detail;
    ASSERT_EQ(m.medium->drawing_count, 3);
    ASSERT_EQ(m.medium->index_count, 4);
    const PMedIndex& box = m.medium->index[1];
    EXPECT_EQ(std::string(box.name, 8), "BOX     ");
    EXPECT_EQ(box.item_class, kIndexDrawing);
    const PMedItem* item = indexed_item(m.medium, box);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->drawing.class_code, 112);  // the class code of type 4
    EXPECT_EQ(item->head.line, 2 * 1200);  // the top of line 3 for a drawing item
    EXPECT_EQ(item->head.column, 3 * 720);
    EXPECT_EQ(indexed_item(m.medium, m.medium->index[2])->drawing.class_code, 96);  // type 8
    EXPECT_EQ(item->head.initial_value, nullptr);
    const PMedItem* logo = indexed_item(m.medium, m.medium->index[3]);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->head.length, 10);
    EXPECT_EQ(logo->head.data_offset, 10u);
    EXPECT_EQ(logo->drawing.geometry[3], 8 * 720);
    ASSERT_NE(logo->head.initial_value, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(logo->head.initial_value) + 2, 8), "LOGO.BMP");
    const PMedGroup& de = m.medium->groups[0];
    ASSERT_EQ(de.index_count, 2);
    EXPECT_EQ(std::string(de.index[0].name, 8), "A       ");
    EXPECT_EQ(std::string(de.index[1].name, 8), "RULE    ");
  }
}

// Figures and a bar code field of a form file: the figure list's records
// (led by their length byte) become the free figures and, through the
// figure-group list, the figures of a group; a type-14 item with its
// structured text becomes a selector-16 item of the field's data length
// (longer than the text).
TEST(FormFile, FiguresAndABarCodeFieldInBothAddressings) {
  for (bool units : {true, false}) {
    SCOPED_TRACE(units ? "2-byte units" : "byte offsets");
    const size_t live = formdefs::live_global_blocks();
    {
      testing_support::TempDir dir;
      const std::string path = dir.file("FIGURES.PMD");
      FormFileBuilder form(0x8C, units);
      // Structured text: type 5, flags 0x21, height 3, width 20, rotation 1,
      // then its bytes 10 and 11.
      form.field({.name = "CODE", .type = 0x2E, .line = 4, .column = 2, .width = 20, .length = 20,
                  .text = {5, 0x21, 0, 3, 0, 20, 0, 1, 0, 0, 'A', 'B'}});
      form.group({.name = "DE", .record = true, .start = 1, .height = 10, .fields = {0}, .first_figure = 1,
                  .figure_count = 2});
      form.figure({.length = 12, .type = 0x01, .coordinates = {2, 10, 2, 100}});  // a thin line, style 1
      form.figure({.length = 16, .flags = 0x04, .type = 0x10, .colour = 0x83, .coordinates = {1, 1, 5, 50},
                   .width = 3, .fill = 0xF0});                                      // the group's box
      form.figure({.length = 16, .flags = 0x04, .type = 0x33, .coordinates = {6, 1, 6, 50}, .width = 2});
      form.figure({.length = 30, .type = 0x42, .coordinates = {1, 2, 3, 4}, .width = 1, .fill = 0xE6,
                   .shape = 4, .shape_flags = 0x0F, .corners = {10, 20, 30, 40}});   // a free shape
      form.figure({.length = 10, .type = 0x01});                                    // three values only
      ASSERT_GE(form.write(path), 0);
      FileMedium m(path);
      ASSERT_NE(m.medium, nullptr) << m.read_result << " " << m.error.kind << " " << m.error.detail;
      PMACSTBL* t = m.medium;
      ASSERT_EQ(t->figure_count, 2);
      const PMedFigure& line = t->figures[0];
      EXPECT_EQ(line.head.kind, kFigureLine);
      EXPECT_EQ(line.drawing.line_style, 1);
      EXPECT_EQ(line.drawing.line_width, 0x80000000u | 30);
      EXPECT_EQ(line.drawing.coordinates[0], 3 * 1200 - 1);  // line 2 (x 10) moved to its line's bottom
      EXPECT_EQ(line.drawing.coordinates[1], 10 * 720);
      EXPECT_EQ(line.drawing.coordinates[3], 100 * 720);
      const PMedFigureTail& shape = t->figures[1].drawing;
      EXPECT_EQ(t->figures[1].head.kind, kFigureShape);
      EXPECT_EQ(shape.shape_code, 4);
      EXPECT_EQ(shape.shape_flags, 0x0F);
      EXPECT_EQ(shape.line_style, 2);
      EXPECT_EQ(shape.line_width, 0x80000000u | 5);
      EXPECT_EQ(shape.corners[0], 100);
      EXPECT_EQ(shape.corners[3], 400);
      const PMedGroup& de = t->groups[0];
      ASSERT_EQ(de.figure_count, 2);
      const PMedFigureTail& box = de.figures[0].drawing;
      EXPECT_EQ(de.figures[0].head.kind, kFigureShape);
      EXPECT_EQ(box.fill_pattern, 0xF0);
      EXPECT_EQ(box.line_width, 0x80000000u | 15);
      EXPECT_EQ(box.line_colour, kColourGiven | kColourPalette | 3);
      EXPECT_EQ(box.fill_colour, box.line_colour);
      const PMedFigure& second = de.figures[1];
      EXPECT_EQ(second.head.kind, kFigureLine);  // a line of the second form, style 3
      EXPECT_EQ(second.drawing.line_style, 3);
      EXPECT_EQ(second.drawing.line_width, 0x80000000u | 10);
      EXPECT_EQ(t->constants->counts[6], 2);  // free figures
      EXPECT_EQ(t->constants->counts[7], 2);  // figures in groups
      const PMedItem* code = m.item("CODE");
      ASSERT_NE(code, nullptr);
      EXPECT_EQ(code->head.kind, kItemSelector16);
      EXPECT_EQ(code->head.length, 20);
      const PMedSelector16Tail& bar = code->selector16;
      EXPECT_EQ(bar.code, 5);
      EXPECT_EQ(bar.flags, 0x09);
      EXPECT_EQ(bar.rotation, 1);
      EXPECT_EQ(bar.width, 20 * 720);
      EXPECT_EQ(bar.height, 3 * 1200);  // three lines of the form's 12-point pitch
      EXPECT_EQ(bar.type_bytes[0], 'A');
      EXPECT_EQ(bar.type_bytes[1], 'B');
      EXPECT_EQ(bar.type_bytes[2], 0);
      ASSERT_EQ(de.index_count, 1);
      EXPECT_EQ(indexed_item(t, de.index[0]), code);
    }
    EXPECT_EQ(formdefs::live_global_blocks(), live);
  }
}

// A form of one field and nothing else: no blocks for groups, figures and
// drawing items, their counts 0, and every scan over them ends at once.
TEST(FormFile, NoGroupsFiguresOrDrawingItems) {
  testing_support::TempDir dir;
  const std::string path = dir.file("ONE.PMD");
  FormFileBuilder form;
  form.field({.name = "ONLY", .type = 0x22, .line = 1, .column = 1, .width = 4, .length = 4});
  ASSERT_GE(form.write(path), 0);
  FileMedium m(path);
  ASSERT_NE(m.medium, nullptr) << m.error.kind;
  PMACSTBL* t = m.medium;
  EXPECT_EQ(t->group_count, 0);
  EXPECT_EQ(t->figure_count, 0);
  EXPECT_EQ(t->drawing_count, 0);
  EXPECT_EQ(t->group_handle, nullptr);
  EXPECT_EQ(t->figure_handle, nullptr);
  EXPECT_EQ(t->drawing_handle, nullptr);
  EXPECT_EQ(get_field(t, 0x8002), nullptr);
  EXPECT_EQ(get_field(t, 0x8003), nullptr);
  EXPECT_EQ(get_group(t, 4), nullptr);
  EXPECT_EQ(PMedFirstGroup(t), nullptr);
  EXPECT_EQ(PMedNextFreeFigure(t), nullptr);
  EXPECT_NE(get_field(t, 0x8001), nullptr);
  EXPECT_EQ(get_field(t, 1), nullptr);
}

// Twips geometry: 14,400 twips at a line unit of 240 give 60 lines; an item
// keeps its twips positions (× 5, 4 added to the line).
TEST(FormFile, TwipsGeometry) {
  testing_support::TempDir dir;
  const std::string path = dir.file("TWIPS.PMD");
  FormFileBuilder form(0x8C, true);
  form.twips(14400, 11520, 240)
      .field({.name = "F", .type = 0x22, .line = 1200, .column = 720, .width = 1440, .length = 4});
  ASSERT_GE(form.write(path), 0);
  FileMedium m(path);
  ASSERT_NE(m.medium, nullptr) << m.error.kind;
  EXPECT_EQ(m.medium->constants->lines, 60);
  EXPECT_EQ(m.medium->constants->columns, 80);
  const PMedItem* f = m.item("F");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->head.line, 1200 * 5 + 4);
  EXPECT_EQ(f->head.column, 720 * 5);
  EXPECT_EQ(f->head.width, 1440 * 5);
}

}  // namespace
}  // namespace form_model_testing

namespace form_model_testing {
namespace {

// Group-break members: key, layout, frame and emphasis code read from the
// fields' 48-byte data records in both addressings; a field whose
// record is shorter, or that has none, is no member and has no code.
TEST(FormFile, GroupMembersFromTheirDataRecords) {
  for (bool units : {true, false}) {
    SCOPED_TRACE(units ? "2-byte units" : "byte offsets");
    testing_support::TempDir dir;
    std::vector<uint8_t> shorter(28, 0);
    shorter[0] = 28;
    FormFileBuilder form(0x8C, units);
    form.field({.name = "NAME", .line = 1, .column = 1, .width = 10, .length = 10,
                .data_record = member_data({.key = "K1", .layout = 0x20, .framed = true, .frame_style = 1,
                                                 .frame_width = 20, .frame_offset = 4, .emphasis = "1A"})})
        .field({.name = "BOTTOM", .line = 1, .column = 20, .width = 6, .length = 6, .record_offset = 10,
                .data_record = member_data({.key = "KEY123", .layout = 0x10})})
        .field({.name = "SHADED", .line = 1, .column = 30, .width = 6, .length = 6, .record_offset = 16,
                .data_record = member_data({.key = "", .member = false, .emphasis = "C"})})
        .field({.name = "SHORT", .line = 1, .column = 40, .width = 6, .length = 6, .record_offset = 22,
                .data_record = shorter})
        .field({.name = "PLAIN", .line = 1, .column = 50, .width = 6, .length = 6, .record_offset = 28});
    form.group({.name = "ROW", .record = true, .start = 2, .height = 1, .fields = {0, 1, 2, 3, 4}});
    const std::string path = dir.file("MEMBERS.PMD");
    ASSERT_GE(form.write(path), 0);
    FileMedium m(path);
    ASSERT_NE(m.medium, nullptr) << m.error.kind << " " << m.error.detail;
    struct Case {
      const char* name;
      uint8_t flags, layout, key_length;
      const char* key;
      uint8_t style;
      uint16_t width, offset;
      const char* emphasis;
    };
    for (const Case& c : {Case{"NAME", kMemberOfGroup | kMemberFramed, 0x20, 2, "K1", 1, 100, 20, "1A"},
                          Case{"BOTTOM", kMemberOfGroup, 0x10, 6, "KEY123", 0, 0, 0, ""},
                          Case{"SHADED", 0, 0, 0, "", 0, 0, 0, "C"}, Case{"SHORT", 0, 0, 0, "", 0, 0, 0, ""},
                          Case{"PLAIN", 0, 0, 0, "", 0, 0, 0, ""}}) {
      SCOPED_TRACE(c.name);
      const PMedItem* item = m.item(c.name);
      ASSERT_NE(item, nullptr);
      const PMedGroupMember& g = item->text.member;
      EXPECT_EQ(g.flags, c.flags);
      EXPECT_EQ(g.layout, c.layout);
      EXPECT_EQ(g.key_length, c.key_length);
      EXPECT_EQ(std::string(g.key, g.key_length), c.key);
      EXPECT_EQ(g.frame_style, c.style);
      EXPECT_EQ(g.frame_width, c.width);
      EXPECT_EQ(g.frame_offset, c.offset);
      EXPECT_EQ(std::string(g.emphasis, strnlen(g.emphasis, 2)), c.emphasis);
    }
    // The member's other attributes stay those of a plain text field.
    EXPECT_EQ(m.item("NAME")->text.size, m.item("PLAIN")->text.size);
  }
}

}  // namespace
}  // namespace form_model_testing

namespace form_model_testing {
namespace {

// A bodies form of layout 4 with level-2 groups: head, two bodies and a
// tail after the group list's group, named by their 4 characters, their
// listed fields carrying the area code and body number; a record of
// another type makes no group.
TEST(FormFile, Level2GroupsOfABodiesForm) {
  for (bool units : {true, false}) {
    SCOPED_TRACE(units ? "2-byte units" : "byte offsets");
    testing_support::TempDir dir;
    {
      FormFileBuilder f(0x8C, units);
      f.header8(36, 0x08).header8(258, 4);
      f.field({.name = "TITLE", .line = 0, .column = 1, .width = 6, .length = 6})
          .field({.name = "QTY", .line = 3, .column = 1, .width = 4, .length = 4, .record_offset = 6})
          .field({.name = "PRICE", .line = 4, .column = 1, .width = 4, .length = 4, .record_offset = 10})
          .field({.name = "TOTAL", .line = 9, .column = 1, .width = 6, .length = 6, .record_offset = 14});
      f.group({.name = "ALL", .fields = {}});
      f.level2({.type = 1, .name = "HEAD", .fields = {0}})
          .level2({.type = 2, .name = "BD", .fields = {1}})
          .level2({.type = 4, .name = "SKIP", .fields = {0}})
          .level2({.type = 2, .name = "BD", .fields = {2}})
          .level2({.type = 3, .name = "TAIL", .fields = {3}});
      ASSERT_GE(f.write(dir.file("LEVEL2.PMD")), 0);
    }
    const std::string path = dir.file("LEVEL2.PMD");
    FileMedium m(path);
    ASSERT_NE(m.medium, nullptr) << m.error.kind << " " << m.error.detail;
    ASSERT_EQ(m.medium->group_count, 5u);
    struct Case { const char* name; uint16_t kind; uint8_t area; uint16_t body; const char* field; };
    const Case cases[] = {{"HEAD    ", 2, 128, 0, "TITLE"}, {"BD      ", 4, 64, 1, "QTY"},
                          {"BD      ", 4, 64, 2, "PRICE"}, {"TAIL    ", 6, 32, 0, "TOTAL"}};
    for (size_t i = 0; i < 4; ++i) {
      const Case& c = cases[i];
      const PMedGroup& g = m.medium->groups[i + 1];
      SCOPED_TRACE(c.field);
      EXPECT_EQ(std::string(g.name, 8), c.name);
      EXPECT_EQ(g.kind, c.kind);
      EXPECT_EQ(g.level2_kind, c.area);
      EXPECT_EQ(g.body_repeat, c.body);
      ASSERT_EQ(g.index_count, 1u);
      EXPECT_EQ(std::string(g.index[0].name, 5).substr(0, std::strlen(c.field)), c.field);
      const PMedItem* item = m.item(c.field);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->head.area_code, c.area);
      EXPECT_EQ(item->head.body_number, c.body);
    }
  }
}

}  // namespace
}  // namespace form_model_testing

namespace form_model_testing {
namespace {

// A bodies form whose level-2 list has bodies only gets the head and the
// tail its header counts (header 396 bits 6 and 5), on their areas and
// without items; one the header does not count is not made.
TEST(FormFile, Level2HeadAndTailTheHeaderCounts) {
  struct Case { uint8_t h396; std::vector<std::string> names; };
  for (const Case& c : {Case{0x60, {"BD      ", "HEAD    ", "TAIL    "}}, Case{0x20, {"BD      ", "TAIL    "}},
                        Case{0x00, {"BD      "}}}) {
    SCOPED_TRACE(c.h396);
    testing_support::TempDir dir;
    FormFileBuilder f(0x8C, true);
    f.header8(36, 0x08).header8(258, 4).header8(396, c.h396).header16(388, 960).header16(392, 1440).header16(400, 1);
    f.field({.name = "QTY", .line = 0, .column = 1, .width = 4, .length = 4});
    f.group({.name = "ALL", .fields = {}});
    f.level2({.type = 2, .name = "BD", .fields = {0}});
    ASSERT_GE(f.write(dir.file("COUNTED.PMD")), 0);
    FileMedium m(dir.file("COUNTED.PMD"));
    ASSERT_NE(m.medium, nullptr) << m.error.kind << " " << m.error.detail;
    ASSERT_EQ(m.medium->group_count, c.names.size() + 1);
    for (size_t i = 0; i < c.names.size(); ++i) {
      const PMedGroup& g = m.medium->groups[i + 1];
      EXPECT_EQ(std::string(g.name, 8), c.names[i]);
      if (c.names[i] == "HEAD    ") {
        EXPECT_EQ(g.kind, 2);
        EXPECT_EQ(g.level2_kind, 128);
        EXPECT_EQ(g.start, 0);
        EXPECT_EQ(g.height, 960 * 5);
        EXPECT_EQ(g.index_count, 0u);
      }
      if (c.names[i] == "TAIL    ") {
        EXPECT_EQ(g.kind, 6);
        EXPECT_EQ(g.level2_kind, 32);
        EXPECT_EQ(g.start, (960 + 1440) * 5);
      }
    }
  }
}

}  // namespace
}  // namespace form_model_testing

namespace form_model_testing {
namespace {

// A bodies form of layout 3: four bodies on a grid of two rows (from 960
// twips, 720 high) and two columns (halves of the form's width), numbered
// across the rows (header 404 set) or down the columns, in twips geometry
// and on lines and columns (the rows from line 4, three lines each). A
// group line in each cell, in the head and in the tail: each level-2 group
// takes those of its area; with a figure-group list the group that holds
// the form's fields keeps them and marks each with the area code and body
// number of where it lies.
TEST(FormFile, Level2BodiesOnAGridOfRowsAndColumns) {
  struct Figure { uint16_t y, x, line, column; uint8_t area; uint16_t across, down; };
  const Figure figures[] = {{100, 1000, 0, 10, 128, 0, 0},   {1200, 1000, 5, 10, 64, 1, 1},
                            {1200, 7000, 5, 100, 64, 2, 3},  {1900, 1000, 8, 10, 64, 3, 2},
                            {1900, 7000, 8, 100, 64, 4, 4},  {2600, 1000, 11, 10, 32, 0, 0}};
  for (const bool twips : {true, false}) {
    for (const bool across : {true, false}) {
      for (const bool field_group : {false, true}) {
        SCOPED_TRACE(testing::Message() << (twips ? "twips, " : "lines, ") << (across ? "across" : "down")
                                        << (field_group ? ", field group" : ""));
        testing_support::TempDir dir;
        FormFileBuilder f(0x8C, true);
        if (twips) f.twips(15840, 12240, 240);
        f.header8(36, 0x08).header8(258, 3).header16(388, 960).header16(392, 1440).header16(400, 4);
        f.header16(402, 2).header16(404, across ? 0x0100 : 0);
        for (const Figure& g : figures) {
          const uint16_t y = twips ? g.y : g.line, x = twips ? g.x : g.column;
          f.figure({.flags = 0x04, .coordinates = {y, x, y, uint16_t(x + (twips ? 500 : 5))}});
        }
        f.field({.name = "QTY", .line = 0, .column = 1, .width = 4, .length = 4});
        f.group({.name = "ALL", .first_figure = 0, .figure_count = field_group ? uint16_t(6) : uint16_t(0)});
        f.level2({.type = 1, .name = "HEAD"});
        for (const char* name : {"B001", "B002", "B003", "B004"}) f.level2({.type = 2, .name = name});
        f.level2({.type = 3, .name = "TAIL"});
        ASSERT_GE(f.write(dir.file("GRID.PMD")), 0);
        FileMedium m(dir.file("GRID.PMD"));
        ASSERT_NE(m.medium, nullptr) << m.error.kind << " " << m.error.detail;
        ASSERT_EQ(m.medium->group_count, 7u);
        // Bodies 1 to 4 start on the rows of their cells.
        const int32_t starts[2][4] = {{4800, 4800, 8400, 8400}, {4800, 8400, 4800, 8400}};
        for (uint16_t b = 1; b <= 4; ++b) {
          const PMedGroup& g = m.medium->groups[1 + b];
          EXPECT_EQ(g.body_repeat, b);
          EXPECT_EQ(g.start, starts[across ? 0 : 1][b - 1]) << b;
          EXPECT_EQ(g.height, 3600) << b;
        }
        EXPECT_EQ(m.medium->groups[6].start, (960 + 1440) * 5);
        const PMedGroup& all = m.medium->groups[0];
        for (size_t i = 0; i < 6; ++i) {
          const Figure& fig = figures[i];
          const uint16_t body = across ? fig.across : fig.down;
          SCOPED_TRACE(i);
          if (field_group) {
            ASSERT_EQ(all.figure_count, 6u);
            EXPECT_EQ(all.figures[i].head.area_code, fig.area);
            EXPECT_EQ(all.figures[i].head.body_number, body);
            continue;
          }
          // The group of its area holds it, and it alone.
          const PMedGroup& g = m.medium->groups[fig.area == 128 ? 1 : fig.area == 32 ? 6 : 1 + body];
          ASSERT_EQ(g.figure_count, 1u);
          EXPECT_EQ(g.figures[0].head.area_code, fig.area);
          EXPECT_EQ(g.figures[0].head.body_number, body);
          if (twips) {
            EXPECT_EQ(g.figures[0].drawing.coordinates[1], fig.x * 5);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace form_model_testing
