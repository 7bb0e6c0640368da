// Rectangle fields written to the PDF device: the lines pdftotext -layout
// reads back for the line-breaking tables, word wrap and line breaks, the
// compression of a line, the reductions and the rectangles that hold no
// line.
#include <map>

#include "forms/engine/layout/tests/layout_fixture.h"

namespace {

using namespace engine_testing;
using formengine::CharField;

// "）", "（", "。" in Shift JIS.
const std::string kClose = "\x81\x6A";
const std::string kOpen = "\x81\x69";
const std::string kStop = "\x81\x42";

class RectField : public LayoutSession {
 protected:
  // A rectangle of `lines` lines of 1200 and `width` at (1 inch, y).
  static CharField rect(int32_t y, int32_t width, int32_t lines) {
    CharField f = field(7200, y, width, formengine::kAlignRectangle);
    f.rect_width = width;
    f.rect_height = 1200 * lines;
    f.line_pitch = 1200;
    f.line_break[0] = '\n';
    return f;
  }
  void table(formengine::KinsokuTable which, const std::string& text) {
    formengine::build_kinsoku_table(ditbl(), &ditbl()->layout.kinsoku[which], 255,
                                    reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), 0);
  }
  // The lines of the page as pdftotext -layout reads them, without blanks.
  std::vector<std::string> page_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(run("pdftotext -layout '" + output() + "' -"));
    for (std::string line; std::getline(in, line);) {
      std::string kept;
      for (char c : line)
        if (c != ' ' && c != '\f') kept += c;
      if (!kept.empty()) lines.push_back(kept);
    }
    return lines;
  }
  // Finishes the page: its lines are those of the cases, in turn.
  template <typename Case>
  void expect_page_lines(const std::vector<Case>& cases) {
    finish();
    const auto lines = page_lines();
    size_t at = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (const std::string& expected : c.lines) {
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at++], expected);
      }
    }
    EXPECT_EQ(at, lines.size());
  }
};

