// Measuring and drawing character runs on the Windows printer device: the
// advance arrays that lose no fifth, the character boxes, the origins and
// alignments of every rotation and angle, the widths measured in one pass
// per plane, and the runs that draw nothing or fail.
#include <string>

#include "forms/engine/printer/tests/char_output_fixture.h"
#include "platform/gdi/display_list.h"

namespace engine_testing {
namespace {

using formengine::CharAttrSet;
using platform::gdi::RecordType;
using platform_testing::spaced_texts;

TEST_F(CharOutputTest, FixedPitchAdvancesLoseNoFifth) {
  int32_t advances[11] = {};
  formengine::zqfwr_SetPitchDx(1203, 10, advances);
  const std::vector<int32_t> five = {240, 241, 240, 241, 241};
  EXPECT_EQ(std::vector<int32_t>(advances, advances + 5), five);
  EXPECT_EQ(std::vector<int32_t>(advances + 5, advances + 10), five);
  EXPECT_EQ(advances[10], 0);
  int32_t sum = 0;
  for (int i = 0; i < 5; ++i) sum += advances[i];
  EXPECT_EQ(sum, 1203);

  // Reduced widths: each width less the next one's reduction, one carry.
  entries_ = {};
  for (int32_t w : {1003, 1003, 1003}) {
    formengine::ZqCharEntry e{};
    e.length = 2;
    e.kind = formengine::kRunDoubleByte;
    e.width = w;
    e.reduction = 100;
    entries_.push_back(e);
  }
  formengine::ZqCharRun& run = set_entries();
  formengine::zqfwr_SetReducedDx(&run, 3, advances);
  // 903 -> 180 carry 3, 903 -> 181 carry 1, 1003 (the last) -> 200 carry 4.
  EXPECT_EQ(std::vector<int32_t>(advances, advances + 4), std::vector<int32_t>({180, 181, 200, 0}));
  EXPECT_EQ(run.drawn_total, (180 + 181 + 200) * 5);
}

TEST_F(CharOutputTest, RunsAreDrawnWithTheirPitchInWholeUnits) {
  record();
  formengine::ZqCharRun& run = field("ABCDE", 1203);
  run.ank_box = {1203, 500, 1000};
  run.x = 7200;
  run.y = 7200;
  ASSERT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &run), 0) << std::hex << ctx_.primary.code;
  // Double-byte characters of a fixed pitch too.
  formengine::ZqCharRun& kanji = field("\x88\x9F\x88\xA0\x88\xA1", 1203);
  kanji.kanji_box = {1203, 1000, 1000};
  ASSERT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &kanji), 0) << std::hex << ctx_.primary.code;
  // One character of the pitch goes without advances: it moves by its
  // face's width, as the same character of no pitch does.
  for (int32_t pitch : {1203, 0}) {
    formengine::ZqCharRun& one = field("A", pitch);
    one.ank_box = {pitch, 500, 1000};
    ASSERT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &one), 0) << std::hex << ctx_.primary.code;
  }
  const auto texts = spaced_texts(records());
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].advances, std::vector<int32_t>({240, 241, 240, 241, 241}));
  EXPECT_EQ(texts[0].x, 1440);
  EXPECT_EQ(texts[1].advances, std::vector<int32_t>({240, 241, 240}));
  EXPECT_EQ(texts[2].advances, texts[3].advances);
  EXPECT_NE(texts[2].advances, std::vector<int32_t>({240}));
}

