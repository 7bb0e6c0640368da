/*
 * Turns a form's figures and a field's emphasis code into block records appended to the caller's
 * byte vector. A figure's coordinates are put in x, y order and moved by the top offset and the
 * device shift, and its line attributes are resolved with the form's defaults behind them; a dash
 * record, where the style needs one, goes ahead of the line or box. An emphasis code takes a
 * separate path and becomes filled boxes. Without a form, its defaults count as 0.
 */
#include "forms/engine/records/figure_commands.h"

#include <algorithm>
#include <cstring>

#include "forms/engine/byte_order.h"
#include "forms/engine/command_stream/command_stream.h"
#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/positions.h"

namespace formengine {
namespace {

constexpr uint8_t kSolidFill = 10;
constexpr uint8_t kFillByDensity = 255;
constexpr uint8_t kEmphasisColour = 7;
constexpr int32_t kEmphasisSolid = 231;
constexpr uint8_t kWidthWide = 60;
constexpr uint8_t kWidthWider = 90;

bool wide_line_class(uint8_t prt_class) { return prt_class == 4 || prt_class == 6; }

// The low two bits hold the kind plus 1, so 1, 2 and 3 give 0, 1 and 2; 0 means not given and
// yields 1.
uint8_t end_kind(const form_model::PMedFigureTail& g) {
  const uint8_t given = g.flags & 3;
  return given == 0 ? 1 : static_cast<uint8_t>(given - 1);
}

// The dash record a form style needs before its line: styles 1 and 3 a
// dash and a gap with their mode, style 2 the four dash-dot lengths.
void dash_record(const form_model::PMedConst* form, uint8_t style, std::vector<uint8_t>* out) {
  if (style < 1 || style > 3) return;
  // The form's dash table is split by style: entries 0 and 1 serve style 3, 2 and 3 style 1, 4 to
  // 7 style 2. Without a table the record is still written, with lengths of 0.
  const uint16_t* d = form != nullptr ? form->dashes : nullptr;
  auto length = [&](int i) -> uint16_t { return d != nullptr ? d[i] : 0; };
  if (style == 2) {
    uint8_t block[12] = {};
    for (int i = 0; i < 4; ++i) write_le16(block + 2 * i, length(4 + i));
    put_block_record(*out, kCodeDashDot, block);
    return;
  }
  uint8_t block[6] = {};
  const int first = style == 1 ? 2 : 0;
  write_le16(block, length(first));
  write_le16(block + 2, length(first + 1));
  write_le16(block + 4, style == 1 ? 0 : 1);
  put_block_record(*out, kCodeDash, block);
}

// The page positions of a figure: a line's coordinates are line, column,
// line, column; a shape's column, line, column, line.
void positions(const form_model::PMedFigure& f, int32_t p[4]) {
  // Both branches give x1, y1, x2, y2, so entries 1 and 3 are the vertical ones that
  // figure_records moves.
  const int32_t* c = f.drawing.coordinates;
  if (f.head.kind == form_model::kFigureShape) {
    p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = c[3];
  } else {
    p[0] = c[1], p[1] = c[0], p[2] = c[3], p[3] = c[2];
  }
}

}  // namespace

uint8_t figure_colour(uint16_t word, uint16_t form_default) {
  const uint16_t chosen = (word & form_model::kColourGiven) != 0 ? word : form_default;
  return static_cast<uint8_t>(Zqccm_ColourNumber(static_cast<uint16_t>(chosen | form_model::kColourGiven)));
}

uint8_t fill_of(uint8_t figure_fill, uint8_t form_default) {
  static constexpr struct { uint8_t code, pattern; } kFills[] = {
      {224, 2}, {225, 4}, {226, 6}, {227, 5}, {228, 7}, {229, 8}, {230, 9}, {231, 1}, {246, 3}, {240, 10}};
  // The whole table is searched for the figure's byte before the form's is tried: 5 with a default
  // of 225 gives 4, while 5 with 5 ends as solid.
  for (const uint8_t code : {figure_fill, form_default})
    for (const auto& fill : kFills)
      if (fill.code == code) return fill.pattern;
  return kSolidFill;
}

uint8_t line_kind(uint8_t style) {
  // Styles 0 to 6 give the next number up, but 7 gives 9, as kind 8 belongs to style 15; styles
  // without a kind of their own fall back to 1.
  static constexpr uint8_t kKinds[8] = {1, 2, 3, 4, 5, 6, 7, 9};
  if (style < 8) return kKinds[style];
  if (style == 8) return 10;
  if (style == 15) return 8;
  return 1;
}

FigureTarget figure_target(const Zelct* s) {
  return {s->prinf->device_type, s->ditbl->device.prt_class, static_cast<const form_model::PMedConst*>(s->current_form)};
}

int32_t device_y(uint8_t type, int32_t y) {
  if (y == 0 || type == kTypeLw || type == kTypePdf || type == kTypeXlsx) return y;
  return clamped_position(int64_t{y} - 5);
}

PdfLineStyle figure_line_style(const FigureTarget& to, const form_model::PMedFigure& f) {
  const form_model::PMedFigureTail& g = f.drawing;
  const form_model::PMedConst* form = to.form;
  PdfLineStyle line{};
  line.kind = line_kind(g.line_style);
  line.colour = figure_colour(g.line_colour, form != nullptr ? form->line_colour : 0);
  // A width given by the figure has bit 31 set; its value is the low word.
  int32_t width = static_cast<int32_t>(g.line_width) < 0 ? static_cast<uint16_t>(g.line_width)
                                                         : (form != nullptr ? form->line_width : 0);
  // Applies to a width from either source: 0x8000003C on the figure gives 60, which printer
  // classes 4 and 6 take as 90.
  if (width == kWidthWide && wide_line_class(to.prt_class)) width = kWidthWider;
  line.width = width;
  line.end_style = end_kind(g);
  if (g.line_style == 8) line.gap = g.style_values[0];
  if (g.line_style == 15) {
    // The count is capped at the six values the loop copies; all six are copied even when the
    // count is lower.
    line.dash_count = static_cast<uint8_t>(g.style_values[0] > 6 ? 6 : g.style_values[0]);
    for (int i = 0; i < 6; ++i) line.dashes[i] = g.style_values[1 + i];
  }
  return line;
}

void figure_records(const FigureTarget& to, const form_model::PMedFigure& f, int32_t top, bool outline,
                    std::vector<uint8_t>* out) {
  const form_model::PMedFigureTail& g = f.drawing;
  const form_model::PMedConst* form = to.form;
  int32_t p[4];
  positions(f, p);
  // The offset is added before the device shift, so the test for 0 sees the page position: 100
  // with a top of 200 becomes 300, then 295 where the shift applies.
  p[1] = device_y(to.device_type, clamped_position(int64_t{p[1]} + top));
  p[3] = device_y(to.device_type, clamped_position(int64_t{p[3]} + top));
  const bool shape = f.head.kind == form_model::kFigureShape;
  PdfLineStyle line = figure_line_style(to, f);
  // A fill alone has no border and gets no dash record. A straight line ignores `outline`, so
  // calling once with each value would append it twice.
  if (!shape || outline) dash_record(form, g.line_style, out);
  if (!shape) {
    PdfLineRequest request{};
    request.style = line;
    request.x1 = p[0], request.y1 = p[1], request.x2 = p[2], request.y2 = p[3];
    put_block_record(*out, kCodeLine, &request);
    return;
  }
  PdfBoxRequest box{};
  for (int i = 0; i < 4; ++i)
    if ((g.shape_flags & (1u << i)) != 0) box.radii[i] = g.corners[i];
  box.border_kind = g.shape_code >= 1 && g.shape_code <= 16 ? g.shape_code : 1;
  if (outline) {
    box.border = line;
    box.fill_pattern = 0;
  } else {
    box.border.kind = 0;
    box.fill_colour = figure_colour(g.fill_colour, form != nullptr ? form->fill_colour : 0);
    if ((g.shape_flags & kShapeCustomFill) != 0) {
      box.fill_pattern = kFillByDensity;
      box.fill_density = static_cast<uint8_t>(g.values[0]);
    } else {
      // A fill byte of 0 gives pattern 0 and never reaches the form's default; only a nonzero byte
      // missing from the table does.
      box.fill_pattern = g.fill_pattern == 0 ? 0 : fill_of(g.fill_pattern, form != nullptr ? form->fill_pattern : 0);
    }
  }
  box.x1 = p[0], box.y1 = p[1], box.x2 = p[2], box.y2 = p[3];
  put_block_record(*out, kCodeBox, &box);
}

int32_t emphasis_colour(char c) {
  if (c == '0') return 25;
  // '1' gives 16 and '9' gives 24.
  if (c >= '1' && c <= '9') return 16 + (c - '1');
  static constexpr struct { char letter; uint8_t colour; } kShades[] = {
      {'A', 0}, {'B', 1}, {'C', 10}, {'D', 7}, {'E', 11}, {'F', 9}, {'G', 4}, {'H', 26}, {'I', 13}, {'J', 12},
      {'K', 8}, {'L', 27}, {'M', 28}, {'N', 29}, {'O', 14}, {'P', 5}, {'Q', 30}, {'R', 2}, {'S', 31}, {'T', 6},
      {'W', 15}, {'Y', 3}};
  for (const auto& shade : kShades)
    if (shade.letter == c) return shade.colour;
  return -1;
}

int32_t emphasis_level(char c) { return c >= 'A' && c <= 'Q' ? 247 - (c - 'A') : -1; }

void emphasis_records(const char code[2], const int32_t area[4], std::vector<uint8_t>* out) {
  auto shade = [&](int32_t colour, int32_t level) {
    PdfBoxRequest box{};
    box.border_kind = 1;
    box.fill_pattern = kFillByDensity;
    box.fill_colour = static_cast<uint8_t>(colour);
    box.fill_density = static_cast<uint8_t>(level);
    box.x1 = area[0], box.y1 = area[1], box.x2 = area[2], box.y2 = area[3];
    put_block_record(*out, kCodeBox, &box);
  };
  const int32_t colour = emphasis_colour(code[0]);
  const int32_t level = emphasis_level(code[1]);
  // Both boxes cover the same area, the colour first: "1C" appends colour 16 at density 231, then
  // colour 7 at density 245.
  if (colour >= 0) shade(colour, kEmphasisSolid);
  if (level >= 0) shade(kEmphasisColour, level);
}

}  // namespace formengine
