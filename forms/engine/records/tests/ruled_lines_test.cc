// Ruled lines and boxes of a form: the commands a figure becomes on each
// device (line kinds, widths, ends, dash records, colours, fills, corners,
// positions) as tables, and figures of a form printed with its records
// into a PDF, rendered and measured.
#include <cstring>

#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/pages/page_control.h"
#include "forms/engine/pdf/tests/raster.h"
#include "forms/engine/records/figure_commands.h"
#include "forms/engine/records/records.h"
#include "forms/engine/records/tests/records_fixture.h"

namespace records_testing {
namespace {

using engine_testing::px;
using engine_testing::Raster;
using formengine::FigureTarget;
using formengine::PdfBoxRequest;
using formengine::PdfLineRequest;
using formengine::StreamRecord;
namespace form_model = formengine::form_model;

constexpr uint8_t kWindowsPrinter = formengine::kTypeWindowsPrinter;
constexpr uint8_t kPdf = formengine::kTypePdf;

// A figure of the kind with its four coordinates as the form model keeps
// them: a line's line, column, line, column; a box's column, line, column,
// line.
form_model::PMedFigure figure_of(uint8_t kind, int32_t a, int32_t b, int32_t c, int32_t d) {
  form_model::PMedFigure f{};
  f.head.kind = kind;
  const int32_t coordinates[4] = {a, b, c, d};
  std::memcpy(f.drawing.coordinates, coordinates, sizeof coordinates);
  return f;
}
form_model::PMedFigure line_figure(int32_t y1, int32_t x1, int32_t y2, int32_t x2) {
  return figure_of(form_model::kFigureLine, y1, x1, y2, x2);
}
form_model::PMedFigure box_figure(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return figure_of(form_model::kFigureShape, x1, y1, x2, y2);
}

// The records of a figure, decoded.
std::vector<StreamRecord> decoded(const std::vector<uint8_t>& bytes) {
  std::vector<StreamRecord> out;
  for (size_t at = 0; at < bytes.size();) {
    StreamRecord r;
    if (!formengine::decode_record(bytes.data() + at, bytes.size() - at, &r)) {
      ADD_FAILURE() << "undecodable at " << at;
      break;
    }
    out.push_back(r);
    at += r.size;
  }
  return out;
}

PdfLineRequest line_of(const StreamRecord& r) {
  PdfLineRequest line;
  EXPECT_EQ(r.code, formengine::kCodeLine);
  std::memcpy(&line, r.data, sizeof line);
  return line;
}

PdfBoxRequest box_of(const StreamRecord& r) {
  PdfBoxRequest box;
  EXPECT_EQ(r.code, formengine::kCodeBox);
  std::memcpy(&box, r.data, sizeof box);
  return box;
}

struct FormDefaults {
  form_model::PMedConst c{};
  FormDefaults() {
    c.line_colour = 0x8000 | 7;  // 3
    c.fill_colour = 0x8000 | 47; // 8
    c.fill_pattern = 226;        // 6
    c.line_width = 45;
    const uint16_t dashes[8] = {11, 12, 13, 14, 21, 22, 23, 24};
    std::memcpy(c.dashes, dashes, sizeof dashes);
  }
};

TEST(FigureCommands, LineKindsWidthsEndsAndColours) {
  FormDefaults form;
  struct Case {
    const char* what;
    uint8_t style, flags, prt_class;
    uint32_t width;
    uint16_t colour;
    uint8_t kind, end;
    int32_t sent_width;
    uint8_t sent_colour;
  } cases[] = {
      {"solid, the form's width and colour", 0, 0, 1, 0, 0, 1, 1, 45, 3},
      {"own width 30", 0, 0, 1, 0x8000001E, 0x8000 | 15, 1, 1, 30, 1},
      {"60 on class 4 is 90", 0, 0, 4, 0x8000003C, 0, 1, 1, 90, 3},
      {"60 on class 6 is 90", 0, 0, 6, 0x8000003C, 0, 1, 1, 90, 3},
      {"60 on class 1 stays", 0, 0, 1, 0x8000003C, 0, 1, 1, 60, 3},
      {"round ends", 4, 1, 1, 0, 0, 5, 0, 45, 3},
      {"butt ends", 7, 3, 1, 0, 0, 9, 2, 45, 3},
      {"palette colour", 5, 2, 1, 0, 0xC000 | 3, 6, 1, 45, 19},
      {"colour code without a map", 6, 0, 1, 0, 0x8000 | 2, 7, 1, 45, 0},
      {"style 8", 8, 0, 1, 0, 0, 10, 1, 45, 3},
      {"style 15", 15, 0, 1, 0, 0, 8, 1, 45, 3},
      {"style 12 unknown: solid", 12, 0, 1, 0, 0, 1, 1, 45, 3},
  };
  for (const Case& c : cases) {
    form_model::PMedFigure f = line_figure(1000, 500, 1000, 9000);
    f.drawing.line_style = c.style;
    f.drawing.flags = c.flags;
    f.drawing.line_width = c.width;
    f.drawing.line_colour = c.colour;
    std::vector<uint8_t> bytes;
    formengine::figure_records(FigureTarget{kPdf, c.prt_class, &form.c}, f, 0, false, &bytes);
    const auto records = decoded(bytes);
    ASSERT_EQ(records.size(), 1u) << c.what;
    const PdfLineRequest line = line_of(records[0]);
    EXPECT_EQ(line.style.kind, c.kind) << c.what;
    EXPECT_EQ(line.style.end_style, c.end) << c.what;
    EXPECT_EQ(line.style.width, c.sent_width) << c.what;
    EXPECT_EQ(line.style.colour, c.sent_colour) << c.what;
    EXPECT_EQ(line.x1, 500) << c.what;
    EXPECT_EQ(line.x2, 9000) << c.what;
  }
}

TEST(FigureCommands, PatternValuesOfStyles8And15) {
  form_model::PMedFigure f = line_figure(100, 100, 100, 900);
  f.drawing.line_style = 8;
  f.drawing.style_values[0] = 0x3C3C;
  std::vector<uint8_t> bytes;
  formengine::figure_records(FigureTarget{kPdf, 1, nullptr}, f, 0, false, &bytes);
  EXPECT_EQ(line_of(decoded(bytes).at(0)).style.gap, 0x3C3C);
  f.drawing.line_style = 15;
  const uint16_t values[7] = {6, 100, 200, 300, 400, 500, 600};
  std::memcpy(f.drawing.style_values, values, sizeof values);
  bytes.clear();
  formengine::figure_records(FigureTarget{kPdf, 1, nullptr}, f, 0, false, &bytes);
  const PdfLineRequest custom = line_of(decoded(bytes).at(0));
  EXPECT_EQ(custom.style.kind, 8);
  EXPECT_EQ(custom.style.dash_count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(custom.style.dashes[i], values[1 + i]);
  // More than six values count as six.
  f.drawing.style_values[0] = 40;
  bytes.clear();
  formengine::figure_records(FigureTarget{kPdf, 1, nullptr}, f, 0, false, &bytes);
  EXPECT_EQ(line_of(decoded(bytes).at(0)).style.dash_count, 6);
}

TEST(FigureCommands, DashRecordsBeforeDashedLines) {
  FormDefaults form;
  struct Case {
    uint8_t style;
    uint8_t code;
    std::vector<int16_t> words;
  } cases[] = {
      {1, formengine::kCodeDash, {13, 14, 0}},
      {3, formengine::kCodeDash, {11, 12, 1}},
      {2, formengine::kCodeDashDot, {21, 22, 23, 24, 0, 0}},
  };
  for (const Case& c : cases) {
    form_model::PMedFigure f = line_figure(100, 100, 100, 900);
    f.drawing.line_style = c.style;
    std::vector<uint8_t> bytes;
    formengine::figure_records(FigureTarget{kPdf, 1, &form.c}, f, 0, false, &bytes);
    const auto records = decoded(bytes);
    ASSERT_EQ(records.size(), 2u) << int{c.style};
    EXPECT_EQ(records[0].code, c.code);
    std::vector<int16_t> words(records[0].length / 2);
    std::memcpy(words.data(), records[0].data, records[0].length);
    EXPECT_EQ(words, c.words) << int{c.style};
    EXPECT_EQ(records[1].code, formengine::kCodeLine);
  }
  // Box fills have no dashes; their outlines do.
  form_model::PMedFigure b = box_figure(100, 100, 900, 900);
  b.drawing.line_style = 1;
  std::vector<uint8_t> fill, outline;
  formengine::figure_records(FigureTarget{kPdf, 1, &form.c}, b, 0, false, &fill);
  formengine::figure_records(FigureTarget{kPdf, 1, &form.c}, b, 0, true, &outline);
  EXPECT_EQ(decoded(fill).size(), 1u);
  EXPECT_EQ(decoded(outline).size(), 2u);
}

TEST(FigureCommands, BoxFillsOutlinesAndCorners) {
  FormDefaults form;
  struct Case {
    uint8_t fill;
    uint8_t pattern;
  } fills[] = {{224, 2}, {225, 4}, {226, 6}, {227, 5}, {228, 7}, {229, 8}, {230, 9}, {231, 1}, {246, 3}, {240, 10},
               {0x99, 6}};  // unknown: the form's default byte 226
  for (const Case& c : fills) {
    form_model::PMedFigure b = box_figure(100, 200, 900, 1200);
    b.drawing.fill_pattern = c.fill;
    std::vector<uint8_t> bytes;
    formengine::figure_records(FigureTarget{kPdf, 1, &form.c}, b, 0, false, &bytes);
    const PdfBoxRequest box = box_of(decoded(bytes).at(0));
    EXPECT_EQ(box.fill_pattern, c.pattern) << int{c.fill};
    EXPECT_EQ(box.fill_colour, 8) << "the form's fill colour";
    EXPECT_EQ(box.border.kind, 0) << "a fill draws no border";
    EXPECT_EQ(box.border_kind, 1);
  }
  // Neither byte known: solid.
  form_model::PMedConst plain{};
  form_model::PMedFigure b = box_figure(100, 200, 900, 1200);
  b.drawing.fill_pattern = 0x99;
  std::vector<uint8_t> bytes;
  formengine::figure_records(FigureTarget{kPdf, 1, &plain}, b, 0, false, &bytes);
  EXPECT_EQ(box_of(decoded(bytes).at(0)).fill_pattern, 10);
  // A custom fill is drawn by its density; corners only where flagged; the
  // shape code is the box kind.
  b.drawing.shape_flags = 0x10 | 0x05;
  b.drawing.values[0] = 50;
  b.drawing.shape_code = 12;
  for (int i = 0; i < 4; ++i) b.drawing.corners[i] = 100 * (i + 1);
  bytes.clear();
  formengine::figure_records(FigureTarget{kPdf, 1, &form.c}, b, 0, false, &bytes);
  PdfBoxRequest box = box_of(decoded(bytes).at(0));
  EXPECT_EQ(box.fill_pattern, 255);
  EXPECT_EQ(box.fill_density, 50);
  EXPECT_EQ(box.border_kind, 12);
  EXPECT_EQ(box.radii[0], 100);
  EXPECT_EQ(box.radii[1], 0);
  EXPECT_EQ(box.radii[2], 300);
  EXPECT_EQ(box.radii[3], 0);
  // The outline: the border, no fill.
  bytes.clear();
  formengine::figure_records(FigureTarget{kPdf, 1, &form.c}, b, 0, true, &bytes);
  box = box_of(decoded(bytes).at(0));
  EXPECT_EQ(box.fill_pattern, 0);
  EXPECT_EQ(box.border.kind, 1);
  EXPECT_EQ(box.border.width, 45);
  EXPECT_EQ(box.x1, 100);
  EXPECT_EQ(box.y1, 200);
  EXPECT_EQ(box.x2, 900);
  EXPECT_EQ(box.y2, 1200);
}

// Group figures get the group's top; every nonzero vertical position goes
// 5 units up, except on the stream devices that place exactly.
TEST(FigureCommands, VerticalPositionsByDevice) {
  struct Case {
    uint8_t device;
    int32_t y, top, sent;
  } cases[] = {
      {kWindowsPrinter, 0, 0, 0},      {kWindowsPrinter, 1000, 0, 995}, {kPdf, 1000, 0, 1000},
      {kPdf, 0, 0, 0},                 {kWindowsPrinter, 200, 800, 995}, {formengine::kTypeLw, 1000, 0, 1000},
      {formengine::kTypeXlsx, 1000, 0, 1000},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    formengine::figure_records(FigureTarget{c.device, 1, nullptr}, line_figure(c.y, 10, c.y, 500), c.top, false,
                               &bytes);
    const PdfLineRequest line = line_of(decoded(bytes).at(0));
    EXPECT_EQ(line.y1, c.sent) << int{c.device} << " " << c.y;
    EXPECT_EQ(line.y2, c.sent) << int{c.device} << " " << c.y;
  }
}

TEST(FigureCommands, EmphasisBoxes) {
  const int32_t area[4] = {100, 200, 3000, 400};
  struct Case {
    const char* code;
    std::vector<std::pair<int, int>> boxes;  // colour, level
  } cases[] = {
      {"1A", {{16, 231}, {7, 247}}}, {"  ", {}}, {"0 ", {{25, 231}}}, {"9Q", {{24, 231}, {7, 231}}},
      {"SB", {{31, 231}, {7, 246}}}, {" C", {{7, 245}}}, {"ZR", {}}, {"W?", {{15, 231}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    formengine::emphasis_records(c.code, area, &bytes);
    const auto records = decoded(bytes);
    ASSERT_EQ(records.size(), c.boxes.size()) << c.code;
    for (size_t i = 0; i < records.size(); ++i) {
      const PdfBoxRequest box = box_of(records[i]);
      EXPECT_EQ(box.fill_colour, c.boxes[i].first) << c.code;
      EXPECT_EQ(box.fill_pattern, 255) << c.code;
      EXPECT_EQ(box.fill_density, c.boxes[i].second) << c.code;
      EXPECT_EQ(box.border.kind, 0) << c.code;
      EXPECT_EQ(box.x2, 3000);
      EXPECT_EQ(box.y2, 400);
    }
  }
}

// A form of a field T and a relative group DET (field D), whose figures the
// tests place into the loaded medium: the whole form's, drawn when a page
// of the form starts, and the group's, drawn with the group.
class FiguresPrinted : public RecordsSession {
 protected:
  void SetUp() override {
    RecordsSession::SetUp();
    FormFileBuilder f = plain_form();
    f.field({.name = "T", .type = 0x22, .line = 0, .column = 60, .width = 4, .length = 4})
        .field({.name = "D", .type = 0x22, .line = 0, .column = 60, .width = 4, .length = 4});
    f.group({.name = "DET", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {1}});
    form("F", f);
    open_job();
    ASSERT_EQ(write("  ", "T", "F", "    ", "LOAD"), 0) << status();
    medium_ = session()->records.medium;
    ASSERT_NE(medium_, nullptr);
  }
  void place(std::vector<form_model::PMedFigure> figures) {
    free_ = std::move(figures);
    medium_->figures = free_.data();
    medium_->figure_count = static_cast<uint16_t>(free_.size());
    session()->pages.form.has_ruled_lines = 1;
  }
  void place_in_group(std::vector<form_model::PMedFigure> figures) {
    grouped_ = std::move(figures);
    for (uint16_t i = 0; i < medium_->group_count; ++i) {
      form_model::PMedGroup& g = medium_->groups[i];
      if (std::string(g.name, 3) != "DET") continue;
      g.figures = grouped_.data();
      g.figure_count = static_cast<uint16_t>(grouped_.size());
    }
  }
  // The medium frees its own tables only: the placed ones go before the
  // session is closed.
  void finish_figures() {
    medium_->figures = nullptr;
    medium_->figure_count = 0;
    for (uint16_t i = 0; i < medium_->group_count; ++i) {
      if (medium_->groups[i].figures != grouped_.data()) continue;
      medium_->groups[i].figures = nullptr;
      medium_->groups[i].figure_count = 0;
    }
    finish();
  }
  Raster page() {
    Raster r = engine_testing::render_page(output(), dir_.file("page"));
    EXPECT_GT(r.width, 0);
    return r;
  }
  // Pixels of a page position (1/7200 inch from the page origin, 14.17
  // points in).
  static int x_px(int32_t x) { return px((x + 1417) / 100.0); }
  static int y_px(int32_t y) { return px((y + 1417) / 100.0); }

  form_model::PMACSTBL* medium_ = nullptr;
  std::vector<form_model::PMedFigure> free_, grouped_;
};

form_model::PMedFigure with_width(form_model::PMedFigure f, uint32_t width) {
  f.drawing.line_width = 0x80000000u | width;
  return f;
}

TEST_F(FiguresPrinted, FormLinesAndBoxesWhenThePageStarts) {
  form_model::PMedFigure solid = box_figure(1000, 6000, 3000, 8000);
  solid.drawing.fill_pattern = 240;
  form_model::PMedFigure frame = with_width(box_figure(5000, 6000, 9000, 8000), 100);
  place({with_width(line_figure(2000, 1000, 2000, 20000), 30), with_width(line_figure(4000, 1000, 4000, 20000), 60),
         solid, frame});
  session()->adv_mode |= formengine::kAdvRuledLinesPending;
  ASSERT_EQ(write("  ", "T", "F", "    ", "NEXT"), 0) << status();
  EXPECT_EQ(session()->adv_mode & formengine::kAdvRuledLinesPending, 0);
  finish_figures();
  const Raster r = page();
  const int x = x_px(10000);
  // 0.3 and 0.6 points at 600 dots per inch: 2.5 and 5 pixels.
  EXPECT_NEAR(r.dark_in_column(x, y_px(1500), y_px(2500)), 2.5, 1);
  EXPECT_NEAR(r.dark_in_column(x, y_px(3500), y_px(4500)), 5, 1);
  EXPECT_NEAR(r.first_dark_in_column(x, y_px(1500), y_px(2500)), y_px(2000) - 1, 2);
  // The solid box is filled to its edges; the frame only at its border.
  EXPECT_LT(r.at(x_px(2000), y_px(7000)), 128);
  EXPECT_EQ(r.dark_in_row(y_px(7000), x_px(500), x_px(950)), 0);
  EXPECT_EQ(r.at(x_px(7000), y_px(7000)), 255);
  EXPECT_NEAR(r.dark_in_row(y_px(7000), x_px(4500), x_px(5500)), px(1), 1);
  EXPECT_NEAR(r.dark_in_column(x_px(7000), y_px(5500), y_px(6500)), px(1), 1);
}

TEST_F(FiguresPrinted, DashedLinesAndFillsByDensity) {
  // Style 1 is line kind 2: dashes and gaps of 2 points for lines thinner
  // than a point, the square ends' correction keeping them so on paper.
  form_model::PMedFigure dashed = with_width(line_figure(2000, 1000, 2000, 20000), 30);
  dashed.drawing.line_style = 1;
  // A custom fill of density code 239, 50 % black: mid grey.
  form_model::PMedFigure grey = box_figure(1000, 4000, 5000, 8000);
  grey.drawing.shape_flags = formengine::kShapeCustomFill;
  grey.drawing.values[0] = 239;
  place({dashed, grey});
  // The PDF device's open keeps the line kinds (its line flag).
  session()->adv_mode |= formengine::kAdvRuledLinesPending;
  ASSERT_EQ(write("  ", "T", "F", "    ", "NEXT"), 0) << status();
  finish_figures();
  const Raster r = page();
  // The row of the line, then its runs of ink and of paper.
  int row = -1;
  for (int y = y_px(1800); y < y_px(2200) && row < 0; ++y)
    if (r.dark_in_row(y, x_px(1000), x_px(20000)) > px(50)) row = y;
  ASSERT_GT(row, 0);
  std::vector<int> runs;
  bool ink = r.at(x_px(3000), row) < 128;
  int length = 0;
  for (int x = x_px(3000); x < x_px(15000); ++x) {
    if ((r.at(x, row) < 128) == ink) {
      ++length;
      continue;
    }
    runs.push_back(length);
    ink = !ink;
    length = 1;
  }
  ASSERT_GT(runs.size(), 6u);
  for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], px(2), 2) << i;
  EXPECT_NEAR(r.at(x_px(3000), y_px(6000)), 128, 2);
}

TEST_F(FiguresPrinted, GroupFiguresAtTheGroup) {
  // A line at the group's own position and one 1,000 below it; on the PDF
  // device neither moves up by 5.
  place_in_group({with_width(line_figure(0, 1000, 0, 6000), 60), with_width(line_figure(1000, 1000, 1000, 6000), 60)});
  ASSERT_EQ(write("PW", "DET", "F", "P010", "ROW "), 0) << status();
  const int32_t top = session()->records.group_top;
  EXPECT_GT(top, 0);
  finish_figures();
  const Raster r = page();
  const int x = x_px(3000);
  EXPECT_NEAR(r.first_dark_in_column(x, y_px(top - 500), y_px(top + 500)), y_px(top) - 2, 2);
  EXPECT_NEAR(r.first_dark_in_column(x, y_px(top + 500), y_px(top + 1500)), y_px(top + 1000) - 2, 2);
  // Nothing of the group's figures before the group was written.
  EXPECT_EQ(r.dark_in_column(x, y_px(0), y_px(top - 500)), 0);
}

TEST_F(FiguresPrinted, NothingOnACharacterGridPrinterNorInPrintStates1And2) {
  // A character-grid printer: class 3 and an output description without
  // the graphic bit.
  const uint32_t features = session()->prinf->features;
  for (const int state : {0, 1, 2}) {
    session()->print_mode = static_cast<uint8_t>(state);
    session()->ditbl->device.prt_class = state == 0 ? 3 : 1;
    session()->prinf->features = state == 0 ? features & ~formengine::kFeatureGraphic : features;
    place({with_width(line_figure(2000, 1000, 2000, 20000), 60)});
    session()->adv_mode |= formengine::kAdvRuledLinesPending;
    ZqErrCtx* ctx = &session()->own_context;
    EXPECT_EQ(zqcwr100_otksn(ctx, session()), 1) << state;
    EXPECT_EQ(session()->stream.length, 0u) << state;
    EXPECT_EQ(session()->adv_mode & formengine::kAdvRuledLinesPending, 0) << state;
  }
  session()->print_mode = 0;
  session()->ditbl->device.prt_class = 1;
  // A check write draws none and leaves them pending.
  session()->checkpoint = 1;
  session()->adv_mode |= formengine::kAdvRuledLinesPending;
  EXPECT_EQ(zqcwr100_otksn(&session()->own_context, session()), 0);
  EXPECT_NE(session()->adv_mode & formengine::kAdvRuledLinesPending, 0);
  session()->checkpoint = 0;
  session()->adv_mode &= static_cast<uint16_t>(~formengine::kAdvRuledLinesPending);
  finish_figures();
}

TEST_F(FiguresPrinted, EmphasisShadesTheFieldArea) {
  ASSERT_NE(session()->records.cur_field, nullptr);
  const form_model::PMedItem field = *session()->records.cur_field;
  const form_model::PMedItem* t = &field;
  ZqErrCtx* ctx = &session()->own_context;
  ASSERT_EQ(zqcwr400_WriteFldEps(ctx, session(), t, "  "), 0);
  EXPECT_EQ(session()->stream.length, 0u) << "no box for a blank code";
  ASSERT_EQ(zqcwr400_WriteFldEps(ctx, session(), t, "1A"), 0);
  int32_t area[4];
  ASSERT_EQ(zqcwr401_EpsPosition(session(), t, area), 0u);
  ASSERT_EQ(zqccm234_stmwt(ctx, session(), 0), 0);
  // A field below the page's end gets none, and the write goes on.
  form_model::PMedItem outside = *t;
  outside.head.line = session()->records.page_len + 100;
  EXPECT_EQ(zqcwr401_EpsPosition(session(), &outside, area + 0), 0x00B03632u);
  EXPECT_EQ(zqcwr400_WriteFldEps(ctx, session(), &outside, "1A"), 0);
  EXPECT_EQ(session()->stream.length, 0u);
  ASSERT_EQ(zqcwr401_EpsPosition(session(), t, area), 0u);
  finish_figures();
  const Raster r = page();
  const int mid_y = y_px((area[1] + area[3]) / 2);
  EXPECT_EQ(area[3] - area[1], 1050);
  EXPECT_EQ(area[2] - area[0], t->head.width);
  // Shaded across the field, nothing beside it.
  EXPECT_LT(r.at(x_px(area[0] + 50), mid_y), 255);
  EXPECT_LT(r.at(x_px(area[2] - 50), mid_y), 255);
  EXPECT_EQ(r.at(x_px(area[0] - 200), mid_y), 255);
  EXPECT_EQ(r.at(x_px(area[2] + 200), mid_y), 255);
}

}  // namespace
}  // namespace records_testing