TEST_F(RectField, LinesByTheLineBreakingTables) {
  table(formengine::kKinsokuFormHead, kClose);
  table(formengine::kKinsokuFormEnd, kOpen);
  formengine::default_kinsoku_tables(ditbl(), 0);
  const std::string k5 = kKan + kJi + kKan + kJi + kKan;
  struct Case {
    const char* name;
    uint8_t rect_break;
    int32_t width, margin_right;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"line-head: the break moves back", 0x10, 5250, 0, k5 + kClose + kJi, {"漢字漢字", "漢）字"}},
      {"line-end: the break moves back", 0x08, 5250, 0, kKan + kJi + kKan + kJi + kOpen + kJi, {"漢字漢字", "（字"}},
      {"hanging into a margin wide enough", 0x20, 5250, 1050, k5 + kStop + kJi, {"漢字漢字漢。", "字"}},
      {"no hanging into a narrow margin", 0x20, 5250, 500, k5 + kStop + kJi, {"漢字漢字漢", "。字"}},
      {"a word longer than the line", 0x80, 2625, 0, "ab abcdefghij", {"ab", "abcde", "fghij"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    CharField f = rect(7200 + 5400 * static_cast<int32_t>(i), cases[i].width, 3);
    f.rect_break = cases[i].rect_break;
    f.margin_right = cases[i].margin_right;
    f.rect_width += cases[i].margin_right;
    ASSERT_EQ(lay_out(f, cases[i].text), 0) << cases[i].name;
  }
  expect_page_lines(cases);
}

TEST_F(RectField, BreakSearchKeepsWordsAndProhibitedRunsTogether) {
  table(formengine::kKinsokuFormHead, ")" + kClose);
  table(formengine::kKinsokuFormEnd, kOpen);
  struct Case {
    const char* name;
    uint8_t rect_break;
    int32_t width;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // Seven half-width cells: ")" may not begin a line, and the word it
      // ends goes to the next line whole.
      {"a line-head character after a word", 0x90, 3675, "ab cdef) gh", {"ab", "cdef)", "gh"}},
      // The blanks at the line end are passed over; the word before them
      // goes with the ")" that follows them.
      {"blanks before a line-head character", 0x90, 3150, "ab cd )x", {"ab", "cd)x"}},
      // Two closing parentheses: the line ends before the character they
      // follow.
      {"a run of line-head characters", 0x10, 5250, kKan + kJi + kKan + kJi + kClose + kClose + kJi,
       {"漢字漢", "字））字"}},
      // Nothing but line-end characters: no place to end the line, which
      // stays as filled.
      {"blocked", 0x08, 5250, kOpen + kOpen + kOpen + kOpen + kOpen + kJi, {"（（（（（", "字"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    CharField f = rect(7200 + 5400 * static_cast<int32_t>(i), cases[i].width, 3);
    f.rect_break = cases[i].rect_break;
    ASSERT_EQ(lay_out(f, cases[i].text), 0) << cases[i].name;
  }
  expect_page_lines(cases);
}

TEST_F(RectField, CompressionOfTheLineTo95Percent) {
  table(formengine::kKinsokuFormHead, kClose);
  ditbl()->layout.compress_allowed = 1;
  const std::string text = kKan + kJi + kKan + kJi + kKan + kClose + kJi;
  // Six advances of 1050 at 95 % (997 each) fit into 6000, not into 5900.
  CharField f = rect(7200, 6000, 2);
  f.rect_break = 0x10;
  ASSERT_EQ(lay_out(f, text), 0);
  const auto compressed = calls();
  ASSERT_EQ(compressed.size(), 7u) << "drawn one by one at the narrowed advances";
  EXPECT_NEAR(compressed[1].x - compressed[0].x, 9.97, 0.001);
  EXPECT_EQ(compressed[5].text, "816A");
  EXPECT_EQ(ditbl()->char_table->reduce_pct, 95);
  f = rect(12600, 5900, 2);
  f.rect_break = 0x10;
  ASSERT_EQ(lay_out(f, text), 0);
  finish();
  const auto lines = page_lines();
  const std::vector<std::string> expected = {"漢字漢字漢）", "字", "漢字漢字", "漢）字"};
  EXPECT_EQ(lines, expected);
}

TEST_F(RectField, ProportionalLineCompressesItsPunctuation) {
  table(formengine::kKinsokuFormHead, kClose);
  formengine::default_kinsoku_tables(ditbl(), 0);
  ditbl()->layout.compress_allowed = 1;
  // Five characters of 1050 fill 5500; the sixth, "）", may not start a
  // line. The five brackets drawn at 84 % (from (5250 + 5500 - 6300) x
  // 100 / 5250) make room: 5 x 882 + 1050 = 5460.
  const std::string brackets = "\x81\x75\x81\x76\x81\x75\x81\x76";   // 「」「」
  CharField f = rect(7200, 5500, 2);
  f.rect_break = 0x10;
  f.proportional = 1;
  ASSERT_EQ(lay_out(f, brackets + kKan + kClose + kJi), 0);
  EXPECT_EQ(ditbl()->char_table->reduce_pct, 84);
  EXPECT_GE(ditbl()->layout.work_capacity, 7u) << "the work table holds the field's characters";
  const auto written = calls();
  ASSERT_EQ(written.size(), 4u) << "the reduced brackets, the kanji, the reduced parenthesis, the next line";
  EXPECT_EQ(written[0].text, "8175817681758176");
  EXPECT_EQ(value(recorded("moji2")[0], "matrix"), "0.84,0,0,1");
  EXPECT_EQ(value(recorded("moji2")[1], "matrix"), "1,0,0,1");
  EXPECT_NEAR(written[1].x - written[0].x, 4 * 8.82, 0.001);
  finish();
  // One line (the stand-in draws horizontally scaled runs wider than
  // their matrix, so pdftotext reads the brackets as a word of their own),
  // the kanji after the four narrowed brackets, the next line below.
  const auto words = boxes();
  const Box head = box_of(words, "「」「」");
  const Box rest = box_of(words, "漢）");
  const Box next = box_of(words, "字");
  EXPECT_NEAR(head.x_min, page_x(7200), 0.01);
  EXPECT_NEAR(rest.x_min, page_x(7200) + 4 * 8.82, 0.01);
  EXPECT_NEAR(rest.y_min, head.y_min, 0.01);
  EXPECT_NEAR(next.y_min - head.y_min, 12, 0.01);
}

TEST_F(RectField, LineBreaksEndLines) {
  CharField f = rect(7200, 10500, 4);
  ASSERT_EQ(lay_out(f, "AB\nCD\n\nE"), 0);
  std::vector<std::string> texts;
  for (const Call& c : calls()) texts.push_back(c.text);
  const std::vector<std::string> expected = {"00410042", "00430044", "0045"};
  EXPECT_EQ(texts, expected) << "no line break written, the empty line left empty";
  const auto written = calls();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_NEAR(written[0].y - written[2].y, 36, 0.001) << "the third text three lines further down";
  // Kept, the line break is laid out as a character.
  f = rect(14400, 10500, 3);
  f.keep_breaks_opt = 1;
  ASSERT_EQ(lay_out(f, "AB\nCD"), 0);
  ASSERT_EQ(calls().size(), 5u);
  EXPECT_EQ(calls()[3].text, "00410042000A");
  EXPECT_EQ(calls()[4].text, "00430044") << "and the line ends after it";
}

TEST_F(RectField, ReductionTrialsAndTheSizeReached) {
  // 20 characters do not fit two lines of 5; the line pitch alone cannot
  // make room, so the size goes down until 20 fit.
  std::string text;
  for (int i = 0; i < 10; ++i) text += kKan + kJi;
  CharField f = rect(7200, 5250, 2);
  f.rect_opts = formengine::kRectReduce;
  f.no_reduce_warn = 1;
  ASSERT_EQ(lay_out(f, text), 0) << status();
  EXPECT_EQ(ditbl()->layout.overflow_count, 0u) << "it fits now, and the field asks for no warning";
  const auto written = calls();
  std::string all;
  for (const Call& c : written) all += c.text;
  EXPECT_EQ(all.size(), 20u * 4) << "every character written";
  const double factor = std::stod(value(recorded("moji2")[0], "matrix"));
  EXPECT_LE(factor, 0.75) << "7 of 7.45 units a line, 3 lines of 7.45 points";
  EXPECT_GT(factor, 0.3);
  finish();
  // Glyph heights: the size reached, as pdftotext reads the words.
  const auto words = boxes();
  ASSERT_FALSE(words.empty());
  for (const Box& b : words) {
    EXPECT_LT(b.y_max - b.y_min, 10.5 * 0.75) << b.text;
    EXPECT_GT(b.y_max - b.y_min, 10.5 * factor * 0.8) << b.text;
  }
}

TEST_F(RectField, PitchTrialsInTheFieldsOrder) {
  // 14 characters at a pitch of 1200 take three lines of 6 in 7350; the
  // rectangle holds two lines of 1200, or three of 1050. Narrower
  // characters (7 of 1050 a line) or closer lines make it fit: the field's
  // trial order decides which.
  std::string text;
  for (int i = 0; i < 7; ++i) text += kKan + kJi;
  struct Case {
    const char* name;
    uint8_t order;
    int32_t y, line_pitch;
    uint32_t kanji_pitch;
    size_t rows;
    size_t first_row;   // characters
  };
  const Case cases[] = {
      {"character pitches first", 0, 7200, 1200, 1050, 2, 7},
      {"the line pitch first", 0x02, 14400, 1050, 1200, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharField f = rect(c.y, 7350, 2);
    f.rect_height = 3150;
    f.kanji_pitch = 1200;
    f.rect_opts = static_cast<uint8_t>(formengine::kRectReduce | c.order);
    f.no_reduce_warn = 1;
    ASSERT_EQ(lay_out(f, text), 0);
    EXPECT_EQ(f.line_pitch, c.line_pitch);
    EXPECT_EQ(f.kanji_pitch, c.kanji_pitch);
  }
  EXPECT_EQ(ditbl()->layout.overflow_count, 0u);
  finish();
  // The rows of glyph boxes of each field.
  const auto words = boxes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, std::string> rows;   // the text of each row by its top, in hundredths of a point
    for (const Box& b : words)
      if (b.y_min >= c.y / 100.0 && b.y_min <= c.y / 100.0 + 54) rows[static_cast<int>(b.y_min * 100 + 0.5)] += b.text;
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_NEAR((std::next(rows.begin())->first - rows.begin()->first) / 100.0, c.line_pitch / 100.0, 0.02);
    EXPECT_EQ(rows.begin()->second.size(), c.first_row * 3) << rows.begin()->second;
  }
}

TEST_F(RectField, ExtendingFields) {
  // One line of rectangle that may grow to two (or, with the second
  // height, three) lines.
  const std::string two_lines = kKan + kJi + kKan + kJi + kKan + kJi;
  const std::string four_lines = two_lines + two_lines;
  const std::string three_lines = two_lines + kKan + kJi + kA;
  struct Case {
    const char* name;
    uint8_t opts, ext_setting;
    const std::string& text;
    int32_t ext_used;
    size_t calls;
    uint8_t ext_flag;
    bool error;
  };
  const Case cases[] = {
      {"fits in the first height", formengine::kRectExtend, 0, two_lines, 1200, 2, 0, false},
      {"too long: the extension's error, written anyway", formengine::kRectExtend, 0, four_lines, 1200, 2, 0, true},
      {"too long with the extension setting: asked for", formengine::kRectExtend, 1, four_lines, 2400, 3, 1, false},
      {"the second height by the field", formengine::kRectExtend | formengine::kRectSecondHeight, 0, three_lines,
       2400, 3, 0, false},
  };
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zqccm_ErrInit(ctx());
    ditbl()->layout.ext_setting = c.ext_setting;
    ditbl()->layout.ext_flag = 0;
    ditbl()->layout.ext_error_code = formengine::result_code("6E", 0x30B3);
    CharField f = rect(7200, 3150, 1);
    f.rect_opts = c.opts;
    f.ext_height_1 = 2400;
    f.ext_height_2 = 3600;
    ASSERT_EQ(lay_out(f, c.text), 0);
    EXPECT_EQ(f.ext_used, c.ext_used);
    EXPECT_EQ(calls().size() - before, c.calls);
    before = calls().size();
    EXPECT_EQ(ditbl()->layout.ext_flag, c.ext_flag);
    EXPECT_EQ(formengine::status_of(ctx()->primary.code) == 0x3645, c.error) << "6E";
  }
  EXPECT_EQ(ditbl()->layout.ext_max, 1200) << "the third line beyond the first height";
  // An extension pending for the page ends the field before any line.
  ditbl()->layout.ext_pending = 1;
  CharField f = rect(7200, 3150, 1);
  f.rect_opts = formengine::kRectModes;
  f.ext_height_1 = 2400;
  f.ext_height_2 = 3600;
  ASSERT_EQ(lay_out(f, four_lines + four_lines), 0);
  EXPECT_EQ(calls().size(), before);
}

TEST_F(RectField, LineBreakFollowsTheFullLine) {
  ditbl()->layout.break_follow = 1;
  table(formengine::kKinsokuFormHead, kClose);
  CharField f = rect(7200, 2100, 3);
  f.rect_break = 0x10;
  ASSERT_EQ(lay_out(f, kKan + kJi + "\n" + kA), 0);
  std::vector<std::string> texts;
  for (const Call& c : calls()) texts.push_back(c.text);
  const std::vector<std::string> expected = {"8ABF8E9A", "82A0"};
  EXPECT_EQ(texts, expected) << "no empty line between";
}

TEST_F(RectField, UndecidedDotCorrectionIsDecidedByTheField) {
  // 600 dpi at 9 points: three proportional characters of 900 take 2700,
  // or 2664 drawn closer by the correction of 12.
  ditbl()->prinf->x_resolution = 600;
  ditbl()->device.dot_correction = 0;
  CharField f = rect(7200, 2670, 2);
  f.kanji_size = 90;
  f.proportional = 1;
  ASSERT_EQ(lay_out(f, kKan + kJi + kA + kKan + kJi + kA), 0);
  EXPECT_EQ(ditbl()->layout.overflow_count, 0u) << "two lines of three with the correction";
  EXPECT_EQ(calls().size(), 6u) << "drawn one by one, closer";
  EXPECT_EQ(ditbl()->device.dot_correction, 0) << "the session's setting stays undecided";
  // Switched off, the same text needs three lines.
  ditbl()->device.dot_correction = 2;
  f = rect(9000, 2670, 2);
  f.kanji_size = 90;
  f.proportional = 1;
  ASSERT_EQ(lay_out(f, kKan + kJi + kA + kKan + kJi + kA), 0);
  EXPECT_EQ(ditbl()->layout.overflow_count, 1u);
}

TEST_F(RectField, TurnedRectangleKeepsItsLinesTogether) {
  // Turned once around the rectangle's bottom left: the second line
  // stands one line pitch to the right of the first, both starting at
  // one height.
  CharField f = rect(7200, 2100, 2);
  f.rotation = 1;
  ASSERT_EQ(lay_out(f, kKan + kJi + kA + kKan), 0);
  const auto written = calls();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NEAR(written[1].x - written[0].x, 12, 0.001);
  EXPECT_NEAR(written[0].y, written[1].y, 0.001);
  EXPECT_NEAR(written[0].y, device()->page_height / 100 - (7200 + 2400) / 100.0, 0.001);
}

TEST_F(RectField, RectanglesThatHoldNoLine) {
  struct Case {
    const char* name;
    int32_t height, pitch, margin;
    uint8_t opts;
  };
  const Case cases[] = {
      {"lower than one line after the reductions", 200, 1200, 0, formengine::kRectReduce},
      {"a line pitch of 0", 2400, 0, 0, 0},
      {"margins beyond the rectangle", 2400, 1200, 6000, 0},
  };
  uint32_t overflows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharField f = rect(7200, 5250, 1);
    f.rect_height = c.height;
    f.line_pitch = c.pitch;
    f.margin_left = f.margin_top = c.margin;
    f.rect_opts = c.opts;
    ASSERT_EQ(lay_out(f, kKan + kJi), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(ditbl()->layout.overflow_count, ++overflows);
    EXPECT_EQ(ditbl()->field_limits.overflow.pending, formengine::result_code("6D", 0x30B1));
  }
}

}  // namespace
