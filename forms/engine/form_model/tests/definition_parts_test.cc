// The parts of a definition beside its fields: groups by name and by
// record, head-and-bodies areas, drawing items, figures, partitions, the
// record layout and link entries, with the definitions that are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/form_model/definition_parts.h"
#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/form_model/tests/fresh_medium.h"
#include "testing/scoped_env.h"

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

std::string name8(const char* name) {
  std::string n(name);
  n.resize(8, ' ');
  return n;
}

TEST(GroupNames, KindsOfAReportLayout) {
  struct Case {
    const char* name;
    uint16_t kind;
  };
  const Case cases[] = {{"RH", 1},   {"PH", 2},   {"CH1", 3},  {"CH9", 3}, {"CH10", 3}, {"CH16", 3},
                        {"CH17", 4}, {"CH0", 4},  {"CH1X", 4}, {"CF2", 5}, {"CF16", 5}, {"CF17", 4},
                        {"DE", 4},   {"DE9", 4},  {"PF", 6},   {"RF", 7},  {"RFX", 4},  {"TOTALS", 4}};
  for (const Case& c : cases) EXPECT_EQ(report_kind(name8(c.name).c_str()), c.kind) << c.name;
  EXPECT_EQ(body_number(name8("BODY01").c_str()), 1);
  EXPECT_EQ(body_number(name8("BODY99").c_str()), 99);
  EXPECT_EQ(body_number(name8("BODY1").c_str()), 0);  // one digit and a space
  EXPECT_EQ(body_number(name8("BODYX1").c_str()), 0);
}

// A head-and-bodies form of 30 lines: the head from line 1, three bodies
// from line 3 (the body area 45 over 3 bodies, each body 15 / 3 = 5 lines),
// the tail from line 21.
FormBuilder head_and_bodies() {
  FormBuilder b;
  b.lines(30, 80).put8(36, 0x40).put8(37, 0).put8(38, 2).put8(39, 2).put8(40, 45).put8(41, 3).put8(42, 20).put8(43, 3);
  for (const char* name : {"HEAD", "BODY01", "BODY02", "BODY03", "TAIL", "NOTE"}) b.group({.name = name});
  return b;
}

TEST(Groups, HeadBodiesAndTail) {
  FreshMedium m;
  FormBuilder b = head_and_bodies();
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  PMACSTBL* t = m.table;
  ASSERT_EQ(t->group_count, 6);
  struct Expect {
    uint16_t kind;
    int32_t start, height;
    uint8_t placement;
  };
  const Expect expect[] = {{2, 2, 2, 0}, {4, 4, 5, 0}, {4, 9, 5, 0}, {4, 14, 5, 0}, {6, 22, 3, 0}, {4, 1, 30, 0x81}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t->groups[i].kind, expect[i].kind);
    EXPECT_EQ(t->groups[i].start, expect[i].start);
    EXPECT_EQ(t->groups[i].height, expect[i].height);
    EXPECT_EQ(t->groups[i].placement, expect[i].placement);
  }
  const PMedConst& c = *t->constants;
  EXPECT_EQ(std::string(c.field_group, 8), "@ALLF   ");
  EXPECT_EQ(c.group_counts[1], 1);  // HEAD as page heading
  EXPECT_EQ(c.group_counts[4], 1);  // TAIL as page footing
  EXPECT_EQ(c.detail_groups, 4);
  // The positions: BODY02 from the top of line 9 for 5 lines of 1,200.
  ASSERT_EQ(convert_positions(t), 0);
  EXPECT_EQ(t->groups[2].start, 8 * 1200);
  EXPECT_EQ(t->groups[2].height, 5 * 1200);
}

TEST(Groups, BodiesFormRecordLengthOfOneBody) {
  // A bodies form (source 4): BODY01's fields, 6 and 4 bytes, make one body.
  // BODY02's field C makes no item (only BODY01 carries field definitions),
  // its literal L is kept; a field no later body lists stays.
  FreshMedium m;
  FormBuilder b;
  b.put8(36, 0x08).put8(258, 4);
  b.field({.name = "A", .type = 0x20, .length = 6}).field({.name = "B", .type = 0x20, .length = 4});
  b.field({.name = "C", .type = 0x20, .length = 9}).field({.name = "L", .type = 0x42, .literal = "TOTAL"});
  b.field({.name = "D", .type = 0x20, .length = 3});
  std::vector<uint8_t> record(28, 0);
  b.group({.name = "BODY01", .record = record, .members = {{0, false}, {1, false}}});
  b.group({.name = "BODY02", .record = record, .members = {{2, false}, {3, false}}});
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  const PMACSTBL* t = m.table;
  EXPECT_EQ(t->constants->source, 4);
  EXPECT_EQ(t->constants->body_record_length, 10u);
  EXPECT_EQ(t->constants->detail_groups, 2);
  ASSERT_EQ(t->index_count, 4);
  std::string names;
  for (uint16_t i = 0; i < t->index_count; ++i) names += t->index[i].name[0];
  EXPECT_EQ(names, "ABLD");
  EXPECT_EQ(t->item_counts[kTableSelector0], 4);
  ASSERT_EQ(t->groups[1].index_count, 1);
  EXPECT_EQ(t->groups[1].index[0].name[0], 'L');
}

