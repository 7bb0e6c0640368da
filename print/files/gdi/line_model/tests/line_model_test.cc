// Line positioning and page ejects of GDI print files, in the three line
// models, as tables of WRITEs and the line, device position and page each
// leaves; then the same positions read back from the printed document.
#include <algorithm>
#include <deque>
#include <functional>

#include "print/files/gdi/tests/gdi_write_fixture.h"

namespace {

using namespace gdi_testing;
using testing_support::ScopedEnv;

// One WRITE of a table and where it leaves the file. Expected y values are
// functions of the vertical resolution Rv.
struct Step {
  const char* label;
  uint8_t advancing;                    // the advancing byte
  uint16_t count;                       // lines, or the channel for kChannel
  const char* text;                     // "" writes nothing visible
  uint32_t line;
  std::function<int64_t(int64_t)> y;
  int pages;                            // pages started so far
};

class LineModelTest : public GdiWriteTest {
 protected:
  void play(PrintFile& file, const std::vector<Step>& steps) {
    printfiles::GdiFileState* s = state(file);
    int64_t rv = s->dpi_y;
    file_dpi_ = s->dpi_y;
    margin_ = s->physical_offset_y;
    // The test printer's Letter sheet: its printable area begins a quarter
    // inch down and is 10.5 inches tall.
    EXPECT_EQ(margin_, rv / 4);
    top_aligned_ = (s->page_state->settings & PAGE_TEXT_TOP) != 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.label);
      // A BEFORE ADVANCING line is drawn where the file stood.
      int32_t y_before = s->y;
      int pages_before = s->page_state->pages_started + ((s->page_flags & PAGE_FLAG_STARTED) ? 0 : 1);
      bool before = (step.advancing & kBefore) != 0;
      if ((step.advancing & 0x07) == kChannel) {
        skip_to_channel(file, step.text, static_cast<uint8_t>(step.count), step.advancing & 0x38);
      } else {
        write(file, step.text, step.advancing, step.count);
      }
      EXPECT_TRUE(status_reports().empty());
      EXPECT_EQ(s->line, step.line);
      EXPECT_EQ(s->y, step.y(rv));
      EXPECT_EQ(s->page_state->pages_started, step.pages);
      lines_.push_back({step.text, before ? y_before : s->y, before ? pages_before : s->page_state->pages_started});
    }
  }
  // Every drawn line is on its page at its position: the bottom of its
  // text cell (the top when top-aligned), within a device unit or two of
  // font metrics rounding. The 11-inch page is longer than the printable
  // area (where device positions count from): it is laid from the sheet's
  // top edge, so that its last lines stay on the sheet.
  void check_document(int64_t rv) {
    std::string pdf = document();
    ASSERT_FALSE(pdf.empty());
    EXPECT_TRUE(pdf_sound(pdf));
    int last_page = 0;
    for (const Placed& p : lines_) last_page = std::max(last_page, p.page);
    EXPECT_EQ(pdf_pages(pdf), last_page);
    std::vector<PdfWord> words = pdf_words(pdf);
    for (const Placed& p : lines_) {
      SCOPED_TRACE(p.text);
      auto found = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == p.text; });
      if (p.text.find("NOTDRAWN") != std::string::npos) {
        EXPECT_EQ(found, words.end());
        continue;
      }
      ASSERT_NE(found, words.end());
      EXPECT_EQ(found->page, p.page);
      double edge = top_aligned_ ? found->y_min : found->y_max;
      EXPECT_NEAR(edge * rv / 72.0, p.y, 2.0);
    }
  }
  // The printer Alpha with text aligned to the top of its line, or the bottom.
  std::string aligned_on_alpha(bool top) {
    std::string info = information_file(top ? "top.ini" : "bottom.ini",
                                        std::string("[PrintInformation]\nTextAlign=") + (top ? "TOP\n" : "BOTTOM\n"));
    return "PRTNAME:Alpha,,INF(" + info + ")";
  }
  int64_t file_dpi_ = 0;
  int64_t margin_ = 0;
  bool top_aligned_ = false;
  struct Placed {
    std::string text;
    int32_t y;
    int page;
  };
  std::vector<Placed> lines_;
};

std::function<int64_t(int64_t)> sixths(int64_t n, int64_t extra = 0) {
  return [n, extra](int64_t rv) { return n * rv / 6 + extra; };
}

