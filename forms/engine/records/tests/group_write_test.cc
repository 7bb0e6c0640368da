// Groups of a form that lays out groups: a relative group in line units
// placed by the advancing words of "PW" and by plain writes, an absolute
// group in dot units, the guard lines, the page's end and check writes.
#include <array>
#include <cstring>

#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

using GroupWrite = RecordsSession;

// DET: a relative group one line high, its field D on its line; HEAD: a
// group at line 2, two lines high, its field H on its first line.
FormFileBuilder group_form() {
  FormFileBuilder f = plain_form();
  f.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4})
      .field({.name = "H", .type = 0x22, .line = 0, .column = 30, .width = 4, .length = 4});
  f.group({.name = "DET", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {0}});
  f.group({.name = "HEAD", .record = true, .start = 1, .height = 2, .fields = {1}});
  return f;
}

// Blocks of 40,000 and 44,188 (the rest of the A4 page), the first current.
void two_blocks(formengine::Zelct* s) {
  s->block = 1;
  s->last_block = 2;
  s->pages.form.block_sizes[0][0] = 40000;
  s->pages.form.block_sizes[1][0] = 44188;
}

class Groups : public GroupWrite {
 protected:
  void SetUp() override {
    GroupWrite::SetUp();
    form("G", group_form());
    open_job();
  }
  // The word's line (from 0) on its page, and that it stands as every
  // other word does in its line (the first line's cell starts a dot lower
  // and is taller).
  int32_t line_of(const Word& w) {
    const int32_t line = static_cast<int32_t>((units_y(w) + 1) / 1200);
    if (line == 0) return line;
    const double below = below_cell(w, line * 1200);
    if (below_ < 0) below_ = below;
    EXPECT_NEAR(below, below_, 1) << w.text;
    return line;
  }
  double below_ = -1;
};

TEST_F(Groups, AdvancingWordsOfPositionedWrites) {
  ASSERT_EQ(write("PW", "DET", "G", "P005", "L05 "), 0) << status();   // to line 5
  ASSERT_EQ(write("PW", "DET", "G", "A002", "A2  "), 0) << status();   // two lines on
  // Writes without a move first print on the line of the last group:
  // blank here, so that nothing overprints.
  ASSERT_EQ(write("PW", "DET", "G", "B001", "    "), 0) << status();   // written, then a line on
  ASSERT_EQ(write("  ", "DET", "G", "    ", "NEXT"), 0) << status();   // at the line reached
  ASSERT_EQ(write("PW", "DET", "G", "APAG", "AP  "), 0) << status();   // a new page first
  ASSERT_EQ(write("PW", "DET", "G", "P010", "P10 "), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "BPAG", "    "), 0) << status();   // written, then a new page
  ASSERT_EQ(write("  ", "DET", "G", "    ", "TOP "), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P003", "P3  "), 0) << status();
  finish();
  EXPECT_EQ(pages(), 3);
  const std::vector<Word> all = words();
  const Word* first_of_page = word(all, "AP");
  ASSERT_NE(first_of_page, nullptr);
  EXPECT_EQ(first_of_page->page, 2);
  EXPECT_LT(units_y(*first_of_page), 1200) << "on the first line, which starts a dot lower";
  struct Expected { const char* text; int page; int32_t line; };
  for (const Expected& e : std::initializer_list<Expected>{{"L05", 1, 4}, {"A2", 1, 6}, {"NEXT", 1, 7},
                                                           {"P10", 2, 9}, {"TOP", 3, 0}, {"P3", 3, 2}}) {
    const Word* w = word(all, e.text);
    ASSERT_NE(w, nullptr) << e.text;
    EXPECT_EQ(w->page, e.page) << e.text;
    EXPECT_EQ(line_of(*w), e.line) << e.text;
    EXPECT_NEAR(units_x(*w), column_x(2 * 720), 1) << e.text;
  }
}