TEST_F(CharOutputTest, CharacterBoxesBySizeFlagsScalesAndTurns) {
  struct Case {
    int cls;
    int16_t angle;
    uint8_t size_flags, scale_mode, scale_h, scale_v, vertical;
    uint8_t device_x, device_y;
    formengine::CharBox box;
  } cases[] = {
      {2, 0, 0, 0, 0, 0, 0, 0, 0, {1000, 1000, 1000}},
      {1, 0, 0, 0, 0, 0, 0, 0, 0, {1000, 500, 1000}},
      {1, 90, 0, 0, 0, 0, 0, 0, 0, {2000, 1000, 500}},          // a turned single-byte box
      {2, 0, 0x10, 0, 0, 0, 0, 0, 0, {2000, 2000, 1000}},       // double width
      {2, 0, 0x20, 0, 0, 0, 0, 0, 0, {1000, 1000, 2000}},       // double height
      {2, 90, 0x20, 0, 0, 0, 0, 0, 0, {2000, 2000, 1000}},      // turned: height doubles the pitch
      {2, 90, 0x10, 0, 0, 0, 0, 0, 0, {1000, 1000, 2000}},
      {2, 0, 0x01, 0, 0, 0, 0, 0, 0, {500, 500, 1000}},         // half width
      {2, 270, 0x01, 0, 0, 0, 0, 0, 0, {1000, 1000, 500}},
      {2, 0, 0x04, 0, 0, 0, 0, 0, 0, {500, 500, 500}},          // half size
      {2, 0, 0x10, 0x80, 3, 2, 0, 0, 0, {3000, 3000, 2000}},    // scale factors win over the flags
      {2, 0, 0, 0, 0, 0, 1, 0, 0, {1000, 1000, 1000}},          // vertical
      {2, 0, 0x01, 0, 0, 0, 1, 0, 0, {500, 500, 1000}},
      {2, 0, 0x04, 0, 0, 0, 1, 0, 0, {500, 500, 500}},
      {2, 0, 0x30, 0, 0, 0, 1, 0, 0, {2000, 2000, 2000}},
      {2, 0, 0, 0, 0, 0, 0, 50, 150, {1000, 500, 1500}},        // the device's percent scaling, pitch kept
      {2, 0, 0, 0, 0, 0, 0, 1, 1, {1000, 10, 10}},
  };
  for (const Case& c : cases) {
    CharAttrSet a{};
    a.size = 100;
    a.pitch = 1000;
    a.angle = c.angle;
    a.size_flags = c.size_flags;
    a.scale_mode = c.scale_mode;
    a.scale_h = c.scale_h;
    a.scale_v = c.scale_v;
    a.vertical = c.vertical;
    dev_.scale_x = c.device_x;
    dev_.scale_y = c.device_y;
    formengine::ZqCharRun run{};
    zqfwr_CalcCharBox(&ctx_, ditbl_, &dev_, &run, &a, c.cls);
    const formengine::CharBox& got = c.cls == 1 ? run.ank_box : run.kanji_box;
    EXPECT_EQ(std::vector<int32_t>({got.pitch, got.width, got.height}),
              std::vector<int32_t>({c.box.pitch, c.box.width, c.box.height}))
        << "class " << c.cls << " angle " << c.angle << " flags " << int(c.size_flags) << " vertical "
        << int(c.vertical);
  }
}

TEST_F(CharOutputTest, OriginsAndAlignmentsOfEveryRotationAndAngle) {
  struct Case {
    uint8_t rotation;
    int16_t angle;
    uint8_t vertical, top;
    int32_t x, y;
    uint32_t align;
  } cases[] = {
      {0, 0, 0, 0, 1000, 2100, formengine::kAlignBottomLeft},
      {1, 0, 0, 0, 1100, 2000, formengine::kAlignBottomLeft},   // right by the height, not down
      {2, 0, 0, 0, 1000, 1900, formengine::kAlignBottomLeft},
      {3, 0, 0, 0, 900, 2000, formengine::kAlignBottomLeft},
      {0, 0, 0, 1, 1000, 2000, formengine::kAlignTopLeft},
      {1, 0, 0, 1, 1000, 2000, formengine::kAlignTopLeft},
      {3, 0, 0, 1, 1000, 2000, formengine::kAlignTopLeft},
      {0, 0, 1, 0, 1000, 2100, formengine::kAlignBottomLeft},   // vertical writing
      {0, 0, 1, 1, 1000, 2000, formengine::kAlignTopLeft},
      {0, 90, 0, 0, 1000, 2100, formengine::kAlignTopLeft},
      {0, 180, 0, 0, 1000, 2100, formengine::kAlignTopRight},
      {0, 180, 0, 1, 1000, 2000, formengine::kAlignBottomRight},
      {0, 270, 0, 0, 1000, 2000, formengine::kAlignBottomLeft},
      {0, 270, 0, 1, 1000, 2000, formengine::kAlignBottomLeft},
  };
  formengine::ZqCharRun& run = field("AB");
  run.x = 1000;
  run.y = 2000;
  for (const Case& c : cases) {
    dev_.rotation = c.rotation;
    settings().top_align = c.top;
    CharAttrSet a{};
    a.angle = c.angle;
    a.vertical = c.vertical;
    int32_t x = 0, y = 0;
    formengine::zqfwr_SetTextOrigin(ditbl_, &dev_, &run, a, 100, &x, &y);
    uint32_t error = 0;
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({c.x, c.y}))
        << "rotation " << int(c.rotation) << " angle " << c.angle << " vertical " << int(c.vertical) << " top "
        << int(c.top);
    EXPECT_EQ(ExApi_GetTextAlign(dc_, &error), c.align) << int(c.rotation) << " " << c.angle;
  }
  // A run after the field's start moves back by its first character's
  // reduction, along the page's rotation.
  entries_[1].reduction = 40;
  run.first = 1;
  settings().top_align = 1;
  const int32_t moved[4][2] = {{960, 2000}, {1000, 2040}, {1040, 2000}, {1000, 1960}};
  for (uint8_t r = 0; r < 4; ++r) {
    dev_.rotation = r;
    int32_t x = 0, y = 0;
    formengine::zqfwr_SetTextOrigin(ditbl_, &dev_, &run, CharAttrSet{}, 100, &x, &y);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({moved[r][0], moved[r][1]})) << int(r);
  }
}

