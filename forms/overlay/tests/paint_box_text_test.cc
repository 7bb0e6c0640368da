// Box text of the G form through the draw pass on PDF pages read back with
// pdftotext -bbox-layout (points x 20 = overlay units): lines one pitch
// apart, word wrap, hard breaks, fixed pitch, columns of vertical writing
// on an image, boxes that draw nothing, and a line longer than the
// advance array called directly; wide output with its substitutes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "forms/overlay/paint/box_text.h"
#include "forms/overlay/paint/text_fonts.h"
#include "forms/overlay/paint/wide_text.h"
#include "forms/overlay/tests/paint_fixture.h"
#include "forms/overlay/tests/pdf_text_boxes.h"
#include "testing/local_processes.h"

namespace {

using namespace paint_fixture;
using pdf_text_boxes::Box;
using pdf_text_boxes::words_of;
using testing_support::command_output;

Bytes box_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

bool have_pdftotext() { return !command_output("command -v pdftotext").empty(); }

// A box text of `text` drawn on a PDF page in `dir`: a box at (1440,
// 1440) of 1,201 by 1,441 units (its right and bottom edges 1,200 and
// 1,440 units on: room for four lines), height 240, pitch 360, the text at
// the near edge of each pitch (its baseline 240 below the line's top).
std::string draw_box(testing_support::TempDir& dir, const std::string& text, int flags, int width,
                     uint8_t outcharcode = 0) {
  std::string pdf = dir.file("box.pdf");
  PassRig rig(4);
  rig.handle.outcharcode = outcharcode;
  rig.handle.substituteDouble[0] = 0x81;
  rig.handle.substituteDouble[1] = 0x96;
  BoxLayout layout;
  layout.flags = flags;
  layout.pitch = 360;
  layout.placement = 2;
  EXPECT_EQ(rig.read(ascii_overlay_of(cat({char_height(240), box_layout(layout),
                                          box_text(1440, 1440, 1441, width, box_bytes(text))}))),
            0);
  EXPECT_EQ(rig.draw_on_pdf(pdf, 2400), 0);
  return pdf;
}

// Its lines.
std::map<std::string, Box> box_lines(const std::string& text, int flags, int width = 1201, uint8_t outcharcode = 0) {
  testing_support::TempDir dir;
  return words_of(draw_box(dir, text, flags, width, outcharcode));
}

constexpr int kFixed = 1, kWrap = 2;

// Each line's text and its line number from the box's top; fixed pitch
// (120 units a single-byte character) keeps the widths exact: ten
// characters a line.
TEST(BoxText, LinesOfTheBox) {
  if (!have_pdftotext()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  struct Case {
    const char* name;
    std::string text;
    int flags;
    std::vector<std::string> lines;
    uint8_t outcharcode = 0;
  } cases[] = {
      {"word wrap moves the word the line ends in", "ONE TWO THREE FOUR", kFixed | kWrap, {"ONETWO", "THREEFOUR"}},
      {"without word wrap the word is cut", "ONE TWO THREE FOUR", kFixed, {"ONETWOTH", "REEFOUR"}},
      {"a word longer than its line is broken at the edge", "ABCDEFGHIJKLMN", kFixed | kWrap, {"ABCDEFGHIJ", "KLMN"}},
      {"blanks at a wrap are passed", "ABCDEFGH   IJK", kFixed | kWrap, {"ABCDEFGH", "IJK"}},
      {"CR LF is one break, CR and LF alone one each", "AB\r\nCD\rEF\nGH", kFixed, {"AB", "CD", "EF", "GH"}},
      {"natural widths", "ONE TWO", kWrap, {"ONETWO"}},
      {"wide output, a substitute and a wrap", "AB\x85\x40 CDEFGHIJK", kFixed | kWrap, {"AB\xEF\xBC\x8A", "CDEFGHIJK"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, Box> lines = box_lines(c.text, c.flags, 1201, c.outcharcode);
    std::string found;
    for (const auto& [text, box] : lines) found += "[" + text + " " + std::to_string(int(box.y_max)) + "] ";
    ASSERT_EQ(lines.size(), c.lines.size()) << found;
    for (size_t n = 0; n < c.lines.size(); ++n) {
      ASSERT_TRUE(lines.count(c.lines[n])) << c.lines[n];
      const Box& b = lines[c.lines[n]];
      EXPECT_NEAR(b.x_min, 1441, 30) << c.lines[n];
      // Baselines at 240 + 360 n below the top; the box's bottom is near it.
      EXPECT_NEAR(b.y_max, 1441 + 240 + 360 * double(n), 80) << c.lines[n];
    }
  }
}

// With fixed pitch a single-byte character takes half of height x
// expansion / 100: the letters of "A B C D" start 240 units apart.
TEST(BoxText, FixedPitchHalfWidth) {
  if (!have_pdftotext()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  testing_support::TempDir dir;
  std::string pdf = draw_box(dir, "A B C D", kFixed, 2400);
  std::string xml = command_output("pdftotext -bbox-layout '" + pdf + "' -");
  std::regex word(R"re(<word xMin="([0-9.]+)"[^>]*>([A-D])</word>)re");
  std::map<std::string, double> starts;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it) {
    starts[(*it)[2]] = std::stod((*it)[1]) * 20;
  }
  ASSERT_EQ(starts.size(), 4u) << xml;
  EXPECT_NEAR(starts["B"] - starts["A"], 240, 4);
  EXPECT_NEAR(starts["D"] - starts["A"], 720, 4);
}

// Boxes that draw nothing and succeed: a pitch of 0, a pitch taller than
// the inner box, margins that leave no room.
TEST(BoxText, BoxesThatDrawNothing) {
  struct Case {
    const char* name;
    BoxLayout layout;
  } cases[] = {
      {"pitch 0", {0, 0, 0, 0, 0, 0, 0, 2}},
      {"pitch above the inner height", {0, 0, 0, 0, 0, 0, 1441, 2}},
      {"margins taking the box", {0, 0, 800, 700, 0, 0, 360, 2}},
      {"vertical, pitch wider than the box", {1, 0, 0, 0, 0, 0, 1201, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PassRig rig(3);
    ASSERT_EQ(rig.print(ascii_overlay_of(cat({char_height(240), box_layout(c.layout),
                                              box_text(240, 240, 1440, 1200, box_bytes("INK"))}))),
              0);
    int inked = 0;
    for (int y = 0; y < 1800; y += 2) {
      for (int x = 0; x < 1800; x += 2) inked += rig.dc()->pixel({x, y}) != gdi::kWhite;
    }
    EXPECT_EQ(inked, 0);
  }
}

// Vertical writing: columns from the right, one pitch apart, each going
// down; on a 600 dpi image the first column's ink lies right of the
// second's.
TEST(BoxText, ColumnsOfVerticalWriting) {
  PassRig rig(3);
  BoxLayout layout;
  layout.vertical = 1;
  layout.flags = kFixed;
  layout.pitch = 480;
  layout.placement = 2;
  ASSERT_EQ(rig.print(ascii_overlay_of(cat({char_height(240), box_layout(layout),
                                            box_text(240, 480, 1200, 1440, box_bytes("AB\nCD"))}))),
            0);
  // Ink per band of x in overlay units: the first column at 1,680 - 240,
  // the second 480 to its left.
  auto ink_between = [&](int x1, int x2) {
    int n = 0;
    for (int y = 0; y < 1800; ++y) {
      for (int x = x1 * 600 / 1440; x < x2 * 600 / 1440; ++x) n += rig.dc()->pixel({x, y}) != gdi::kWhite;
    }
    return n;
  };
  EXPECT_GT(ink_between(1380, 1680), 0);
  EXPECT_GT(ink_between(900, 1200), 0);
  EXPECT_EQ(ink_between(0, 880), 0);
  EXPECT_EQ(ink_between(1700, 4320), 0);
  // Each column goes down: "B" 120 units (the fixed half pitch) under
  // "A", so the column's ink is taller than a capital of height 240.
  int top = 1800, bottom = -1;
  for (int y = 0; y < 1800; ++y) {
    for (int x = 1380 * 600 / 1440; x < 1680 * 600 / 1440; ++x) {
      if (rig.dc()->pixel({x, y}) == gdi::kWhite) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_GT((bottom - top) * 1440 / 600, 250);
  if (const char* keep = getenv("PAINT_KEEP")) rig.dc()->save_png(std::string(keep) + "/vertical.png");
}

// A line of 12,000 characters, more than the 11,375 advances the wide
// buffer holds: drawn in runs, every character where its pitch puts it,
// nothing written past the 65,504-byte buffer (the sanitizer build).
TEST(BoxText, LineLongerThanTheAdvanceArray) {
  if (!have_pdftotext()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  testing_support::TempDir dir;
  std::string pdf = dir.file("long.pdf");
  gdi::DeviceContext* dc = gdi::DeviceContext::create_pdf(pdf, 52000, 400, 600);
  ASSERT_NE(dc, nullptr);
  dc->start_page();
  dc->set_map_mode(gdi::MapMode::kAnisotropic);
  dc->set_window_extent({1440, 1440});
  dc->set_viewport_extent({600, 600});
  std::string text(12000, 'A');
  text.back() = 'Z';
  OverlayTextElement e{};
  e.charCount = 12000;
  e.byteLength = 12000;
  e.colourIndex = 7;
  e.charHeight = e.heightValue = 20;
  e.expansion = 100;
  e.codeKind = 2;
  e.charSets = 1;
  e.boxText = 1;
  e.boxFlags = 1;
  e.heightScale[0] = 1;
  std::vector<uint8_t> state_area(4096, 0), work(620, 0), wide(65504, 0);
  auto* state = reinterpret_cast<OverlayDrawState*>(state_area.data());
  backdrop::paint::OverlayGdiContext context{};
  context.dc = dc;
  gdi::Font* font = backdrop::paint::CreateTextFont(dc, &e, backdrop::paint::kSingleByteFont, 1, &state->fontList,
                                                    work.data());
  ASSERT_NE(font, nullptr);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* cursor = bytes;
  uint16_t consumed = 0;
  uint32_t total = 0;
  int32_t line_state = 1;
  EXPECT_EQ(backdrop::paint::DrawBoxTextLineA(dc, font, nullptr, &e, 100, 300, 130000, 400, bytes, &cursor, &consumed,
                                              &total, &line_state, state, work.data(), &context, wide.data()),
            0);
  EXPECT_EQ(consumed, 12000);
  EXPECT_EQ(total, 12000u);
  EXPECT_EQ(cursor, nullptr);
  gdi::delete_object(font);
  dc->end_page();
  gdi::DeviceContext::destroy(dc);
  std::map<std::string, Box> lines = words_of(pdf);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.begin()->first, text);
  EXPECT_NEAR(lines.begin()->second.x_max, 100 + 12000 * 10, 30);
}

TEST(WideText, ConversionWithSubstitutes) {
  const uint8_t star[] = {0x81, 0x96}, not_lead[] = {0x41, 0x42};
  struct Case {
    const char* name;
    std::string text;
    const uint8_t* double_substitute;
    uint8_t single_substitute;
    std::u16string expected;
  } cases[] = {
      {"translatable", "A\x82\xA0" "B", nullptr, 0, u"A\u3042B"},
      {"double-byte without a usable substitute", "A\x85\x40" "B", not_lead, 0, u"A\u3000B"},
      {"double-byte substitute", "A\x85\x40" "B", star, 0, u"A\uFF0AB"},
      {"single-byte without a substitute", "A\x80" "B", nullptr, 0, u"A B"},
      {"single-byte substitute", "A\x80" "B", nullptr, '_', u"A_B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t out[8] = {};
    uint32_t n = backdrop::paint::SjisToWideWithSubstitutes(reinterpret_cast<const uint8_t*>(c.text.data()),
                                                            uint32_t(c.text.size()), out, 8, c.double_substitute,
                                                            c.single_substitute);
    EXPECT_EQ(std::u16string(out, n / 2), c.expected);
  }
  // Never past the capacity: a result that does not fit is 0.
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  const uint8_t text[] = {'A', 0x85, 0x40, 'B'};
  EXPECT_EQ(backdrop::paint::SjisToWideWithSubstitutes(text, 4, out, 2, nullptr, 0), 0u);
  EXPECT_EQ(out[2], u'x');
  EXPECT_EQ(backdrop::paint::SjisToWideWithSubstitutes(text, 4, out, 3, nullptr, 0), 6u);
  EXPECT_EQ(backdrop::paint::SjisToWideWithSubstitutes(nullptr, 4, out, 3, nullptr, 0), 0u);
}

TEST(WideText, FullWidth) {
  struct Case {
    char16_t unit;
    int32_t full;
  } cases[] = {{u'A', 0}, {u'\u3042', 1}, {u'\uFF71', 0}, {u'\u3000', 1}, {u'\uFF21', 1}, {u'\u00A7', 1},
               {u'\u05D0', 0}, {u'\uE000', 1}};
  for (const Case& c : cases) {
    int32_t full = -1;
    EXPECT_EQ(backdrop::paint::IsFullWidthChar(c.unit, &full), 1);
    EXPECT_EQ(full, c.full) << int(c.unit);
  }
  EXPECT_EQ(backdrop::paint::IsFullWidthChar(u'A', nullptr), 0);
}

// Wide output draws the converted text, the handle's substitute in place
// of a character without a translation; a text too long for the wide
// buffer is drawn from its bytes and turns wide output off (0x10).
TEST(WideText, OutputOnAPdfPage) {
  if (!have_pdftotext()) GTEST_FAIL() << "pdftotext (poppler-utils) is needed";
  struct Case {
    const char* name;
    uint8_t outcharcode;
    std::string text;
    std::string expected;  // "": not looked for
    uint8_t prtinf;
  } cases[] = {
      {"wide, substituted", 1, "A\x85\x40" "B", "A\xEF\xBC\x8A" "B", 0},
      {"bytes", 0, "A\x82\xA0" "B", "A\xE3\x81\x82" "B", 0},
      {"wide, 10,001 characters", 1, std::string(10001, 'l'), std::string(10001, 'l'), 0},
      {"wide, 10,002 characters", 1, std::string(10002, 'l'), std::string(10002, 'l'), 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    std::string pdf = dir.file("wide.pdf");
    PassRig rig(4);
    rig.handle.outcharcode = c.outcharcode;
    rig.handle.substituteDouble[0] = 0x81;
    rig.handle.substituteDouble[1] = 0x96;
    ASSERT_EQ(rig.read(ascii_overlay_of(cat({char_height(c.text.size() > 100 ? 2 : 240),
                                            text(1440, 1440, box_bytes(c.text))}))),
              0);
    ASSERT_EQ(rig.draw_on_pdf(pdf, 12000), 0);
    EXPECT_EQ(rig.handle.prtinfResult, c.prtinf);
    std::string drawn = command_output("pdftotext '" + pdf + "' -");
    drawn.erase(std::remove_if(drawn.begin(), drawn.end(), [](char ch) { return ch == ' ' || ch == '\n' || ch == '\f'; }),
                drawn.end());
    if (c.expected.size() < 100) {
      EXPECT_EQ(drawn, c.expected);
    } else {
      // Drawn, from its bytes or its wide form alike.
      EXPECT_GT(drawn.size(), 5000u);
      EXPECT_EQ(drawn.find_first_not_of('l'), std::string::npos);
    }
  }
}

}  // namespace