TEST_F(LineModelTest, FixedLinesWithoutAnFcbAdvanceEjectAndSkipToChannels) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv model("@ZEV_PrintTextPosition", "TYPE1");
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  auto after = [](int64_t lines) { return [lines](int64_t rv) { return 4 * rv / 6 + lines * (rv / 6); }; };
  std::vector<Step> steps = {
      {"first line after one", kAfter | kLines, 1, "L05", 5, [](int64_t rv) { return 4 * rv / 6 + rv / 6; }, 1},
      {"two more", kAfter | kLines, 2, "L07", 7, [](int64_t rv) { return 4 * rv / 6 + rv / 6 + 2 * rv / 6; }, 1},
      {"one line", kAfter | kOneLine, 0, "L08", 8,
       [](int64_t rv) { return 4 * rv / 6 + rv / 6 + 2 * rv / 6 + rv / 6; }, 1},
      {"channel 1 above: eject", kAfter | kChannel, 1, "P2L04", 4, sixths(4), 2},
      {"a channel above 12 moves one line", kAfter | kChannel, 13, "P2L05", 5, [](int64_t rv) {
         return 4 * rv / 6 + rv / 6; }, 2},
      {"channel 3", kAfter | kChannel, 3, "P2L16", 16, [](int64_t rv) { return 4 * rv / 6 + rv / 6 + 11 * rv / 6; },
       2},
      {"before a paper-only skip: nothing drawn, a new page", kBefore | kPaperToChannel1, 0, "P2NOTDRAWN", 4,
       sixths(4), 2},
      {"then a line on page 3", kAfter | kLines, 1, "P3L05", 5, after(1), 3},
  };
  play(file, steps);
  EXPECT_EQ(close({&file}), 0);
  check_document(file_dpi_);
}

}  // namespace

namespace {

// y of a line of a uniform 6-lines-per-inch FCB: its bottom less one
// device unit when bottom-aligned, its top when top-aligned.
std::function<int64_t(int64_t)> fcb_line(uint32_t line, bool top) {
  return [line, top](int64_t rv) {
    return top ? (static_cast<int64_t>(line - 1) * 1200) * rv / 7200 : (static_cast<int64_t>(line) * 1200) * rv / 7200 - 1;
  };
}

TEST_F(LineModelTest, TheBuiltInFcbMovesByCountAndChannelAndBringsExcessLinesOntoThePage) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  for (bool top : {false, true}) {
    SCOPED_TRACE(top ? "top-aligned" : "bottom-aligned");
    lines_.clear();
    PrintFile file(ASSIGN_LITERAL, aligned_on_alpha(top));
    ASSERT_TRUE(open_on_alpha(file));
    std::vector<Step> steps = {
        {"after 0 lines: the channel-1 line", kAfter | kLines, 0, "P1L04", 4, fcb_line(4, top), 1},
        {"55 lines", kAfter | kLines, 56, "P1L60", 60, fcb_line(60, top), 1},
        {"channel 9 below", kAfter | kChannel, 9, "P1L66", 66, fcb_line(66, top), 1},
        {"channel 10 above: eject", kAfter | kChannel, 10, "P2L52", 52, fcb_line(52, top), 2},
        {"13 lines", kAfter | kLines, 13, "P2L65", 65, fcb_line(65, top), 2},
        {"3 lines at 65: the excess", kAfter | kLines, 3, "P3L02", 2, fcb_line(2, top), 3},
        {"300 lines", kAfter | kLines, 300, "P4L38", 38, fcb_line(38, top), 4},
        {"positioning to channel 1: eject", kPositioning | kChannel, 1, "P4NOTDRAWN", 4, fcb_line(4, top), 4},
        {"again: the empty page stays", kPositioning | kChannel, 1, "P4NOTDRAWN2", 4, fcb_line(4, top), 4},
        {"no output record", kNoOutput | kLines, 9, "NOTDRAWN3", 4, fcb_line(4, top), 4},
        {"before advancing 2", kBefore | kLines, 2, "P5L04", 6, fcb_line(6, top), 5},
    };
    play(file, steps);
    EXPECT_EQ(close({&file}), 0);
    check_document(file_dpi_);
    for (const std::string& pdf : spooled()) std::remove(pdf.c_str());
  }
}

// A whole page of the built-in FCB, a line on every line from the
// channel-1 line on: the 11-inch page is longer than the printable area
// (10.5 inches, a quarter inch down the sheet), and every line is printed on
// the sheet where the page model put it, the last ones included.
TEST_F(LineModelTest, EveryLineOfAFullPageOnTheSheetIsPrinted) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  for (bool top : {false, true}) {
    SCOPED_TRACE(top ? "top-aligned" : "bottom-aligned");
    lines_.clear();
    PrintFile file(ASSIGN_LITERAL, aligned_on_alpha(top));
    ASSERT_TRUE(open_on_alpha(file));
    std::deque<std::string> texts;
    std::vector<Step> steps;
    for (uint32_t line = 4; line <= 66; ++line) {
      texts.push_back("P1L" + std::to_string(line));
      steps.push_back({texts.back().c_str(), kAfter | kLines, static_cast<uint16_t>(line == 4 ? 0 : 1),
                       texts.back().c_str(), line, fcb_line(line, top), 1});
    }
    steps.push_back({"one more: eject", kAfter | kOneLine, 0, "P2L01", 1, fcb_line(1, top), 2});
    play(file, steps);
    EXPECT_EQ(close({&file}), 0);
    check_document(file_dpi_);
    for (const std::string& pdf : spooled()) std::remove(pdf.c_str());
  }
}

