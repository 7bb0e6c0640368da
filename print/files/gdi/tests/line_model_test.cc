// Line positioning and page ejects of GDI print files, in the three line
// models, as tables of WRITEs and the line, device position and page each
// leaves; then the same positions read back from the printed document.
#include <algorithm>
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
    top_aligned_ = (s->page_state->settings & PAGE_TEXT_TOP) != 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.label);
      if ((step.advancing & 0x07) == kChannel) {
        skip_to_channel(file, step.text, static_cast<uint8_t>(step.count), step.advancing & 0x38);
      } else {
        write(file, step.text, step.advancing, step.count);
      }
      EXPECT_TRUE(status_reports().empty());
      EXPECT_EQ(s->line, step.line);
      EXPECT_EQ(s->y, step.y(rv));
      EXPECT_EQ(s->page_state->pages_started, step.pages);
      lines_.push_back({step.text, s->y, s->page_state->pages_started});
    }
  }
  // Every drawn line is on its page at its position: the bottom of its
  // text cell (the top when top-aligned), within a device unit or two of
  // font metrics rounding.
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
      if (p.text.find("NOTDRAWN") != std::string::npos || p.text.empty()) {
        EXPECT_EQ(found, words.end());
        continue;
      }
      ASSERT_NE(found, words.end());
      EXPECT_EQ(found->page, p.page);
      double edge = top_aligned_ ? found->y_min : found->y_max;
      EXPECT_NEAR(edge * rv / 72.0, p.y, 2.0);
    }
  }
  int64_t file_dpi_ = 0;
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
      {"before advancing page: nothing drawn, a new page", kBefore | kPage, 0, "P2NOTDRAWN", 4, sixths(4), 2},
      {"then a line on page 3", kAfter | kLines, 1, "P3L05", 5, after(1), 3},
  };
  play(file, steps);
  EXPECT_EQ(close({&file}), 0);
  check_document(file_dpi_);
}

}  // namespace