TEST_F(CharOutputTest, RunsThatDrawNothingOrFail) {
  record();
  // A first entry of kind 2 draws nothing and succeeds.
  formengine::ZqCharRun& run = field("AB");
  entries_[0].kind = 2;
  EXPECT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &run), 0);
  // A run longer than the device's buffers fails and writes nothing.
  field(std::string(formengine::kRunCharacters + 1, 'A'), 100);
  EXPECT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &run_), -1);
  EXPECT_EQ(status(), "21");
  EXPECT_EQ(detail(), 696);
  // A run that names entries past the field fails the same way.
  formengine::ZqCharRun& wild = field("AB");
  wild.first = 1;
  wild.count = 5;
  EXPECT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &wild), -1);
  // The user's cancel: "92" 4784 before anything is drawn.
  ditbl_->flags |= formengine::kOptionAbortDialog;
  dev_.user_cancel = 1;
  formengine::ZqCharRun& cancelled = field("AB");
  EXPECT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &cancelled), -1);
  EXPECT_EQ(status(), "92");
  EXPECT_EQ(detail(), 4784);
  const auto drawn = records();
  EXPECT_EQ(count_of(drawn, RecordType::kTextOut) + count_of(drawn, RecordType::kTextOutSpaced), 0u);
}

TEST_F(CharOutputTest, DrawingFailuresByHowTheRunIsDrawn) {
  struct Case {
    const char* text;
    int32_t pitch;
    uint8_t reduction;
    const char* status;
    uint16_t detail;
  } cases[] = {
      {"AB", 1000, 0, "53", 688},          {"A", 1000, 0, "53", 689},
      {"AB", 0, 0, "53", 690},             {"\x88\x9F\x88\xA0", 1000, 0, "52", 688},
      {"\x88\x9F", 1000, 0, "52", 689},  {"\x88\x9F\x88\xA0", 0, 0, "52", 690},
      {"\x88\x9F\x88\xA0", 0, 1, "52", 691},
  };
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_ExtTextOut=100000/5,exapi:ExApi_ExtTextOutW=100000/5");
  for (const Case& c : cases) {
    formengine::ZqCharRun& run = field(c.text, c.pitch);
    run.reduction = c.reduction;
    run.ank_box = {c.pitch, 500, 1000};
    run.kanji_box = {c.pitch, 1000, 1000};
    for (auto& e : entries_) e.width = 1000;
    Zqccm_ErrInit(&ctx_);
    EXPECT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &run), -1) << c.text;
    EXPECT_EQ(status(), c.status) << c.text << " " << c.pitch;
    EXPECT_EQ(detail(), c.detail) << c.text << " " << c.pitch;
  }
}

