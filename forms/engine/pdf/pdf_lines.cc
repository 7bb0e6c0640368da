// The line and fill attributes of the PDF device's drawing, and its ruled
// lines: one line of two points.
#include <algorithm>
#include <cstring>

#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

constexpr uint16_t kDoubleLines = 0x0008;   // capability word 1
constexpr uint16_t kTripleLines = 0x0080;
// In points; keeps a dash above zero length when the caps use up all of it.
constexpr double kShortestDash = 0.001;


// The hatch pattern of a percentage's interval.
int32_t density_pattern(uint8_t percent) {
  // The lower bounds descend and the first match wins, so the order matters: 50 passes 89 and 64
  // and stops at 45, pattern 8. 0 matches nothing and gives -1, no fill.
  static constexpr struct { uint8_t low; int32_t pattern; } kIntervals[] = {
      {89, 0}, {64, 9}, {45, 8}, {35, 7}, {29, 6}, {24, 5}, {17, 4}, {12, 3}, {9, 2}, {1, 1}};
  for (const auto& interval : kIntervals)
    if (percent >= interval.low) return interval.pattern;
  return -1;
}

}  // namespace

// An index past the table gives black instead of reading beyond it. Entries are four bytes apart,
// and the first three are the colour.
void pdf_palette_colour(const Ditbl* ditbl, uint8_t index, double colour[3]) {
  constexpr int kColourEntries = 176;  // of the session's colour table
  if (index >= kColourEntries) {
    colour[0] = colour[1] = colour[2] = 0;
    return;
  }
  const uint8_t* entry = ditbl->session->colour_table + 4 * index;
  for (int i = 0; i < 3; ++i) colour[i] = entry[i] / 255.0;
}

// Returns the number of lengths written, 0 for a line without dashes. Lengths are in points and
// can fill all six places.
int pdf_dash_pattern(const PdfLineStyle& line, double lengths[6]) {
  // Patterns grow with the line but never shrink below a unit of one point: width 200 makes kind 3
  // into 12, 4, 4, 4, while width 50 counts as 1 point.
  const double u = std::max(line.width / 100.0, 1.0);
  static constexpr struct { uint8_t kind; int count; double units[6]; } kPatterns[] = {
      {2, 2, {2, 2}},          {3, 4, {6, 2, 2, 2}}, {4, 2, {6, 2}},
      {5, 2, {8, 3}},          {6, 4, {8, 3, 3, 3}}, {7, 6, {8, 3, 3, 3, 3, 3}}};
  if (line.kind == 8) {
    // The count is made even so that each dash has its gap: 3 becomes 4, and anything from 5 up
    // becomes 6.
    const int count = line.dash_count < 3 ? 2 : line.dash_count < 5 ? 4 : 6;
    for (int i = 0; i < count; ++i) lengths[i] = line.dashes[i] / 100.0;
    return count;
  }
  for (const auto& pattern : kPatterns) {
    if (pattern.kind != line.kind) continue;
    for (int i = 0; i < pattern.count; ++i) lengths[i] = pattern.units[i] * u;
    return pattern.count;
  }
  return 0;
}

// The result points into dash_lengths when the line is dashed, so the caller's array must live as
// long as the attributes are used.
Meta2PdfLineAttr zqpdf_lineattr(const Ditbl* ditbl, const PdfLineStyle& line, double dash_lengths[6]) {
  Meta2PdfLineAttr attr{};
  // End style 0 is round in caps and joins, 1 has square caps, and any other has butt caps; all
  // but 0 have mitre joins.
  attr.cap = line.end_style == 0 ? 1 : line.end_style == 1 ? 2 : 0;
  attr.join = line.end_style == 0 ? 1 : 0;
  const uint16_t caps1 = ditbl->prinf->stream_output.caps1;
  // Without the capability bit the style stays 0 and the line is drawn as a single one.
  if (line.kind == 9 && (caps1 & kDoubleLines) != 0) attr.style = 1;
  if (line.kind == 10 && (caps1 & kTripleLines) != 0) attr.style = 2;
  attr.width = line.width / 100.0;
  attr.dash_count = pdf_dash_pattern(line, dash_lengths);
  // Round and square caps reach half the width past each end of a dash:
  // the dashes give up the width and the gaps take it.
  if (line.end_style <= 1) {
    // Even places are dashes and odd ones gaps. Kind 4 at width 200 starts as 12 and 4 and becomes
    // 10 and 6, so the period stays 16.
    for (int i = 0; i < attr.dash_count; ++i) {
      if (i % 2 != 0) dash_lengths[i] += attr.width;
      else dash_lengths[i] = dash_lengths[i] > attr.width ? dash_lengths[i] - attr.width : kShortestDash;
    }
  }
  attr.dashes = attr.dash_count != 0 ? dash_lengths : nullptr;
  attr.colour_space = 3;
  pdf_palette_colour(ditbl, line.colour, attr.colour);
  return attr;
}