// A report of 66-line pages written one line after the other: the page
// model's pages do not fall on the report's (the first line is the
// channel-1 line, the excess lines go on over the eject), and every line of
// the report is on a sheet, once.
TEST_F(LineModelTest, EveryLineOfASixtySixLineReportIsOnASheet) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  std::vector<std::string> texts;
  for (int page = 1; page <= 3; ++page) {
    for (int line = 1; line <= 66; ++line) {
      texts.push_back("PAGE" + std::to_string(page) + "LINE" + std::to_string(line));
      write(file, texts.back(), kAfter | kLines, page == 1 && line == 1 ? 0 : 1);
    }
  }
  EXPECT_TRUE(status_reports().empty());
  EXPECT_EQ(close({&file}), 0);
  std::vector<PdfWord> words = pdf_words(document());
  for (const std::string& text : texts) {
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; }), 1) << text;
  }
}

// A form longer than the sheet (14 inches on the 11-inch Letter sheet) is
// laid from the sheet's top edge too; a line at or below the sheet's bottom
// edge cannot be printed, and each WRITE of one reports it (the drawing
// failure, result 4) instead of losing it unseen.
TEST_F(LineModelTest, ALineBelowTheSheetIsReported) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv name("@DefaultFCB_Name", "LONG");
  ScopedEnv fcb("LONG", "SIZE(140),LPI((6)),CH1(1)");
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  for (int line = 1; line <= 84; ++line) write(file, "L" + std::to_string(line), kAfter | kLines, line == 1 ? 0 : 1);
  ASSERT_EQ(status_reports().size(), 84u - 66u) << "the lines below the sheet's 11 inches";
  for (const auto& report : status_reports()) EXPECT_EQ(report.result, 4);
  EXPECT_EQ(close({&file}), 0);
  std::vector<PdfWord> words = pdf_words(document());
  for (int line = 1; line <= 84; ++line) {
    std::string text = "L" + std::to_string(line);
    bool found = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
    EXPECT_EQ(found, line <= 66) << text;
  }
}

TEST_F(LineModelTest, AnFcbInLinesPerInchModeSpacesItsLinesAtSixEightAndTwelve) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv model("@ZEV_PrintTextPosition", "TYPE1");
  ScopedEnv name("@DefaultFCB_Name", "FCBLPI");
  for (int64_t lpi : {6, 8, 12}) {
    SCOPED_TRACE(lpi);
    lines_.clear();
    ScopedEnv fcb("FCBLPI", ("LPI((" + std::to_string(lpi) + "))").c_str());
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on_alpha(file));
    auto lines = [lpi](int64_t n) { return [lpi, n](int64_t rv) { return n * (rv / lpi); }; };
    std::vector<Step> steps = {
        {"first line after one", kAfter | kLines, 1, "L05", 5, lines(5), 1},
        {"ten lines", kAfter | kLines, 10, "L15", 15, lines(15), 1},
        {"channel 1 above: eject", kAfter | kChannel, 1, "P2L04", 4, lines(4), 2},
        {"one line", kAfter | kOneLine, 0, "P2L05", 5, lines(5), 2},
    };
    play(file, steps);
    EXPECT_TRUE(state(file)->write_flags & WRITE_FCB_LOADED);
    EXPECT_EQ(state(file)->page_length, static_cast<uint32_t>(file_dpi_ * 110 / 10));
    EXPECT_EQ(close({&file}), 0);
    check_document(file_dpi_);
    for (const std::string& pdf : spooled()) std::remove(pdf.c_str());
  }
}

TEST_F(LineModelTest, AMixedFcbAccumulatesItsLineHeightsAndLongFcbNamesServeLinesPerInchModeOnly) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv fcb("MIXED", "LPI((6,10),(8))");
  ScopedEnv long_fcb("LONGNAME", "LPI((12))");
  {
    ScopedEnv name("@DefaultFCB_Name", "MIXED");
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on_alpha(file));
    auto h6 = [](int64_t rv) { return 1200 * rv / 7200 - 1; };
    auto h8 = [](int64_t rv) { return 900 * rv / 7200 - 1; };
    std::vector<Step> steps = {
        {"channel-1 line", kAfter | kLines, 0, "L04", 4, [=](int64_t rv) { return 4 * h6(rv); }, 1},
        {"eight lines", kAfter | kLines, 8, "L12", 12, [=](int64_t rv) { return 10 * h6(rv) + 2 * h8(rv); }, 1},
    };
    play(file, steps);
    EXPECT_EQ(close({&file}), 0);
  }
  for (const char* model : {"TYPE0", "TYPE1"}) {
    SCOPED_TRACE(model);
    ScopedEnv position("@ZEV_PrintTextPosition", model);
    ScopedEnv name("@DefaultFCB_Name", "LONGNAME");
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on_alpha(file));
    write(file, "X", kAfter | kLines, 1);
    EXPECT_EQ((state(file)->write_flags & WRITE_FCB_LOADED) != 0, std::string(model) == "TYPE1");
    EXPECT_EQ(close({&file}), 0);
  }
}

}  // namespace