TEST_F(CharOutputTest, FixedDoubleByteWidthsAreMeasuredOnceAndPlanesInPassesOfTheirOwn) {
  settings().faces = {};
  formengine::ZqCharRun& run = field("\x88\x9F\x88\xA0\x88\xA1", 1000);
  ASSERT_EQ(zqfwr_SetJpnCharInfo(&ctx_, ditbl_, &dev_, &run), 0) << std::hex << ctx_.primary.code;
  for (const auto& e : entries_) {
    EXPECT_EQ(e.measured, 1);
    EXPECT_EQ(e.width, entries_[0].width);
  }
  EXPECT_GT(entries_[0].width, 900);
  EXPECT_EQ(std::string(run.kanji_font.face), "IPAMincho");
  EXPECT_GT(run.kanji_font.cell_height, 0);

  // A plane 3 character without its special faces installed is measured
  // in the field's own font; a plane 2 one fails with "9J" 693.
  entries_ = {plane_char(1, 0x88, 0x9F), plane_char(3, 0x88, 0xA0)};
  formengine::ZqCharRun& planes = set_entries();
  ASSERT_EQ(zqfwr_SetJpnCharInfo(&ctx_, ditbl_, &dev_, &planes), 0) << std::hex << ctx_.primary.code;
  EXPECT_EQ(dev_.mixed_planes, 1);
  EXPECT_EQ(entries_[0].measured + entries_[1].measured, 2);
  entries_ = {plane_char(2, 0x88, 0x9F)};
  formengine::ZqCharRun& plane2 = set_entries();
  EXPECT_EQ(zqfwr_SetJpnCharInfo(&ctx_, ditbl_, &dev_, &plane2), -1);
  EXPECT_EQ(status(), "9J");
  EXPECT_EQ(detail(), 693);
}

TEST_F(CharOutputTest, SingleByteWidthsOfAMixedField) {
  std::snprintf(ank_face_, sizeof ank_face_, "%s", "DejaVu Sans");
  formengine::ZqCharRun& run = field("Ai\x88\x9FW");
  ASSERT_EQ(zqfwr_SetAnkCharInfo(&ctx_, ditbl_, &dev_, &run), 0) << std::hex << ctx_.primary.code;
  EXPECT_EQ(entries_[2].measured, 0);
  EXPECT_EQ(entries_[0].measured + entries_[1].measured + entries_[3].measured, 3);
  // A proportional face: "i" is narrower than "W".
  EXPECT_LT(entries_[1].width, entries_[3].width);
  EXPECT_EQ(run.ank_font.proportional, 1);
  EXPECT_EQ(run.ank_font.no_centring, 1);
}

}  // namespace
}  // namespace engine_testing

#include "forms/engine/printer/text/char_output_route.h"

