// Fields written one record at a time on a form without groups: each at
// its line and column, a field above the print position on a new page,
// relative moves of "FW" through the line table, the page's end, the
// reserved name of every field and the errors of the record search.
#include <cstring>

#include "forms/engine/records/records.h"
#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

using FieldPosition = RecordsSession;

// Fields A (line 3, column 4), B (line 11, column 20) and C (line 5,
// column 1) of a form of 1/6-inch lines; each reads its own bytes.
FormFileBuilder three_fields(uint16_t lines = 66) {
  FormFileBuilder f = plain_form(lines);
  f.field({.name = "A", .type = 0x22, .line = 2, .column = 4, .width = 3, .length = 3})
      .field({.name = "B", .type = 0x22, .line = 10, .column = 20, .width = 5, .length = 5, .record_offset = 3})
      .field({.name = "C", .type = 0x22, .line = 4, .column = 1, .width = 4, .length = 4, .record_offset = 8});
  return f;
}

TEST_F(FieldPosition, FieldsAtTheirLinesAndColumnsAndAboveOnANewPage) {
  form("F1", three_fields());
  open_job();
  ASSERT_EQ(write("  ", "A", "F1", "    ", "AAA"), 0) << status();
  ASSERT_EQ(write("  ", "B", "F1", "    ", "...BBBBB"), 0) << status();
  EXPECT_EQ(session()->records.line_pos, 11u * 1200 - 1 - 1200) << "the top of line 11, one dot up";
  ASSERT_EQ(write("  ", "A", "F1", "    ", "CCC"), 0) << status();
  finish();
  EXPECT_EQ(pages(), 2);
  const std::vector<Word> all = words();
  const Word* a = word(all, "AAA");
  const Word* b = word(all, "BBBBB");
  const Word* c = word(all, "CCC");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->page, 1);
  EXPECT_EQ(b->page, 1);
  EXPECT_EQ(c->page, 2) << "a field above the print position starts a new page";
  EXPECT_NEAR(units_x(*a), column_x(4 * 720), 1);
  EXPECT_NEAR(units_x(*b), column_x(20 * 720), 1);
  const double below = below_cell(*a, 2 * 1200);
  EXPECT_GE(below, 0);
  EXPECT_LT(below, 1200);
  EXPECT_NEAR(below_cell(*b, 10 * 1200), below, 1);
  EXPECT_NEAR(below_cell(*c, 2 * 1200), below, 1);
}

// "FW" moves a field by lines of the table from its own line, down (A)
// or up (S); on a form of 6 lines a move of 8 goes through the cycle.
TEST_F(FieldPosition, ForwardWritesMoveThroughTheLineTable) {
  form("SIX", three_fields(6));
  open_job();
  ASSERT_EQ(write("FW", "A", "SIX", "A008", "AAA"), 0) << status();
  ASSERT_EQ(write("FW", "C", "SIX", "S002", "........CCCC"), 0) << status();
  EXPECT_EQ(write("FW", "C", "SIX", "S005", "........EEEE"), -1);
  EXPECT_EQ(status(), "61");
  finish();
  const std::vector<Word> all = words();
  const Word* a = word(all, "AAA");
  const Word* c = word(all, "CCCC");
  ASSERT_TRUE(a && c);
  EXPECT_EQ(c->page, 2) << "line 3 lies above line 11";
  const double below = below_cell(*a, 10 * 1200);
  EXPECT_GE(below, 0);
  EXPECT_LT(below, 1200);
  EXPECT_NEAR(below_cell(*c, 2 * 1200), below, 1);
}

