// Scans and searches over a converted medium: the whole-medium scan and its
// continuation, group searches and the scope they set, searches by name and
// by program data name, and the engine's own accessors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/form_model/tests/fresh_medium.h"

namespace form_model_testing {
namespace {

using namespace formengine::form_model;

// Fields A and B, drawing items D (in no group) and a second D in group
// G2, groups G1 (A and a figure) and G2 (B and the second D), a free figure.
FormBuilder scanned_form() {
  FormBuilder b;
  b.level(130);
  b.field({.name = "A", .type = 0x20, .width = 1, .length = 1});
  b.field({.name = "B", .type = 0x20, .line = 1, .width = 1, .length = 1});
  b.drawing({.name = "D", .type = 4, .line = 2, .height = 1, .width = 1});
  b.drawing({.name = "D", .type = 8, .line = 3, .height = 1, .width = 1});
  std::vector<uint8_t> record(28, 0);
  record[2] = 1;
  b.group({.name = "G1", .record = record, .members = {{0, false}}});
  b.group({.name = "G2", .record = record, .members = {{1, false}, {1, true}}});
  b.figure({12, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}).figure({12, 0x04, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  b.section(320, {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

std::string name_of(void* item) { return std::string(static_cast<PMedItem*>(item)->head.name, 1); }

TEST(MediumScan, WholeMediumScanContinues) {
  FreshMedium m;
  FormBuilder b = scanned_form();
  ASSERT_EQ(m.load(b), 0) << m.error.kind;
  PMACSTBL* t = m.table;
  ASSERT_NE(get_field(t, 0x8001), nullptr);
  // A second 0x8001 with the scan under way goes on with B.
  void* second = get_field(t, 0x8001);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(name_of(second), "B");
  EXPECT_EQ(get_field(t, 0x8001), nullptr);
  // The end cleared the scan: 0x8001 starts again from A.
  EXPECT_EQ(name_of(get_field(t, 0x8001)), "A");
  // Drawing items: the 160-byte records, both of them; no figures in the
  // whole-medium scope.
  EXPECT_EQ(get_field(t, 0x8002), drawing_at(t, 0));
  EXPECT_EQ(get_field(t, 2), drawing_at(t, 1));
  EXPECT_EQ(get_field(t, 2), nullptr);
  EXPECT_EQ(get_field(t, 0x8003), nullptr);
  EXPECT_EQ(get_field(t, 0x8007), nullptr);
}

TEST(MediumScan, GroupSearchSetsTheScope) {
  FreshMedium m;
  FormBuilder b = scanned_form();
  ASSERT_EQ(m.load(b), 0);
  PMACSTBL* t = m.table;
  EXPECT_EQ(get_group(t, 4), &t->groups[0]);
  EXPECT_EQ(name_of(get_field(t, 1)), "A");
  EXPECT_EQ(get_field(t, 1), nullptr);
  EXPECT_EQ(get_field(t, 3), &t->groups[0].figures[0]);
  EXPECT_EQ(get_group(t, 4), &t->groups[1]);
  EXPECT_EQ(get_group(t, 4), nullptr);
  EXPECT_EQ(get_group(t, 4), nullptr);  // again and again
  EXPECT_EQ(get_group(t, 2), nullptr);
  EXPECT_EQ(get_group(t, 4), &t->groups[0]);  // another kind first: from the start
  EXPECT_EQ(PMedFirstGroup(t), &t->groups[0]);
  EXPECT_EQ(PMedNextFreeFigure(t), &t->figures[0]);
  EXPECT_EQ(PMedNextFreeFigure(t), nullptr);
}

TEST(MediumScan, SearchesByName) {
  FreshMedium m;
  FormBuilder b = scanned_form();
  ASSERT_EQ(m.load(b), 0);
  PMACSTBL* t = m.table;
  void* found = nullptr;
  EXPECT_EQ(search_name(&found, t, "D", 2), 2);
  EXPECT_EQ(found, drawing_at(t, 0));
  EXPECT_EQ(search_name(&found, t, "G2", 0), 0);
  EXPECT_EQ(found, &t->groups[1]);
  // With G2 current, its own D comes before the medium's first.
  EXPECT_EQ(search_name(&found, t, "D", 2), 2);
  EXPECT_EQ(found, drawing_at(t, 1));
  EXPECT_EQ(search_name(&found, t, "B", 1), 1);
  EXPECT_EQ(found, item_at(t, kTableSelector0, 1));
  // The scope is empty after a field search.
  EXPECT_EQ(get_field(t, 1), nullptr);
  EXPECT_EQ(search_name(&found, t, "B", 3), -1);
  EXPECT_EQ(search_name(&found, t, "NONE", 1), -1);
  // formdefs' media compare 6 bytes: a seventh character does not count.
  EXPECT_EQ(search_name(&found, t, "G1    XY", 0), 0);
  PMedGroup* group = nullptr;
  PMedIndex* index = nullptr;
  uint16_t count = 0;
  EXPECT_EQ(PMedGroupAt(&group, t, t->constants, 1, &index, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(PMedNextItem(t, index, count, 1), drawing_at(t, 1));
  EXPECT_EQ(PMedNextItem(t, index, count, 2), nullptr);
  EXPECT_EQ(PMedGroupAt(&group, t, t->constants, t->group_count, &index, &count), -1);
}

// Program data names from the long form of the name list (header 158 at
// 192): item name, code byte, length, name.
FormBuilder named_form(const std::vector<std::pair<std::string, std::string>>& names) {
  FormBuilder b;
  b.level(130).put8(158, 192);
  std::vector<uint8_t> list(12, 0);
  list[8] = 12;
  for (const auto& [item, program] : names) {
    std::vector<uint8_t> e(10, 0);
    std::string n = item;
    n.resize(6, ' ');
    std::memcpy(e.data(), n.data(), 6);
    e[9] = static_cast<uint8_t>(program.size());
    e.insert(e.end(), program.begin(), program.end());
    list.insert(list.end(), e.begin(), e.end());
    b.field({.name = item, .type = 0x20});
  }
  list[10] = static_cast<uint8_t>(list.size() - 12);
  b.section(204, list);
  return b;
}

TEST(MediumScan, ProgramDataNames) {
  {
    FreshMedium m;
    FormBuilder b = named_form({{"F1", "CUST-NAME"}, {"F2", "CUST"}});
    ASSERT_EQ(m.convert(b), 0);
    PMACSTBL* t = m.table;
    EXPECT_EQ(program_to_field(t, "CUST"), &t->index[1]);
    EXPECT_EQ(program_to_field(t, "CUST-NAME"), &t->index[0]);
    EXPECT_EQ(program_to_field(t, "CUST-"), nullptr);
    EXPECT_STREQ(PMedFindPrgName(t, "F2"), "CUST");
    uint8_t code = 9;
    EXPECT_STREQ(PMedFindPrgNameCode(t, "F1", &code), "CUST-NAME");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(PMedFindPrgName(t, "F9"), nullptr);
    EXPECT_EQ(PMedPrgNameCode(t, "F9", nullptr), 0);
    EXPECT_EQ(PMedPrgNameCode(t, "", "F1"), 0);
    EXPECT_EQ(PMedPrgNameCode(t, "", ""), 1);
  }
  // A UCS-2 medium compares two zero bytes: "A" alone is not "AB".
  FreshMedium m;
  FormBuilder b = named_form({{"F1", std::string("A\0B\0", 4)}});
  ConversionSession ucs2;
  ucs2.code_kind = 16;
  ASSERT_EQ(m.convert(b, ucs2), 0);
  PMACSTBL* t = m.table;
  const char ab[] = {'A', 0, 'B', 0, 0, 0};
  const char a[] = {'A', 0, 0, 0};
  EXPECT_EQ(program_to_field(t, ab), &t->index[0]);
  EXPECT_EQ(program_to_field(t, a), nullptr);
  // Without a table: code 1, no names.
  FreshMedium bare;
  FormBuilder plain;
  plain.field({.name = "F1"});
  ASSERT_EQ(bare.convert(plain), 0);
  EXPECT_EQ(PMedPrgNameCode(bare.table, "F1", nullptr), 1);
  EXPECT_EQ(PMedFindPrgName(bare.table, "F1"), nullptr);
  EXPECT_EQ(program_to_field(bare.table, "F1"), nullptr);
}

}  // namespace
}  // namespace form_model_testing