// The details of a bodies form from formdefs are counted by name: in its
// head-and-bodies layout (layout 3) HEAD and TAIL are none; in layout 4
// every group is one.
TEST(Groups, BodiesFormCountsItsDetailsByName) {
  struct Case {
    uint8_t layout;
    uint16_t details;
  };
  for (const Case& c : {Case{3, 2}, Case{4, 4}}) {
    SCOPED_TRACE(c.layout);
    FreshMedium m;
    FormBuilder b;
    b.put8(36, 0x08).put8(258, c.layout);
    for (const char* name : {"HEAD", "BODY01", "BODY02", "TAIL"}) b.group({.name = name});
    ASSERT_EQ(m.convert(b), 0) << m.error.kind;
    EXPECT_EQ(m.table->constants->source, 4);
    EXPECT_EQ(m.table->constants->detail_groups, c.details);
  }
}

TEST(Groups, ReportLayoutCountsEveryKind) {
  FreshMedium m;
  FormBuilder b;
  b.put8(36, 0x80);
  for (const char* name : {"RH", "PH", "CH1", "DE", "CF1", "PF", "RF", "ODD"}) b.group({.name = name});
  ASSERT_EQ(m.convert(b), 0);
  const PMedConst& c = *m.table->constants;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c.group_counts[i], 1) << i;
  EXPECT_EQ(c.detail_groups, 2);
  EXPECT_EQ(m.table->groups[2].kind, 3);
  // An ordinary form makes every group a detail.
  FreshMedium plain;
  FormBuilder p;
  p.group({.name = "RH"}).group({.name = "CH1"});
  ASSERT_EQ(plain.convert(p), 0);
  EXPECT_EQ(plain.table->constants->detail_groups, 2);
  EXPECT_EQ(plain.table->groups[0].kind, 4);
}

// Fields A and B, drawing items D and E, and two groups with records.
FormBuilder grouped_form() {
  FormBuilder b;
  b.field({.name = "A", .type = 0x20, .line = 1, .column = 4, .width = 10, .length = 10});
  b.field({.name = "B", .type = 0x20, .line = 6, .column = 0, .width = 5, .length = 5, .record_offset = 10});
  b.drawing({.name = "D", .type = 4, .flags = 0, .line = 2, .column = 3, .height = 2, .width = 10, .colour = 0x81});
  b.drawing({.name = "E", .type = 8, .line = 7, .height = 1, .width = 1});
  std::vector<uint8_t> fixed(28, 0), relative(28, 0);
  fixed[2] = 0x08;  // attribute bit 1
  fixed[5] = 0x15;  // its low bits into the value at 36
  fixed[6] = 4;     // from line 5
  fixed[7] = 3;     // for 3 lines
  relative[2] = 0x01;
  relative[4] = 2;  // 2 lines after the group before
  relative[7] = 1;
  b.group({.name = "DE1", .record = fixed, .members = {{0, false}, {0, true}, {9, false}}});
  b.group({.name = "DE2", .record = relative, .members = {{1, false}, {1, true}}});
  // In twips: from 8 x 5, 100 x 5 high, geometry values 20 and 30 x 5.
  b.group({.name = "DE3", .record = {28, 0, 0x20, 0, 0, 0, 0, 0, 8, 0, 100, 0, 20, 0, 30}});
  return b;
}