// A target exactly at the page's length is beyond the page; one dot above
// is on it.
TEST_F(FieldPosition, TheLastDotOfThePage) {
  form("F1", three_fields());
  open_job();
  ASSERT_EQ(write("  ", "A", "F1", "    ", "AAA"), 0) << status();
  formengine::Zelct* s = session();
  ZqErrCtx ctx{};
  int32_t move = 0;
  const int32_t page_len = formengine::page_length(s);
  EXPECT_EQ(page_len, 84188) << "A4";
  s->records.group_top = page_len - 100;
  EXPECT_EQ(zqcdt120_line(&ctx, s, 100, &move), -1);
  EXPECT_EQ(ctx.primary.code, formengine::kBeyondPage);
  EXPECT_EQ(zqcdt120_line(&ctx, s, 99, &move), formengine::kLineFlush | formengine::kLineMove);
  EXPECT_EQ(move, page_len - 1 - static_cast<int32_t>(s->records.line_pos));
  s->records.group_top = -100;
  EXPECT_EQ(zqcdt120_line(&ctx, s, 99, &move), -1);
  EXPECT_EQ(ctx.primary.code, formengine::kAboveTop);
  s->records.group_top = 0;
  // The form already in use: nothing changes, nothing is reported.
  const uint32_t page = s->ditbl->page_counter, line_pos = s->records.line_pos;
  ZqErrCtx change{};
  EXPECT_EQ(zqccm203_mdchg(&change, s, "F1"), 0);
  EXPECT_EQ(change.primary.code, 0u);
  EXPECT_EQ(s->ditbl->page_counter, page);
  EXPECT_EQ(s->records.line_pos, line_pos);
  // With a sheet inserted by hand, fields are placed without line moves.
  s->print_mode = 2;
  EXPECT_EQ(zqcdt120_line(&ctx, s, 99, &move), formengine::kLineFlush);
  EXPECT_EQ(move, 0);
  s->print_mode = 0;
  finish();
}

TEST_F(FieldPosition, EveryFieldAndTheRecordSearchErrors) {
  form("F1", three_fields());
  open_job();
  const std::string data = "AAA" "BBBBB" "CCCC";
  EXPECT_EQ(write("  ", "@ALLFX", "F1", "    ", data), -1) << "only blanks may follow the reserved name";
  EXPECT_EQ(status(), "24");
  EXPECT_EQ(detail(), 0x2040);
  EXPECT_EQ(write("  ", "NONE", "F1", "    ", data), -1);
  EXPECT_EQ(status(), "24");
  EXPECT_EQ(detail(), 0x2040);
  ASSERT_EQ(write("  ", "@ALLF", "F1", "    ", data), 0) << status();
  // A short record: the fields past its end get what is left of it.
  ASSERT_EQ(write("  ", "@ALLF", "F1", "    ", "ZZZZ"), 0) << status();
  finish();
  const std::vector<Word> all = words();
  for (const char* text : {"AAA", "BBBBB", "CCCC", "ZZZ", "Z"}) EXPECT_NE(word(all, text), nullptr) << text;
  EXPECT_EQ(pages(), 4) << "in the index's order C lies above B: each record takes two pages";
}

// In a session of EBCDIC data the record name is in the data's code as
// well, as are the names of the form once it is read: the name finds its
// field; the same name in ASCII names nothing.
TEST_F(FieldPosition, RecordNamesInTheDataCode) {
  form("F1", three_fields());
  openblk_.head[0] = 4;
  open_job();
  auto write_named = [&](const std::string& name, const std::string& data) {
    set_padded(0, "  ", 2);
    std::memcpy(forms::control_field(ctl_, 2), name.data(), 8);
    set_padded(10, "F1", 8);
    set_padded(18, "    ", 4);
    const uint32_t length = static_cast<uint32_t>(data.size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    record_ = data;
    return ZelpWriteLib(handle_, &ctl_, record_.data());
  };
  const std::string ebcdic_a = "\xC1" + std::string(7, '\x40');
  ASSERT_EQ(write_named(ebcdic_a, "\xC1\xC2\xC3"), 0) << status();
  EXPECT_EQ(write_named("A       ", "\xC1\xC2\xC3"), -1);
  EXPECT_EQ(status(), "24");
  EXPECT_EQ(detail(), 0x2040);
  finish();
  EXPECT_EQ(words().size(), 1u) << "field A was written once";
}

TEST_F(FieldPosition, NoSheetLoadedInManualInsertion) {
  form("F1", three_fields());
  open_job();
  session()->print_mode = 2;
  EXPECT_EQ(write("  ", "A", "F1", "    ", "AAA"), -1);
  EXPECT_EQ(status(), "78");
  EXPECT_EQ(detail(), 0x3090);
  session()->print_mode = 0;
  finish();
}

}  // namespace
}  // namespace records_testing