TEST_F(Groups, DotUnitGroupAtItsPositionAndAboveOnTheNextPage) {
  ASSERT_EQ(write("  ", "HEAD", "G", "    ", "H1  "), 0) << status();
  ASSERT_EQ(write("  ", "HEAD", "G", "    ", "H2  "), 0) << status();
  finish();
  EXPECT_EQ(pages(), 2);
  const std::vector<Word> all = words();
  for (const char* text : {"H1", "H2"}) {
    const Word* w = word(all, text);
    ASSERT_NE(w, nullptr) << text;
    EXPECT_EQ(line_of(*w), 1) << text;
    EXPECT_NEAR(units_x(*w), column_x(30 * 720), 1) << text;
  }
}

TEST_F(Groups, GuardLinesPushPositionedWritesAndRefuseOthers) {
  session()->records.top_guard = 1;
  ASSERT_EQ(write("PW", "DET", "G", "P001", "G1  "), 0) << status();
  EXPECT_EQ(write("  ", "HEAD", "G", "    ", "H1  "), -1) << "line 2 lies in the guard";
  EXPECT_EQ(status(), "61");
  EXPECT_EQ(write("PW", "DET", "G", "P069", "G69 "), -1) << "line 69 lies in the bottom guard";
  EXPECT_EQ(status(), "62");
  ASSERT_EQ(write("PW", "DET", "G", "P068", "G68 "), 0) << status();
  finish();
  const std::vector<Word> all = words();
  const Word* first = word(all, "G1");
  const Word* last = word(all, "G68");
  ASSERT_TRUE(first && last);
  EXPECT_EQ(line_of(*first), 2) << "pushed below the two guard lines";
  EXPECT_EQ(line_of(*last), 67);
  EXPECT_EQ(word(all, "H1"), nullptr);
}

TEST_F(GroupWrite, RelativeMovesByTheLinesOfTheTable) {
  // From line 2, 66 lines on (the whole cycle of the form's line table)
  // reach line 68 of the A4 page.
  form("G", group_form());
  open_job();
  ASSERT_EQ(write("PW", "DET", "G", "P002", "ONE "), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "A066", "TWO "), 0) << status();
  EXPECT_EQ(write("PW", "DET", "G", "A003", "OUT "), -1) << "beyond the page";
  EXPECT_EQ(status(), "62");
  finish();
  const std::vector<Word> all = words();
  const Word* two = word(all, "TWO");
  ASSERT_NE(two, nullptr);
  EXPECT_NEAR(below_cell(*two, 67 * 1200), below_cell(*word(all, "ONE"), 1200), 1);
}

// A form of two blocks of 40,000 and 44,188 (the rest of the A4 page):
// "ABLK" skips to the next block first, "BBLK" after the write; past the
// last block a block skip is a page skip.
TEST_F(Groups, BlocksOfThePage) {
  ASSERT_EQ(write("PW", "DET", "G", "P003", "B1  "), 0) << status();
  formengine::Zelct* s = session();
  ASSERT_EQ(s->block, 0) << "the form has no block table of its own";
  two_blocks(s);
  ASSERT_EQ(write("PW", "DET", "G", "ABLK", "B2  "), 0) << status();
  EXPECT_EQ(s->block, 2);
  ASSERT_EQ(write("PW", "DET", "G", "A002", "B2L2"), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "BBLK", "    "), 0) << status();
  ASSERT_EQ(write("  ", "DET", "G", "    ", "NEXT"), 0) << status();
  finish();
  EXPECT_EQ(pages(), 2);
  const std::vector<Word> all = words();
  const Word* b1 = word(all, "B1");
  const Word* b2 = word(all, "B2");
  const Word* b2l2 = word(all, "B2L2");
  const Word* next = word(all, "NEXT");
  ASSERT_TRUE(b1 && b2 && b2l2 && next);
  EXPECT_EQ(b2->page, 1);
  EXPECT_EQ(b2l2->page, 1);
  EXPECT_EQ(next->page, 2);
  EXPECT_NEAR(units_y(*b2) - 40000, units_y(*next), 1) << "the first line of the second block";
  EXPECT_NEAR(below_cell(*b2l2, 40000 + 2 * 1200), below_cell(*b1, 2 * 1200), 1);
}

