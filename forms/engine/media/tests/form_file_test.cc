// Forms written by formdefs' write entry and read back by its read entry,
// then turned into media: the references of both addressings (2-byte units
// and byte offsets) lead to the item records and group records the file
// holds, in both geometries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/engine/formdefs/memory/global_blocks.h"
#include "forms/engine/media/medium_build.h"
#include "forms/engine/media/medium_scan.h"
#include "forms/engine/media/tests/form_file_builder.h"
#include "testing/temp_dir.h"

namespace media_testing {
namespace {

using namespace formengine::media;

// The medium of a form file, read by formdefs as the engine's read does.
struct FileMedium {
  formdefs::testing::ReadBlocks read{4};
  PMACSTBL* medium = nullptr;
  MediumError error;

  explicit FileMedium(const std::string& path) {
    read.file(path);
    if (read.read() < 0) return;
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
    form.group({.name = "DE", .record = true, .start = 0, .height = 9, .fields = {0}, .drawings = {1}});
    ASSERT_GE(form.write(path), 0);
    FileMedium m(path);
    ASSERT_NE(m.medium, nullptr) << m.error.kind << " " << m.error.detail;
    ASSERT_EQ(m.medium->drawing_count, 2);
    ASSERT_EQ(m.medium->index_count, 3);
    const PMedIndex& box = m.medium->index[1];
    EXPECT_EQ(std::string(box.name, 8), "BOX     ");
    EXPECT_EQ(box.item_class, kIndexDrawing);
    const PMedItem* item = indexed_item(m.medium, box);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->large[0], 112);  // the class code of type 4
    EXPECT_EQ(item->head.line, 2 * 1200);  // the top of line 3 for a drawing item
    EXPECT_EQ(item->head.column, 3 * 720);
    EXPECT_EQ(indexed_item(m.medium, m.medium->index[2])->large[0], 96);  // type 8
    const PMedGroup& de = m.medium->groups[0];
    ASSERT_EQ(de.index_count, 2);
    EXPECT_EQ(std::string(de.index[0].name, 8), "A       ");
    EXPECT_EQ(std::string(de.index[1].name, 8), "RULE    ");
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
}  // namespace media_testing