TEST(Groups, RecordsGivePlacementAndIndexCopies) {
  FreshMedium m;
  FormBuilder b = grouped_form();
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  PMACSTBL* t = m.table;
  ASSERT_EQ(t->group_count, 3);
  const PMedGroup& fixed = t->groups[0];
  EXPECT_EQ(fixed.placement & 1, 0);
  EXPECT_EQ(fixed.start, 5);
  EXPECT_EQ(fixed.height, 3);
  EXPECT_EQ(fixed.attributes, 2);
  EXPECT_EQ(fixed.value36, 0x15);
  // Place 9 of the field list names nothing: two copies, the field and the
  // drawing item.
  ASSERT_EQ(fixed.index_count, 2);
  EXPECT_EQ(std::string(fixed.index[0].name, 8), name8("A"));
  EXPECT_EQ(fixed.index[0].item_class, kIndexItem);
  EXPECT_EQ(std::string(fixed.index[1].name, 8), name8("D"));
  EXPECT_EQ(fixed.index[1].item_class, kIndexDrawing);
  const PMedGroup& relative = t->groups[1];
  EXPECT_EQ(relative.placement & 1, 1);
  EXPECT_EQ(relative.start, 2);
  ASSERT_EQ(relative.index_count, 2);
  EXPECT_EQ(std::string(relative.index[1].name, 8), name8("E"));
  const PMedGroup& twips = t->groups[2];
  EXPECT_EQ(twips.start, 40);
  EXPECT_EQ(twips.height, 500);
  EXPECT_EQ(twips.geometry40, 100);
  EXPECT_EQ(twips.geometry44, 150);
  ASSERT_EQ(convert_positions(t), 0);
  EXPECT_EQ(t->groups[0].start, 4 * 1200);
  EXPECT_EQ(t->groups[0].height, 3 * 1200);
  EXPECT_EQ(t->groups[1].height, 1200);
  EXPECT_EQ(t->groups[2].start, 40);  // already in 1/7200 inch
  EXPECT_EQ(t->groups[2].height, 500);
}

TEST(DrawingItems, RecordsAfterTheFields) {
  FreshMedium m;
  FormBuilder b = grouped_form();
  ASSERT_EQ(m.convert(b), 0);
  PMACSTBL* t = m.table;
  ASSERT_EQ(t->drawing_count, 2);
  ASSERT_EQ(t->index_count, 4);
  EXPECT_EQ(t->index[2].item_class, kIndexDrawing);
  EXPECT_EQ(t->index[2].item, 0);
  const PMedItem* d = drawing_at(t, 0);
  EXPECT_EQ(d->head.kind, kItemDrawing);
  EXPECT_EQ(d->head.line, 30);
  EXPECT_EQ(d->head.column, 40);
  EXPECT_EQ(d->large[0], 112);   // class code of type 4
  EXPECT_EQ(d->large[1], 0x80);
  uint16_t colour;
  std::memcpy(&colour, d->large + (kDrawingColourOffset - 112), 2);
  EXPECT_EQ(colour, kColourGiven | 0x08);
  EXPECT_EQ(drawing_at(t, 1)->large[0], 96);
  ASSERT_EQ(convert_positions(t), 0);
  // Kind 9 takes the top of its line; the geometry its line's top, the
  // column at 720 and both extents.
  EXPECT_EQ(d->head.line, 2 * 1200);
  int32_t geometry[4];
  std::memcpy(geometry, d->large + (128 - 112), sizeof geometry);
  EXPECT_EQ(geometry[0], 2 * 1200);
  EXPECT_EQ(geometry[1], 3 * 720);
  EXPECT_EQ(geometry[2], 2 * 1200);
  EXPECT_EQ(geometry[3], 10 * 720);
}

TEST(Figures, FreeAndGroupFigures) {
  FreshMedium m;
  FormBuilder b;
  b.level(130);
  b.group({.name = "DE", .record = {0x1C, 0, 0, 0, 0, 0, 0, 4}});
  // Records led by their length: length, flags, type, colour, values.
  b.figure({16, 0, 0x01, 0x00, 2, 0, 10, 0, 2, 0, 100, 0, 0, 0, 0, 0});         // line, style 1, in no group
  b.figure({16, 0x04, 0x10, 0x81, 0, 0, 0, 0, 30, 0, 40, 0, 3, 0, 0xF7, 0});  // box of the group
  b.figure({10, 0, 0x00, 0, 1, 0, 1, 0, 1, 0});                              // three values: no figure
  b.figure({12, 0, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0});                        // type 80: no figure
  b.figure({12, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0});                        // an unknown form
  // A shape: fill 14, shape code 15, flags 16, corners from 18.
  b.figure({30, 0, 0x42, 0x05, 1, 0, 2, 0, 3, 0, 4, 0, 2, 0, 0xE3, 7, 0x1F, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0, 0});
  // The figure-group list: the group's figures start at 1, one of them.
  b.section(320, {0, 0, 0, 0, 1, 0, 1, 0});
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  PMACSTBL* t = m.table;
  ASSERT_EQ(t->figure_count, 2);
  EXPECT_EQ(t->figures[0].head.kind, kFigureLine);
  EXPECT_EQ(t->figures[0].drawing.line_style, 1);
  EXPECT_EQ(t->figures[0].drawing.line_width, 0x80000000u | 30);
  EXPECT_EQ(t->figures[0].drawing.coordinates[3], 1000);
  const PMedFigureTail& shape = t->figures[1].drawing;
  EXPECT_EQ(t->figures[1].head.kind, kFigureShape);
  EXPECT_EQ(shape.line_style, 2);
  EXPECT_EQ(shape.shape_code, 7);
  EXPECT_EQ(shape.shape_flags, 0x0F);
  EXPECT_EQ(shape.corners[3], 40);
  EXPECT_EQ(shape.line_colour, kColourGiven | 5);
  ASSERT_EQ(t->groups[0].figure_count, 1);
  const PMedFigure& box = t->groups[0].figures[0];
  EXPECT_EQ(box.head.kind, kFigureShape);
  EXPECT_EQ(box.drawing.fill_pattern, 231);
  EXPECT_EQ(box.drawing.line_colour, kColourGiven | kColourPalette | 1);
  EXPECT_EQ(box.drawing.line_width, 0x80000000u | 15);
  EXPECT_EQ(t->constants->counts[6], 2);  // 164: free figures
  EXPECT_EQ(t->constants->counts[7], 1);  // 166: figures in groups
  ASSERT_EQ(convert_positions(t), 0);
  EXPECT_EQ(t->figures[0].drawing.coordinates[0], 3 * 1200 - 1);
  EXPECT_EQ(t->figures[0].drawing.coordinates[1], 10 * 720);
}