namespace engine_testing {
namespace {

// A field's measuring by its angles and width classes: characters turned a
// quarter are not measured and never centred; a field of one class gives
// the other class its font facts.
TEST_F(CharOutputTest, FieldsAreMeasuredByTheirAnglesAndClasses) {
  struct Case {
    const char* text;
    int16_t ank_angle, kanji_angle;
    bool measured;
    uint8_t no_centring;
  } cases[] = {
      {"A\x88\x9F", 90, 0, false, 1},  {"A\x88\x9F", 0, 270, false, 1},
      {"A\x88\x9F", 0, 0, true, 0},    {"A\x88\x9F", 180, 180, true, 1},  // measured, not centred
      {"AB", 0, 0, true, 0},           {"\x88\x9F\x88\xA0", 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.ank_angle << " " << c.kanji_angle);
    formengine::ZqCharRun& run = field(c.text, 1000);
    dev_.ank_attr.angle = c.ank_angle;
    dev_.kanji_attr.angle = c.kanji_angle;
    ASSERT_EQ(formengine::measure_field(&ctx_, ditbl_, &dev_, &run), 0) << std::hex << ctx_.primary.code;
    for (const auto& e : entries_) EXPECT_EQ(e.measured, c.measured ? 1 : 0);
    EXPECT_EQ(run.ank_font.no_centring, c.no_centring);
    EXPECT_EQ(run.kanji_font.no_centring, c.no_centring);
    // The boxes are made either way.
    EXPECT_GT(run.kanji_box.height, 0);
    if (run.ank_count == 0 || run.jpn_count == 0) {
      EXPECT_STREQ(run.ank_font.face, run.kanji_font.face);
    }
  }
  EXPECT_STREQ(run_.ank_font.face, "IPAMincho");
}

// The layout's character control table through the device's two calls.
TEST_F(CharOutputTest, TheLayoutsTableIsMeasuredAndWrittenRunByRun) {
  std::vector<formengine::CharCtlEntry> cells(4);
  const char* text = "AiW";
  for (int i = 0; i < 3; ++i) {
    cells[i].code[0] = static_cast<uint8_t>(text[i]);
    cells[i].len = 1;
  }
  cells[3].code[0] = 0x88;
  cells[3].code[1] = 0x9F;
  cells[3].len = 2;
  cells[3].wide = 1;
  formengine::CharCtlTbl table{};
  table.entries = cells.data();
  table.char_count = 4;
  table.sb_count = 3;
  table.db_count = 1;
  formengine::PdfTextField field{};
  field.half.size = field.full.size = 100;
  std::snprintf(ank_face_, sizeof ank_face_, "%s", "DejaVu Sans");
  ASSERT_EQ(formengine::printer_char_info(&ctx_, ditbl_, &dev_, field, &table), 0) << std::hex << ctx_.primary.code;
  EXPECT_LT(cells[1].glyph_w, cells[2].glyph_w);
  EXPECT_GT(cells[3].glyph_w, 0u);
  EXPECT_EQ(table.ank_prop_font, 1);
  EXPECT_GT(table.kanji_font_h, 0u);

  record();
  table.run_start = 0;
  table.run_count = 3;
  table.cur_x = 7200;
  table.cur_y = 7200;
  ASSERT_EQ(formengine::printer_char_write(&ctx_, ditbl_, &dev_, field, &table), 0) << std::hex << ctx_.primary.code;
  // Another field of the same length the device never measured: its own
  // characters are drawn.
  cells[0].code[0] = 'X';
  ASSERT_EQ(formengine::printer_char_write(&ctx_, ditbl_, &dev_, field, &table), 0) << std::hex << ctx_.primary.code;
  const auto texts = spaced_texts(records());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"AiW");
  EXPECT_EQ(texts[1].text, u"XiW");
  EXPECT_EQ(texts[0].x, 1440);

  // A field larger than the device's buffers fails before anything.
  table.char_count = formengine::kRunCharacters + 1;
  EXPECT_EQ(formengine::printer_char_info(&ctx_, ditbl_, &dev_, field, &table), -1);
  EXPECT_EQ(status(), "21");
}

// The font styles of a field's classes: the command stream's emphasis 2
// is bold and 1 italic; a half-size class loses its bold, vertical writing
// by style 0x02 and horizontal writing by style 0x04.
TEST_F(CharOutputTest, EmphasisGivesTheStylesAndHalfSizeDropsBold) {
  formengine::CharCtlEntry cell{};
  cell.code[0] = 'A';
  cell.len = 1;
  formengine::CharCtlTbl table{};
  table.entries = &cell;
  table.char_count = table.sb_count = 1;
  std::snprintf(ank_face_, sizeof ank_face_, "%s", "DejaVu Sans");
  const struct {
    uint8_t emphasis, style, vertical, styles;  // styles: 1 italic, 2 bold
  } cases[] = {{2, 0, 0, 2}, {1, 0, 0, 1}, {3, 0, 0, 3}, {3, 0x04, 0, 1}, {2, 0x02, 0, 2},
               {3, 0x02, 1, 1}, {2, 0x04, 1, 2}, {2, 0x01, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "emphasis " << int(c.emphasis) << " style " << int(c.style) << " vertical "
                                    << int(c.vertical));
    formengine::PdfTextField field{};
    field.half.size = field.full.size = 100;
    field.half.emphasis = field.full.emphasis = c.emphasis;
    field.half.style = field.full.style = c.style;
    field.half.vertical = field.full.vertical = c.vertical;
    ASSERT_EQ(formengine::printer_char_info(&ctx_, ditbl_, &dev_, field, &table), 0) << std::hex << ctx_.primary.code;
    EXPECT_EQ(dev_.ank_attr.emphasis, c.styles);
    EXPECT_EQ(dev_.kanji_attr.emphasis, c.styles);
  }
}

}  // namespace
}  // namespace engine_testing