// Check writes before anything is printed start no page of their own.
TEST_F(Groups, CheckWritesFirstInTheJob) {
  const formengine::Zelct* s = session();
  ASSERT_EQ(write("CT", "DET", "G", "CHKP"), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P071", "CHK "), 0) << status();
  EXPECT_EQ(s->records.overflow_hit, 1);
  ASSERT_EQ(write("CT", "DET", "G", "CHKP"), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P005", "CHK "), 0) << status();
  EXPECT_EQ(s->records.overflow_hit, 0);
  ASSERT_EQ(write("PW", "DET", "G", "P005", "L05 "), 0) << status();
  finish();
  EXPECT_EQ(pages(), 1);
  const std::vector<Word> all = words();
  EXPECT_EQ(word(all, "CHK"), nullptr);
  ASSERT_NE(word(all, "L05"), nullptr);
  EXPECT_EQ(line_of(*word(all, "L05")), 4);
}

TEST_F(Groups, CheckWritesTellTheFitAndLeaveTheSession) {
  ASSERT_EQ(write("PW", "DET", "G", "P005", "L05 "), 0) << status();
  const formengine::Zelct* s = session();
  const uint32_t line_pos = s->records.line_pos, page = s->ditbl->page_counter;
  const uint16_t block = s->block, line = s->line;
  struct Check { const char* word; uint8_t overflow; };
  for (const Check& c : std::initializer_list<Check>{{"P071", 1}, {"P010", 0}, {"A070", 1}, {"APAG", 0}}) {
    ASSERT_EQ(write("CT", "DET", "G", "CHKP"), 0) << status();
    ASSERT_EQ(write("PW", "DET", "G", c.word, "CHK "), 0) << c.word << ": " << status();
    EXPECT_EQ(s->records.overflow_hit, c.overflow) << c.word;
    EXPECT_EQ(s->records.line_pos, line_pos) << c.word;
    EXPECT_EQ(s->ditbl->page_counter, page) << c.word;
    EXPECT_EQ(s->block, block) << c.word;
    EXPECT_EQ(s->line, line) << c.word;
  }
  ASSERT_EQ(write("CT", "D", "G", "CHKP"), 0) << status();
  EXPECT_EQ(write("  ", "D", "G", "    ", "FLD "), -1) << "a check write of a field";
  EXPECT_EQ(status(), "24");
  EXPECT_EQ(detail(), 0x3090);
  EXPECT_EQ(write("PW", "DET", "G", "P071", "OVER"), -1) << "the same group written does not fit";
  EXPECT_EQ(status(), "62");
  finish();
  EXPECT_EQ(pages(), 1);
  const std::vector<Word> all = words();
  EXPECT_EQ(word(all, "CHK"), nullptr) << "a check write prints nothing";
  EXPECT_EQ(word(all, "FLD"), nullptr);
  EXPECT_NE(word(all, "L05"), nullptr);
}

// An under limit set for DET at the top of line 4 stops the group that
// would end below it, a check write tells so, and its reset lifts it.
TEST_F(Groups, UnderLimitStopsTheGroupBelowIt) {
  set_padded(22, "LN", 2);
  ASSERT_EQ(write("CT", "", "G", "ULMT", "DET     000004"), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P001", "P1  "), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P003", "P3  "), 0) << "the group ends at the limit: " << status();
  const formengine::Zelct* s = session();
  ASSERT_EQ(write("CT", "DET", "G", "CHKP"), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P004", "CHK "), 0) << status();
  EXPECT_EQ(s->records.overflow_hit, 1);
  EXPECT_EQ(write("PW", "DET", "G", "P004", "OVER"), -1);
  EXPECT_EQ(status(), "62");
  EXPECT_EQ(write("PW", "DET", "G", "A001", "OVER"), -1) << "a line below the third";
  EXPECT_EQ(status(), "62");
  ASSERT_EQ(write("  ", "HEAD", "G", "    ", "H1  "), 0) << "HEAD has no limit: " << status();
  set_padded(22, "RS", 2);
  ASSERT_EQ(write("CT", "", "G", "ULMT", "DET     "), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P005", "P5  "), 0) << status();
  finish();
  const std::vector<Word> all = words();
  for (const char* text : {"P1", "P3", "H1", "P5"}) EXPECT_NE(word(all, text), nullptr) << text;
  EXPECT_EQ(word(all, "CHK"), nullptr);
  EXPECT_EQ(word(all, "OVER"), nullptr);
  EXPECT_EQ(line_of(*word(all, "P3")), 2);
}

// DET made a group of a partition 20 lines down and 5 lines high: its
// lines count from the partition's top, the partition's end is "6B" ("6C"
// with a partition to go on in), the device gets the partition block
// before the group, and a new page starts the group at the partition.
TEST_F(Groups, GroupsOfAPartitionStandInIt) {
  ASSERT_EQ(write("PW", "DET", "G", "P001", "    "), 0) << status();   // loads G
  formengine::Zelct* s = session();
  formengine::form_model::PMedPartition part{}, next{};
  part.top = 20 * 1200;
  part.limit = 5 * 1200;
  s->records.cur_group->partition = &part;
  auto* form = static_cast<formengine::form_model::PMedConst*>(const_cast<void*>(s->current_form));
  form->form_kind |= 0x80;
  ASSERT_EQ(write("PW", "DET", "G", "P001", "PA1 "), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P004", "PA4 "), 0) << status();
  const uint8_t* block = s->work.partition;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), 8), "DET     ");
  int32_t values[3];
  std::memcpy(values, block + 8, sizeof values);
  EXPECT_EQ(values[0], 0) << "the partition's offset";
  EXPECT_EQ(values[1], 23 * 1200) << "the top of its line";
  EXPECT_EQ(values[2], 1200) << "its height";
  EXPECT_EQ(write("PW", "DET", "G", "P006", "OVER"), -1);
  EXPECT_EQ(status(), "6B");
  part.after_block_skip = &next;
  EXPECT_EQ(write("PW", "DET", "G", "P006", "OVER"), -1);
  EXPECT_EQ(status(), "6C");
  ASSERT_EQ(write("PW", "DET", "G", "P005", "PA5 "), 0) << "the partition's last line: " << status();
  ASSERT_EQ(write("PW", "DET", "G", "APAG", "AP  "), 0) << status();
  s->records.cur_group->partition = nullptr;
  form->form_kind &= 0x7F;
  finish();
  EXPECT_EQ(pages(), 2);
  const std::vector<Word> all = words();
  EXPECT_EQ(word(all, "OVER"), nullptr);
  struct Expected { const char* text; int page; int32_t line; };
  for (const Expected& e : std::initializer_list<Expected>{{"PA1", 1, 20}, {"PA4", 1, 23}, {"PA5", 1, 24}, {"AP", 2, 20}}) {
    const Word* w = word(all, e.text);
    ASSERT_NE(w, nullptr) << e.text;
    EXPECT_EQ(w->page, e.page) << e.text;
    EXPECT_EQ(line_of(*w), e.line) << e.text;
  }
}

// DET in a partition without another to go on in: a write-then-new-block
// ends the page, once, and the write reports that it did as a
// write-then-new-page does; the next write is on the second page.
TEST_F(Groups, AWriteThenNewBlockOfAPartitionEndsItsPageOnce) {
  ASSERT_EQ(write("PW", "DET", "G", "P001", "    "), 0) << status();   // loads G
  formengine::Zelct* s = session();
  formengine::form_model::PMedPartition part{};
  part.top = 20 * 1200;
  part.limit = 5 * 1200;
  s->records.cur_group->partition = &part;
  auto* form = static_cast<formengine::form_model::PMedConst*>(const_cast<void*>(s->current_form));
  form->form_kind |= 0x80;
  s->pages.form.flags |= formengine::kFormPartitioned;   // as when the form became current
  ASSERT_EQ(write("PW", "DET", "G", "BBLK", "BB  "), 0) << status();
  EXPECT_EQ(s->page_after_write, 1);
  EXPECT_EQ(s->ditbl->page_counter, 1u);
  ASSERT_EQ(write("PW", "DET", "G", "P002", "NEXT"), 0) << status();
  EXPECT_EQ(s->page_after_write, 0);
  EXPECT_EQ(s->ditbl->page_counter, 1u);
  s->records.cur_group->partition = nullptr;
  form->form_kind &= 0x7F;
  s->pages.form.flags &= ~formengine::kFormPartitioned;
  finish();
  EXPECT_EQ(pages(), 2);
  const std::vector<Word> all = words();
  struct Expected { const char* text; int page; int32_t line; };
  for (const Expected& e : std::initializer_list<Expected>{{"BB", 1, 20}, {"NEXT", 2, 21}}) {
    const Word* w = word(all, e.text);
    ASSERT_NE(w, nullptr) << e.text;
    EXPECT_EQ(w->page, e.page) << e.text;
    EXPECT_EQ(line_of(*w), e.line) << e.text;
  }
}

// ROW of a group break on a form of two blocks: the rows collected in the
// first block print their merged value there when a block skip ends it,
// and the row of the second block starts a run of its own.
TEST_F(GroupWrite, BlockSkipPrintsTheCollectedValues) {
  FormFileBuilder f = plain_form();
  f.field({.name = "REGION", .line = 0, .column = 2, .width = 8, .length = 8,
           .data_record = form_model_testing::member_data({.key = "RG", .layout = 0x20})})
      .field({.name = "ITEM", .line = 0, .column = 12, .width = 8, .length = 8, .record_offset = 8});
  f.group({.name = "ROW", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {0, 1}});
  form("B", f);
  open_job();
  set_padded(22, "  ", 2);
  ASSERT_EQ(write("CT", "ROW", "B", "GRPS", std::string("\x02", 1) + std::string(15, '\0') + "RG"), 0) << status();
  ASSERT_EQ(write("PW", "ROW", "B", "P003", "EAST    APPLE   "), 0) << status();
  formengine::Zelct* s = session();
  two_blocks(s);
  ASSERT_EQ(write("PW", "ROW", "B", "A001", "EAST    PEAR    "), 0) << status();
  ASSERT_EQ(write("PW", "ROW", "B", "ABLK", "WEST    PLUM    "), 0) << status();
  finish();
  EXPECT_EQ(pages(), 1);
  const std::vector<Word> all = words();
  const Word* east = word(all, "EAST");
  const Word* apple = word(all, "APPLE");
  const Word* west = word(all, "WEST");
  const Word* plum = word(all, "PLUM");
  ASSERT_TRUE(east && apple && west && plum);
  EXPECT_NEAR(units_y(*east) - units_y(*apple), 600, 2) << "the middle of the first block's two rows";
  EXPECT_NEAR(units_y(*west), units_y(*plum), 2) << "the second block's row alone in its run";
  EXPECT_GT(units_y(*plum), 40000);
}

// DET in a partition 10 lines down and HEAD in one 30 lines down: a group
// of another partition starts at its partition's top, a line-unit group
// staying in its partition goes on from the print position.
TEST_F(Groups, AGroupOfAnotherPartitionStartsAtItsTop) {
  formengine::Zelct* s = session();
  ASSERT_EQ(write("PW", "DET", "G", "P001", "    "), 0) << status();   // loads G
  formengine::form_model::PMedGroup* det = s->records.cur_group;
  ASSERT_EQ(write("  ", "HEAD", "G", "    ", "    "), 0) << status();
  formengine::form_model::PMedGroup* head = s->records.cur_group;
  formengine::form_model::PMedPartition upper{}, lower{};
  upper.top = 10 * 1200;
  lower.top = 30 * 1200;
  upper.limit = lower.limit = 5 * 1200;
  det->partition = &upper;
  head->partition = &lower;
  auto* form = static_cast<formengine::form_model::PMedConst*>(const_cast<void*>(s->current_form));
  form->form_kind |= 0x80;
  for (const auto& [access, name, word, text] : std::initializer_list<std::array<const char*, 4>>{
           {"PW", "DET", "P005", "DA5 "}, {"  ", "HEAD", "    ", "HB  "}, {"  ", "DET", "    ", "DA  "},
           {"PW", "DET", "A001", "D1  "}, {"PW", "DET", "A001", "D2  "}})
    ASSERT_EQ(write(access, name, "G", word, text), 0) << text << status();
  det->partition = head->partition = nullptr;
  form->form_kind &= 0x7F;
  finish();
  EXPECT_EQ(pages(), 1);
  const std::vector<Word> all = words();
  struct Expected { const char* text; int32_t line; };
  for (const Expected& e : std::initializer_list<Expected>{{"DA5", 14}, {"HB", 31}, {"DA", 10}, {"D1", 11}, {"D2", 12}}) {
    const Word* w = word(all, e.text);
    ASSERT_NE(w, nullptr) << e.text;
    EXPECT_EQ(line_of(*w), e.line) << e.text;
  }
}

// DET in a partition 10 lines down whose block-skip alternative lies 30
// lines down and whose page-skip alternative 2 lines down: a block skip
// goes on in the second partition on the same page, a page skip begins the
// next page in the third, and a block skip from the third, which has no
// block-skip alternative, ends the page and begins the next in it again.
TEST_F(Groups, BlockAndPageSkipsStepAlongThePagesPartitions) {
  ASSERT_EQ(write("PW", "DET", "G", "P001", "    "), 0) << status();   // loads G
  formengine::Zelct* s = session();
  formengine::form_model::PMedPartition first{}, second{}, later{};
  first.top = 10 * 1200;
  second.top = 30 * 1200;
  later.top = 2 * 1200;
  first.limit = second.limit = later.limit = 5 * 1200;
  first.after_block_skip = &second;
  first.after_page_skip = &later;
  s->records.cur_group->partition = &first;
  auto* form = static_cast<formengine::form_model::PMedConst*>(const_cast<void*>(s->current_form));
  form->form_kind |= 0x80;
  s->pages.form.flags |= formengine::kFormPartitioned;   // as when the form became current
  for (const auto& [word, text] : std::initializer_list<std::array<const char*, 2>>{
           {"P001", "F1  "}, {"ABLK", "S1  "}, {"A001", "S2  "}, {"APAG", "L1  "}, {"ABLK", "L2  "}})
    ASSERT_EQ(write("PW", "DET", "G", word, text), 0) << text << status();
  s->records.cur_group->partition = nullptr;
  form->form_kind &= 0x7F;
  s->pages.form.flags &= ~formengine::kFormPartitioned;
  finish();
  EXPECT_EQ(pages(), 3);
  const std::vector<Word> all = words();
  struct Expected { const char* text; int page; int32_t line; };
  for (const Expected& e : std::initializer_list<Expected>{
           {"F1", 1, 10}, {"S1", 1, 30}, {"S2", 1, 31}, {"L1", 2, 2}, {"L2", 3, 2}}) {
    const Word* w = word(all, e.text);
    ASSERT_NE(w, nullptr) << e.text;
    EXPECT_EQ(w->page, e.page) << e.text;
    EXPECT_EQ(line_of(*w), e.line) << e.text;
  }
}

// ZERO, a relative group of no lines, is written as a group of the first
// line's height: each plain write lands on the line after the last one
// instead of on it.
TEST_F(GroupWrite, AGroupLowerThanTheFirstLineHasItsHeight) {
  FormFileBuilder f = plain_form();
  f.field({.name = "Z", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4});
  f.group({.name = "ZERO", .record = true, .flags = 1, .spacing = 1, .height = 0, .fields = {0}});
  form("Z", f);
  open_job();
  ASSERT_EQ(write("PW", "ZERO", "Z", "P003", "Z1  "), 0) << status();
  const formengine::form_model::PMedGroup* written = session()->records.cur_group;
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->height, 1200);
  ASSERT_EQ(write("PW", "ZERO", "Z", "A001", "Z2  "), 0) << status();
  ASSERT_EQ(write("PW", "ZERO", "Z", "B001", "    "), 0) << status();
  ASSERT_EQ(write("  ", "ZERO", "Z", "    ", "Z3  "), 0) << status();
  finish();
  const std::vector<Word> all = words();
  for (const auto& [text, line] : std::initializer_list<std::pair<const char*, int32_t>>{{"Z1", 2}, {"Z2", 3}, {"Z3", 4}}) {
    const Word* w = word(all, text);
    ASSERT_NE(w, nullptr) << text;
    EXPECT_EQ(static_cast<int32_t>((units_y(*w) + 1) / 1200), line) << text;
  }
}

}  // namespace
}  // namespace records_testing