// Each record length puts the width, fill code, shape code and corners
// where its layout has them (16-bit values in the tables' native order).
TEST(Figures, ValuesByRecordLength) {
  struct Case {
    std::vector<uint8_t> record;
    uint32_t width;
    uint8_t fill, shape;
    int32_t corner0;
  };
  const Case cases[] = {
      {{12, 0, 0x11, 0, 1, 0, 1, 0, 2, 0, 2, 0}, 0, 0, 0, 0},
      {{16, 0, 0x11, 0, 1, 0, 1, 0, 2, 0, 2, 0, 4, 0, 0xE2, 0}, 0x80000000u | 20, 0xE2, 0, 0},
      {{30, 0, 0x41, 0, 1, 0, 1, 0, 2, 0, 2, 0, 4, 0, 0xE2, 6, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0x80000000u | 20, 0, 6, 90},
      {{32, 0, 0x41, 0, 1, 0, 1, 0, 2, 0, 2, 0, 4, 0, 0xE2, 0, 7, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0},
       0x80000000u | 20, 0, 0, 70},
      {{42, 0, 0x11, 0, 1, 0, 1, 0, 2, 0, 2, 0, 4, 0, 0xF6, 3, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0x80000000u | 20, 0xF6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.record[0]));
    FreshMedium m;
    FormBuilder b;
    b.level(130).figure(c.record);
    ASSERT_EQ(m.convert(b), 0) << m.error.kind;
    ASSERT_EQ(m.table->figure_count, 1);
    const PMedFigureTail& f = m.table->figures[0].drawing;
    EXPECT_EQ(f.line_width, c.width);
    EXPECT_EQ(f.fill_pattern, c.fill);
    EXPECT_EQ(f.shape_code, c.shape);
    EXPECT_EQ(f.corners[0], c.corner0);
  }
}

// A record of a length formdefs does not define, one that runs past the
// tables, and a group's figures past the list refuse the medium.
TEST(Figures, ListsThatDoNotFitAreRefused) {
  const std::vector<std::vector<uint8_t>> records[] = {
      {{14, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{42, 0, 0x01, 0, 0, 0}},
  };
  for (const auto& list : records) {
    FreshMedium m;
    FormBuilder b;
    for (const auto& r : list) b.figure(r);
    EXPECT_EQ(m.convert(b), -1);
    EXPECT_EQ(m.error.kind, -4);
  }
  FreshMedium m;
  FormBuilder b;
  b.level(130);
  b.group({.name = "DE", .record = {0x1C, 0, 0, 0, 0, 0, 0, 4}});
  b.figure({12, 0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  b.section(320, {0, 0, 0, 0, 0, 0, 2, 0});
  EXPECT_EQ(m.convert(b), -1);
  EXPECT_EQ(m.error.kind, -4);
}

TEST(Medium, WithoutGroupsFiguresOrDrawings) {
  FreshMedium m;
  FormBuilder b;
  b.field({.name = "A"});
  ASSERT_EQ(m.load(b), 0);
  PMACSTBL* t = m.table;
  EXPECT_EQ(t->groups, nullptr);
  EXPECT_EQ(t->figures, nullptr);
  EXPECT_EQ(t->drawings, nullptr);
  EXPECT_EQ(t->partitions, nullptr);
  EXPECT_EQ(t->group_count + t->figure_count + t->drawing_count, 0);
  EXPECT_EQ(get_group(t, 4), nullptr);
  EXPECT_EQ(PMedFirstGroup(t), nullptr);
  EXPECT_EQ(get_field(t, 0x8002), nullptr);
  EXPECT_EQ(get_field(t, 0x8003), nullptr);
  EXPECT_EQ(PMedNextFreeFigure(t), nullptr);
}

// A partitioned form (bodies layout 6) of level 140 with two partitions:
// the first skips to the second on a page skip; each names a group.
FormBuilder partitioned(uint8_t declared) {
  FormBuilder b;
  b.level(140).put8(36, 0x08).put8(258, 6).put8(436, declared);
  b.group({.name = "TOP", .number = 7}).group({.name = "REST", .number = 8}).group({.name = "LOOSE", .number = 9});
  std::vector<uint8_t> list;
  auto entry = [&](const char* name, uint16_t fixed, uint16_t page_skip, uint16_t group) {
    std::vector<uint8_t> e(48, 0);
    e[0] = 48;
    e[2] = 2;
    std::memcpy(&e[4], name, 6);
    e[12] = static_cast<uint8_t>(fixed);
    const uint16_t values[6] = {100, 200, 10, 300, page_skip, 0};
    std::memcpy(&e[16], values, sizeof values);
    std::memcpy(&e[44], &group, 2);
    list.insert(list.end(), e.begin(), e.end());
  };
  entry("PART1 ", 1, 24, 7);  // the second entry starts 24 words in
  entry("PART2 ", 0, 0, 8);
  list.insert(list.end(), {0xFF, 0xFF});
  b.section(616, list);
  return b;
}

TEST(Partitions, EntriesAlternativesAndGroups) {
  FreshMedium m;
  FormBuilder b = partitioned(2);
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  PMACSTBL* t = m.table;
  ASSERT_EQ(t->constants->partitions, 2);
  const PMedPartition& first = t->partitions[0];
  EXPECT_STREQ(first.name, "PART1 ");
  EXPECT_EQ(first.flags, 1u);
  EXPECT_EQ(first.top, 500);
  EXPECT_EQ(first.limit, 1000);
  EXPECT_EQ(first.origin, 50);
  EXPECT_EQ(first.height, 1500);
  EXPECT_EQ(first.after_page_skip, &t->partitions[1]);
  EXPECT_EQ(first.after_block_skip, nullptr);
  EXPECT_EQ(t->groups[0].partition, &t->partitions[0]);
  EXPECT_EQ(t->groups[1].partition, &t->partitions[1]);
  EXPECT_EQ(t->groups[2].partition, nullptr);
  // A group without a partition is passed over on a partitioned form.
  PMedGroup* group = nullptr;
  PMedIndex* index = nullptr;
  uint16_t count = 0;
  EXPECT_EQ(PMedGroupAt(&group, t, t->constants, 1, &index, &count), 0);
  EXPECT_EQ(group, &t->groups[1]);
  EXPECT_EQ(PMedGroupAt(&group, t, t->constants, 2, &index, &count), -1);
  EXPECT_EQ(PMedGroupAt(&group, t, t->constants, 3, &index, &count), -1);  // the group count
}

// The record layout: A repeated 3 times holding B repeated 2 times, and C.
// With `elementary` B and C are elementary items (byte 9 = 16) of length
// 2 at offset 40 and of length 5 at offset 60 (values at 2 and 22).
FormBuilder layout_form(uint16_t record_length, uint8_t level = 130, bool elementary = false) {
  FormBuilder b;
  b.level(level).put16(24, record_length);
  std::vector<uint8_t> layout;
  auto entry = [&](const char* name, uint8_t level, uint16_t repeat, uint16_t length, uint16_t offset) {
    std::vector<uint8_t> e(24, 0);
    e[1] = level;
    std::memcpy(&e[6], &repeat, 2);
    std::memcpy(&e[16], name, 6);
    if (elementary && length != 0) {
      e[9] = 16;
      std::memcpy(&e[2], &length, 2);
      std::memcpy(&e[22], &offset, 2);
    }
    layout.insert(layout.end(), e.begin(), e.end());
  };
  entry("A     ", 1, 3, 0, 0);
  entry("B     ", 2, 2, 2, 40);
  entry("C     ", 1, 0, 5, 60);
  b.section(208, layout);
  b.put16(248, static_cast<uint16_t>(layout.size()));
  // Program data names of B and C (24-byte entries after a 12-byte head).
  std::vector<uint8_t> names(12, 0);
  names[8] = 12;
  names[10] = 48;
  for (const char* pair : {"B     \0\0B-ITEM", "C     \0\0C-ITEM"}) {
    std::vector<uint8_t> e(24, 0);
    std::memcpy(e.data(), pair, 14);
    names.insert(names.end(), e.begin(), e.end());
  }
  b.section(204, names);
  FieldShape first{.name = "B1", .type = 0x20, .width = 2, .length = 2, .record_offset = 40};
  first.sequence = 1;
  FieldShape later{.name = "B4", .type = 0x20, .line = 1, .width = 2, .length = 2, .record_offset = 46};
  later.sequence = 4;
  return b.field(first).field(later);
}

TEST(RecordLayout, OccurrencesAndTheirFields) {
  FreshMedium m;
  FormBuilder b = layout_form(100);
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  PMACSTBL* t = m.table;
  ASSERT_EQ(t->occurrence_count, 7);
  EXPECT_EQ(t->constants->layout_items, 6);
  const int16_t expect[6][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
  for (int i = 0; i < 6; ++i) {
    const PMedOccurrence& o = t->record_layout[i];
    EXPECT_EQ(o.number, i + 1);
    EXPECT_EQ(o.first, 1);
    EXPECT_EQ(o.subscripts[0], expect[i][0]) << i;
    EXPECT_EQ(o.subscripts[1], expect[i][1]) << i;
    EXPECT_EQ(o.subscripts[2], -1);
    EXPECT_STREQ(o.program_name, "B-ITEM");
  }
  EXPECT_EQ(t->record_layout[6].subscripts[0], -1);
  EXPECT_STREQ(t->record_layout[6].program_name, "C-ITEM");
  const PMedItemHead& later = item_at(t, kTableSelector0, 1)->head;
  EXPECT_STREQ(later.program_name, "B-ITEM");
  EXPECT_EQ(later.first_occurrence, 1);
  EXPECT_EQ(later.occurrences[0], 2);
  EXPECT_EQ(later.occurrences[1], 2);
  EXPECT_EQ(later.occurrences[2], -1);
  EXPECT_EQ(later.base_offset, 40u);  // the data offset of the first occurrence's field
  EXPECT_EQ(later.data_offset, 46u);
}

// Below level 132 every elementary occurrence is also an item of kind 3
// after the fields: its length from the entry's value at 2, its offset from
// the value at 22, linked to its occurrence; level 132 makes none.
TEST(RecordLayout, ElementaryOccurrencesBecomeLayoutItems) {
  for (uint8_t level : {130, 131, 132}) {
    SCOPED_TRACE(level);
    FreshMedium m;
    FormBuilder b = layout_form(100, level, true);
    ASSERT_EQ(m.convert(b), 0) << m.error.kind;
    PMACSTBL* t = m.table;
    EXPECT_EQ(t->index_count, 2);  // layout items have no index entry
    if (level == 132) {
      EXPECT_EQ(t->item_counts[kTableSelector0], 2);
      continue;
    }
    ASSERT_EQ(t->item_counts[kTableSelector0], 2 + 7);
    for (uint16_t i = 0; i < 7; ++i) {
      const PMedItemHead& h = item_at(t, kTableSelector0, static_cast<uint16_t>(2 + i))->head;
      EXPECT_EQ(h.kind, kItemLayout);
      EXPECT_EQ(h.flags & 0x02, 0x02);
      EXPECT_EQ(h.sequence, i + 1);
      EXPECT_EQ(h.length, i < 6 ? 2 : 5);
      EXPECT_EQ(h.data_offset, i < 6 ? 40u : 60u);
      EXPECT_EQ(std::string(h.name, 6), i < 6 ? "B     " : "C     ");
      EXPECT_STREQ(h.program_name, i < 6 ? "B-ITEM" : "C-ITEM");
    }
    const PMedItemHead& fourth = item_at(t, kTableSelector0, 2 + 3)->head;
    EXPECT_EQ(fourth.occurrences[0], 2);
    EXPECT_EQ(fourth.occurrences[1], 2);
    EXPECT_EQ(fourth.first_occurrence, 1);
    EXPECT_EQ(fourth.base_offset, 40u);  // the field B1 of occurrence 1 comes first
  }
}

TEST(RecordLayout, ALeafRepeatedToTheLimit) {
  // No record length: 65,535 occurrences at most, each made once.
  FreshMedium m;
  FormBuilder b;
  b.level(130);
  b.section(208, {0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 'Q', ' ', ' ', ' ', ' ', ' ', 0, 0});
  b.put16(248, 24);
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  ASSERT_EQ(m.table->occurrence_count, 65535);
  EXPECT_EQ(m.table->record_layout[65534].number, 65535);
  EXPECT_EQ(m.table->record_layout[65534].first, 1);
}

TEST(RecordLayout, OccurrencesPastTheRecordAreRefused) {
  {
    FreshMedium m;  // 7 occurrences of a 6-byte record
    FormBuilder b = layout_form(6);
    EXPECT_EQ(m.convert(b), -1);
    EXPECT_EQ(m.error.kind, kKindLevel);
    EXPECT_EQ(m.table->record_layout, nullptr);
  }
  FreshMedium m;  // 65,535 at every level
  FormBuilder b;
  b.level(130).put16(24, 60000);
  std::vector<uint8_t> layout;
  for (uint8_t level = 1; level <= 3; ++level) {
    std::vector<uint8_t> e(24, 0);
    e[1] = level;
    e[6] = e[7] = 0xFF;
    layout.insert(layout.end(), e.begin(), e.end());
  }
  b.section(208, layout);
  b.put16(248, static_cast<uint16_t>(layout.size()));
  EXPECT_EQ(m.convert(b), -1);
  EXPECT_EQ(m.error.kind, kKindLevel);
}

// A bodies form of layout 5 with one link descriptor (header 774 = 12)
// and the groups START and END.
FormBuilder linked(std::vector<uint8_t> descriptor) {
  FormBuilder b = layout_form(100);
  b.put8(36, 0x08).put8(258, 5).put16(774, 12);
  b.group({.name = "START"}).group({.name = "END"});
  descriptor.resize(12, 0);
  b.section(524, descriptor);
  return b.field({.name = "C", .type = 0x20});
}

TEST(Links, EntriesTieGroupsAndMarkTheirFields) {
  FreshMedium m;
  // Layout entry C, start group 0 and end group 1, flag bit 0.
  FormBuilder b = linked({2, 0, 0xC1, 0, 0, 0, 1, 0});
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  PMACSTBL* t = m.table;
  ASSERT_EQ(t->link_count, 1);
  const PMedLink& link = t->links[0];
  EXPECT_EQ(std::string(link.name, 8), name8("C"));
  EXPECT_STREQ(link.program_name, "C-ITEM");
  EXPECT_EQ(link.flags, 0x03);
  EXPECT_EQ(link.start_group, &t->groups[0]);
  EXPECT_EQ(link.end_group, &t->groups[1]);
  EXPECT_EQ(t->groups[0].link_count, 1);
  EXPECT_EQ(t->constants->link_groups, 2);
  EXPECT_EQ(t->constants->links, t->links);
  EXPECT_NE(item_at(t, kTableSelector0, 2)->head.flags & 0x20, 0);
}

// A text field with a linked text (attribute byte 3 bit 7, word 4 bit 7)
// and a definition text (byte 7 bit 7), both found through the text table
// by the field's item entry; `text_at` is where the linked text lies.
FormBuilder linked_text_form(uint16_t text_at) {
  FormBuilder b;
  FieldShape f{.name = "T", .type = 0x20, .width = 5, .length = 5};
  f.attributes[3] = 0x80;
  f.attributes[4] = 0x80;
  f.attributes[7] = 0x80;
  b.field(f);
  // The field list's only entry refers to its item entry.
  const auto& image = b.build();
  uint32_t list = 0;
  std::memcpy(&list, &image[164], 4);
  uint16_t reference = 0;
  std::memcpy(&reference, &image[list + 6], 2);
  reference &= 0x7FFF;
  std::vector<uint8_t> entry(16, 0);
  std::memcpy(&entry[2], &reference, 2);
  std::memcpy(&entry[4], &text_at, 2);
  b.section(528, entry);
  b.put16(776, 16);
  b.section(532, {5, 0, 0, 0, 'H', 'E', 'L', 'L', 'O'});
  b.section(536, {7, 0xC0, 0, 0, 'X', 'Y', 0});  // its length with the head, a zero byte of padding
  return b;
}

TEST(LinkedTexts, FoundThroughTheTextTable) {
  FreshMedium m;
  FormBuilder b = linked_text_form(0);
  ASSERT_EQ(m.convert(b), 0) << m.error.kind;
  const PMedTextTail& text = item_at(m.table, kTableSelector0, 0)->text;
  ASSERT_NE(text.linked_text, nullptr);
  EXPECT_EQ(std::string(text.linked_text, text.linked_length), "HELLO");
  EXPECT_NE(text.attr_word120 & 0x1000, 0);
  EXPECT_EQ(text.attr_word118 & 0x8010, 0x8010);
  ASSERT_NE(text.definition_text, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(text.definition_text), text.definition_text_length), "XY");
  EXPECT_EQ(m.table->constants->counts[5], 1);  // 162
}

TEST(DefinitionParts, OutsideTheirCountsIsRefused) {
  struct Case {
    const char* name;
    FormBuilder (*shape)();
    int32_t kind;
  };
  const Case cases[] = {
      {"group list longer than the tables", [] { FormBuilder b; b.group({.name = "DE"}); b.build(); b.put16(224, 0xFFF0); return b; },
       kKindUnusable},
      {"group record past the tables",
       [] { FormBuilder b; b.put8(36, 0x20); b.section(160, {'D', 'E', ' ', ' ', ' ', ' ', 0xF0, 0x7F}); b.put16(224, 8); return b; },
       kKindUnusable},
      {"figure count past the list", [] { FormBuilder b; b.figure({1}); b.build(); b.put16(94, 2000); return b; },
       kKindUnusable},
      {"group figures past the figure list",
       [] { FormBuilder b; b.group({.name = "DE"}).figure({1}); b.section(320, {0, 0, 2, 0}); return b; }, kKindUnusable},
      {"drawing data past the tables",
       [] { FormBuilder b; b.section(168, {'D', ' ', ' ', ' ', ' ', ' ', 0xF0, 0x7F, 0xFF, 0xFF}); return b; },
       kKindUnusable},
      {"more partitions than declared", [] { return partitioned(1); }, kKindUnusable},
      {"partition entry shorter than its head",
       [] { FormBuilder b = partitioned(2); b.build(); b.put32(616, b.section(0x3F0, {20, 0, 0, 0, 0xFF, 0xFF})); return b; },
       kKindUnusable},
      {"layout size past the tables", [] { FormBuilder b = layout_form(100); b.build(); b.put16(248, 0xFFF0); return b; },
       kKindUnusable},
      {"link naming a layout entry past the layout", [] { return linked({9, 0, 0x01}); }, kKindUnusable},
      {"linked text past the tables", [] { return linked_text_form(0x7000); }, kKindUnusable},
      {"link naming a group past the groups", [] { return linked({2, 0, 0x80, 0, 5}); }, kKindUnusable},
      {"level-2 group record past its list",
       [] { FormBuilder b; b.put8(36, 0x08); b.put8(258, 4); b.section(520, {40, 0, 1, 0, 'H', 'D', ' ', ' '}); b.put16(772, 8); return b; },
       kKindUnusable},
      {"level-2 list past the tables",
       [] { FormBuilder b; b.put8(36, 0x08); b.put8(258, 3); b.section(520, {8, 0, 1, 0, 'H', 'D', ' ', ' '}); b.put16(772, 0xFFF0); return b; },
       kKindUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMedium m;
    FormBuilder b = c.shape();
    EXPECT_EQ(m.convert(b), -1);
    EXPECT_EQ(m.error.kind, c.kind);
    EXPECT_EQ(m.table->groups, nullptr);
    EXPECT_EQ(m.table->index, nullptr);
  }
}

// grouped_form() with figures: one free, one of the first group.
FormBuilder figured_form() {
  FormBuilder b = grouped_form();
  b.level(130).figure({12, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}).figure({12, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  b.section(320, {0, 0, 0, 0, 1, 0, 1, 0});
  return b;
}

TEST(DefinitionParts, AllocationFailuresReleaseEverything) {
  struct Case {
    const char* point;
    FormBuilder (*shape)();
  };
  const Case cases[] = {{"medium_groups", grouped_form},
                        {"medium_group_index", grouped_form},
                        {"medium_drawings", grouped_form},
                        {"medium_group_figures", figured_form},
                        {"medium_figures", figured_form},
                        {"medium_partitions", [] { return partitioned(2); }},
                        {"medium_record_layout", [] { return layout_form(100); }},
                        {"medium_links", [] { return linked({2, 0, 0xC1, 0, 0, 0, 1, 0}); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    const std::string setting = std::string("formengine_alloc:") + c.point;
    testing_support::ScopedEnv fault("COBPLAT_FAULT", setting.c_str());
    FormBuilder b = c.shape();
    FreshMedium m;
    EXPECT_EQ(m.convert(b), -1);
    EXPECT_EQ(m.error.kind, -1);
    EXPECT_EQ(m.error.detail, kNoMediumTable);
    EXPECT_EQ(m.table->groups, nullptr);
    EXPECT_EQ(m.table->record_layout, nullptr);
    // The sanitizer's leak check at exit reports any block left behind.
  }
}

}  // namespace
}  // namespace form_model_testing