// Patterns 1 to 9 pass through as hatches, 10 is solid, and 255 goes by density. Everything else,
// including 255 with density 0, keeps -1, no fill.
Meta2PdfFillAttr zqpdf_fillattr(const Ditbl* ditbl, uint8_t pattern, uint8_t density, uint8_t colour) {
  Meta2PdfFillAttr fill{};
  fill.pattern = -1;
  fill.colour_space = 3;
  pdf_palette_colour(ditbl, colour, fill.colour);
  if (pattern >= 1 && pattern <= 9) fill.pattern = pattern;
  if (pattern == 10) fill.pattern = 0;
  if (pattern != 255 || density == 0) return fill;
  if (ditbl->pdf.density_patterns != 0) {
    fill.pattern = density_pattern(density);
    return fill;
  }
  fill.pattern = 0;
  // Blends the colour towards white: at density 40 a component of 0.2 becomes 1 - 0.4 * 0.8 =
  // 0.68. At 100 or more the colour is unchanged.
  const double share = std::min<int>(density, 100) / 100.0;
  for (double& c : fill.colour) c = 1 - share * (1 - c);
  return fill;
}

// Logs the failure, then the call trace, and returns -1 for the caller to pass on. A missing entry
// has no library result, so the trace shows 0.
int32_t pdf_drawing_failure(ZqErrCtx* ctx, const PdfDrawingCall& call, bool missing, int32_t result) {
  if (missing) {
    stream_failure(ctx, result_code("9H", call.missing_detail), __FILE__, __LINE__, call.routine,
                   kPdfEntryNames[call.entry]);
    result = 0;
  } else {
    pdf_call_failure(ctx, result, call.detail, __FILE__, __LINE__, call.routine, call.entry);
  }
  ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, call.caller, ctx, call.routine, static_cast<uint32_t>(result));
  return -1;
}

extern "C" int32_t zqpdf_ksn(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfLineRequest* line) {
  static constexpr PdfDrawingCall kCall{kPdfLnes, "zqpdf_func_lnes", "zqpdf_ksn", 0x0EF0, 0x4EF0};
  auto draw = reinterpret_cast<Meta2PdfLnes>(device->entries[kPdfLnes]);
  if (draw == nullptr) return pdf_drawing_failure(ctx, kCall, true, 0);
  // Declared here because attr points into it until the draw returns.
  double dashes[6] = {};
  const Meta2PdfLineAttr attr = zqpdf_lineattr(ditbl, line->style, dashes);
  const Meta2PdfPosition points[2] = {pdf_point(device, line->x1, line->y1),
                                      pdf_point(device, line->x2, line->y2)};
  const int32_t result = pdf_locked(device, [&] { return draw(device->context, &attr, 2, points); });
  return result == 0 ? 0 : pdf_drawing_failure(ctx, kCall, false, result);
}

// Turns y over, so y 0 is the top edge of the page. No work origin is added here, unlike the
// points of zqpdf_vdwrt.
Meta2PdfPosition pdf_point(const PdfDevtbl* device, int32_t x, int32_t y) {
  return {x / 100.0, (device->page_height - y) / 100.0};
}

}  // namespace formengine
