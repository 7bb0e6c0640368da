// The lines a field asks for over its written characters (underline,
// single and double strike-out) drawn through the device's ruled-line
// routine, turned with the field; and the field's hyperlink over the
// written text on the PDF and XLSX outputs, its address in UTF-8.
#include <algorithm>
#include <string>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/layout/char_field.h"
#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

// Adds strike-out, underline and hyperlink to a run that has already been written.
// draw_field_lines calls the three in turn, and each takes its horizontal extent from
// zqfchr201_strendpos, which trims blanks and empty cell margins, unless it covers the whole field
// or an XLSX link. The write must come first: it leaves the run's start in last_start_x, around
// which everything here is turned, and the centring of the last piece in last_centred, which
// decides the heights. The strike-out and the underline reach the device through draw_line, the
// link through its own device routine.
constexpr uint32_t kLinkLimit = 255;
constexpr uint8_t kStyleSub = 0x02;
constexpr uint8_t kStyleSuper = 0x04;

// The width zqfchr201_strendpos takes off for a trimmed blank.
int32_t step_of(const CharCtlEntry& e) { return static_cast<int32_t>(e.advance != 0 ? e.advance : e.glyph_w); }
bool blank(const CharCtlEntry& e) { return (e.cls & kCharBlank) != 0; }
bool line_break(const CharCtlEntry& e) { return (e.cls & kCharLineBreak) != 0; }

// Whether the run begins a line: it starts the text, follows a line-break
// character, or only blanks precede it on its line.
bool begins_line(const CharCtlTbl& table, uint32_t first) {
  // Walks backwards from the entry before the run; for a run at entry 0 the loop body never runs
  // and the answer is true.
  for (uint32_t i = first; i-- > 0;) {
    if (line_break(table.entries[i])) return true;
    if (!blank(table.entries[i])) return false;
  }
  return true;
}

// Whether a non-blank character follows the run before a line break (a
// kept line break counts as one).
bool ink_follows(const CharCtlTbl& table, uint32_t end) {
  // Looks past the run up to the end of the text, so that blanks between two runs of one line stay
  // underlined and the line has no gap.
  for (uint32_t i = end; i < table.char_count; ++i) {
    const CharCtlEntry& e = table.entries[i];
    if (line_break(e)) return table.keep_breaks != 0;
    if (!blank(e)) return true;
  }
  return false;
}

// The part of a cell the glyph leaves empty: (left, right).
void cell_margins(const CharCtlTbl& table, const CharCtlEntry& e, int32_t* left, int32_t* right) {
  *left = *right = 0;
  // A glyph that fills or exceeds its cell leaves no margin; the test also keeps the unsigned
  // difference below from wrapping.
  if (e.advance == 0 || e.advance <= e.glyph_w) return;
  const int32_t d = static_cast<int32_t>(e.advance - e.glyph_w);
  // Advance 100 and glyph 60 give 20 on both sides when centred, 40 on the left with from_right,
  // and otherwise 40 on the right. An odd difference of 5 gives 2 and 2.
  if (table.cell_left == 0) *left = *right = d / 2;
  else if (table.from_right != 0) *left = d;
  else *right = d;
}

// The device's ruled line from (x1, y) to (x2, y) of the field, turned
// with the field around the bottom left of its first cell and taken off
// the page origin.
int32_t draw_line(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, int32_t x1, int32_t x2, int32_t y,
                  uint8_t colour, int32_t thickness) {
  int32_t points[4] = {x1 - field.ox, y - field.oy, x2 - field.ox, y - field.oy};
  // Uses last_start_x because the write has already moved fld_x to the end of the run. The page
  // origin is taken off the pivot as well as the points, so both are in the same coordinates when
  // turned.
  const int32_t x0 = field.last_start_x - field.ox;
  const int32_t y0 = field.fld_y + field.fld_height - field.oy;
  for (int i = 0; i < 4; i += 2) {
    const int32_t x = points[i];
    const int32_t yy = points[i + 1];
    switch (field.rotation & 3) {
      // The same turn as in char_write.cc: around (100, 500) the point (150, 480) goes to (80,
      // 450) for rotation 1.
      case 1: points[i] = x0 - y0 + yy, points[i + 1] = y0 - x + x0; break;
      case 2: points[i] = 2 * x0 - x, points[i + 1] = 2 * y0 - yy; break;
      case 3: points[i] = x0 + y0 - yy, points[i + 1] = y0 + x - x0; break;
      default: break;
    }
  }
  PdfLineRequest line{};
  line.style.kind = 1;
  line.style.colour = colour;
  // The width field has 16 bits; the clamp keeps a negative or oversized thickness from wrapping.
  line.style.width = static_cast<uint16_t>(std::clamp(thickness, 0, 0xFFFF));
  line.style.end_style = 1;
  line.x1 = points[0], line.y1 = points[1], line.x2 = points[2], line.y2 = points[3];
  DeviceArgs args;
  args.data = &line;
  args.length = sizeof line;
  void* work = ditbl->session != nullptr ? ditbl->session->device_work : nullptr;
  const DeviceRoutine routine = stream_device(ditbl) ? DeviceRoutine::zqfvd_stmksn : DeviceRoutine::zqfwr_vck;
  return run_device(ctx, ditbl, work, routine, args, routine_name(routine));
}

int32_t bottom_of(const Ditbl* ditbl, const CharField& field) {
  const bool exact = (ditbl->prinf->output_flags & 1) != 0;
  // With top 1000 and height 200 this is 1199 when bit 0 of the output flags is set and 1195 when
  // it is not.
  return field.fld_y + field.fld_height - (exact ? 1 : 5);
}

// The underline's height under one width class (H its device font height,
// F its second measure).
int32_t underline_y(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table, bool full, bool turned) {
  // A usable offset from the layout settles the height at once. Without one the height follows
  // from centring, then from the orientation, then from the cell's bottom.
  const int32_t t = field.fld_y;
  const int32_t h = field.fld_height;
  const int32_t b = bottom_of(ditbl, field);
  const int32_t m = b - h / 2;
  const int32_t H = static_cast<int32_t>(full ? table.kanji_font_h : table.ank_font_h);
  const int32_t F = static_cast<int32_t>(full ? table.kanji_font_v : table.ank_font_v);
  const bool national = field.fld_kind == 1;
  // Sub- and superscript of the full-width class count only in national items.
  const uint8_t style = full ? (national ? field.kanji_style : 0) : field.ank_style;
  const bool sub = (style & kStyleSub) != 0;
  const bool super = (style & kStyleSuper) != 0;
  // True when the class asked about is the field's own: full-width in a national field, half-width
  // in any other.
  const bool own_kind = full == national;
  const int32_t half_size = static_cast<int32_t>(field.kanji_size) * 10 / 2;
  // Full-width sub- and superscript in a national field move the reference edge by half the
  // character size: size 20 moves it by 100.
  const int32_t t1 = full && national && sub ? t + half_size : t;
  const int32_t b1 = full && national && super ? b - half_size : b;
  int32_t d = ditbl->layout.ul_offset * 5;
  // An offset beyond half the cell height is dropped and the computed height used instead: with h
  // 200 an offset of 105 counts as 0, while 100 still holds.
  if (h / 2 < d) d = 0;
  const bool centred = ditbl->layout.last_centred != 0;
  // For turned characters in this mode the line goes to the other side of the text, so an offset
  // counts from the cell's top instead of its bottom.
  const bool top_mode = ditbl->layout.ul_mode == 1 && turned;
  if (d > 0) return top_mode ? t + d : b - d;
  if (top_mode) {
    if (centred) return sub ? m + F / 2 : super ? m + F / 2 - H : m + F / 2 - H / 2;
    if (table.orient == kOrientHorizontal1) return F == 0 ? t1 : t1 + F / 2;
    return b + F / 2 - H - (super && own_kind ? 2 * H : 0);
  }
  // With b 1195, h 200, H 100 and F 20, m is 1095 and the plain case gives 1135.
  if (centred) return sub ? m + H - F / 2 : super ? m - F / 2 : m + H / 2 - F / 2;
  if (table.orient == kOrientHorizontal1) return F == 0 ? t1 + H : t1 + H - F / 2;
  // With b1 1195 and F 20 the line is at 1186; without a second measure it stays on the bottom
  // itself.
  return F == 0 ? b1 : b1 - F / 2 + 1;
}

// The character height of a strike-out.
int32_t struck_height(const CharField& field, const CharCtlTbl& table) {
  // Vertical orientations take the whole cell, since there the character height does not span what
  // is struck.
  if (table.orient >= kOrientVertical) return field.fld_height;
  if (field.fld_kind != 1) return static_cast<int32_t>(table.ank_height);
  if ((field.kanji_style & (kStyleSub | kStyleSuper)) != 0) return static_cast<int32_t>(field.kanji_size) * 10;
  return static_cast<int32_t>(table.kanji_height);
}

// A link address of the session's text code as UTF-8: a Unicode session's
// extended form, any other the system code.
bool link_utf8(const ZqErrCtx* ctx, const Ditbl* ditbl, const CharField& field, std::string* out) {
  ExZqTbl* context = ditbl->session != nullptr ? ditbl->session->module : ctx->module;
  const bool unicode = ditbl->session != nullptr && ditbl->session->code_type == kKindUnicode;
  // Room for four bytes of UTF-8 per input byte and four more; the text is cut to the produced
  // length afterwards.
  out->assign(field.link_length * 4 + 4, '\0');
  uint32_t produced = 0;
  uint32_t consumed = 0;
  static const uint8_t kSubstitute[] = {'?'};
  auto* target = reinterpret_cast<uint8_t*>(out->data());
  const int32_t length = static_cast<int32_t>(field.link_length);
  const int32_t result =
      unicode ? ExZqCodStrExtUniToUTF8(context, target, field.link_text, length, kSubstitute, 1, &produced, &consumed)
              : ExZqCodStrSysToUTF8(context, target, field.link_text, length, kSubstitute, 1, &produced, &consumed);
  if (result < 0) return false;
  out->resize(std::min<size_t>(produced, out->size()));
  return true;
}

}  // namespace

// The address is kept to 255 bytes, cut after the last whole character
// that fits, so that no UTF-8 sequence is left open.
size_t utf8_cut(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  // Looks at the first byte that would be dropped. If a three-byte character fills bytes 254 to
  // 256, byte 255 is a continuation byte, so the cut moves back to 254 and leaves the character
  // out whole.
  size_t at = limit;
  while (at > 0 && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// Four cells of 50 from 1000 to 1200, the outer two blank, give 1050 to 1150 when the run begins
// its line and no ink follows. Returns -1, with start and end untouched, when a run that begins a
// line holds nothing but blanks.
int32_t zqfchr201_strendpos(const Ditbl*, const CharField&, const CharCtlTbl& table, int32_t* start, int32_t* end) {
  uint32_t first = table.run_start;
  uint32_t last = run_end(table);
  int32_t a = table.cur_x;
  int32_t b = table.end_x;
  if (begins_line(table, first)) {
    while (first < last && blank(table.entries[first])) a += step_of(table.entries[first++]);
    if (first == last) return -1;
  }
  // Blanks before later ink on the same line are kept, so the line runs through to the next run.
  if (!ink_follows(table, last))
    while (last > first && blank(table.entries[last - 1])) b -= step_of(table.entries[--last]);
  // A blank run in mid-line with no ink after it is trimmed to nothing here and has no first or
  // last glyph to take margins from.
  if (first < last) {
    int32_t left = 0, right = 0;
    cell_margins(table, table.entries[first], &left, &right);
    a += left;
    cell_margins(table, table.entries[last - 1], &left, &right);
    b -= right;
  }
  *start = a;
  *end = b;
  return 0;
}

int32_t zqfchr202_underline(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table) {
  if ((field.line_flags & (kLineUnder | kLineThickUnder)) == 0) return 0;
  // The width classes of the written run.
  bool half = false, full = false;
  for (uint32_t i = table->run_start; i < run_end(*table); ++i) (table->entries[i].wide != 0 ? full : half) = true;
  // 0 stands for both classes, 1 for full-width only, 2 for half-width only; the choices below
  // depend on these values.
  table->width_mix = half && full ? 0 : full ? 1 : 2;
  int32_t a = 0, b = 0;
  if (zqfchr201_strendpos(ditbl, field, *table, &a, &b) != 0) {
    layout_trace(ctx, __LINE__, "zqfchr202_underline", "zqfchr201_strendpos");
    return -1;
  }
  const bool ank_turned = field.ank_rotation == 90;
  const bool kanji_turned = field.kanji_rotation == 90;
  // A mixed run counts as turned as soon as either class is.
  const bool turned = table->width_mix == 2   ? ank_turned
                      : table->width_mix == 1 ? kanji_turned
                                              : ank_turned || kanji_turned;
  // The larger y is the lower line on the page, so a mixed run is underlined below both classes:
  // 1186 and 1190 give 1190. Every value of width_mix lets at least one class through, so the
  // start value never reaches the device.
  int32_t y = INT32_MIN;
  if (table->width_mix != 1) y = std::max(y, underline_y(ditbl, field, *table, false, turned));
  if (table->width_mix != 2) y = std::max(y, underline_y(ditbl, field, *table, true, turned));
  const uint32_t size = field.fld_kind == 1 ? field.kanji_size : field.ank_size;
  // A thick line grows with the character size, 60 for size 105; the plain one is 30 at any size.
  const int32_t t = (field.line_flags & kLineThickUnder) != 0 ? static_cast<int32_t>(size * 60 / 105) : 30;
  if (draw_line(ctx, ditbl, field, a, b, y + t / 2, field.line_colour, t) != 0) {
    layout_trace(ctx, __LINE__, "zqfchr202_underline", "zqfvd_stmksn");
    return -1;
  }
  return 0;
}

int32_t zqfchr200_strikeout(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, const CharCtlTbl& table) {
  const uint8_t kinds = field.line_flags & (kLineStrike | kLineDoubleStrike | kLineStrikeField | kLineDoubleStrikeField);
  if (kinds == 0) return 0;
  // The whole field from its start, for the field kinds. If a text kind is set as well,
  // zqfchr201_strendpos replaces both ends and the text's extent wins.
  int32_t a = field.last_start_x;
  int32_t b = field.last_start_x + field.fld_width;
  if ((kinds & (kLineStrike | kLineDoubleStrike)) != 0 && zqfchr201_strendpos(ditbl, field, table, &a, &b) != 0) {
    layout_trace(ctx, __LINE__, "zqfchr200_strikeout", "zqfchr201_strendpos");
    return -1;
  }
  const uint32_t size = field.fld_kind == 1 ? field.kanji_size : field.ank_size;
  // Size 105 gives 30, and a vertical scale of 80 makes that 24. A scale of 0 means unscaled, and
  // 5 is the least thickness.
  int32_t t = static_cast<int32_t>(size * 30 / 105);
  if (field.scale_v != 0) t = t * field.scale_v / 100;
  t = std::max(t, 5);
  const int32_t r = struck_height(field, table);
  const int32_t h = field.fld_height;
  const int32_t bottom = bottom_of(ditbl, field);
  const bool double_line = (kinds & (kLineDoubleStrike | kLineDoubleStrikeField)) != 0;
  // The distance of each line of a pair from the middle: a height of 120 puts them 10 above and 10
  // below y.
  const int32_t w = double_line ? r / 12 : 0;
  int32_t y = 0;
  if (ditbl->layout.last_centred != 0) {
    y = bottom - h / 2 + t / 2;
  } else if (table.orient == kOrientHorizontal1) {
    y = field.fld_y + r / 2 + t / 2;
  } else {
    // A line above the top of the page cannot be drawn.
    if (bottom < (double_line ? w : t / 2) + r / 2) {
      layout_trace(ctx, __LINE__, "zqfchr200_strikeout", "zqfchr200_strikeout");
      return -1;
    }
    // Bottom 1195, height 100 and thickness 30 give 1160.
    y = bottom - r / 2 + t / 2;
  }
  // The field's line colour applies to the strike-out only when its own flag asks for it;
  // otherwise colour 0 is used.
  const uint8_t colour = (field.line_flags & kLineStrikeColour) != 0 ? field.line_colour : 0;
  const int32_t heights[2] = {double_line ? y - w : y, y + w};
  for (int i = 0; i < (double_line ? 2 : 1); ++i) {
    if (draw_line(ctx, ditbl, field, a, b, heights[i], colour, t) != 0) {
      layout_trace(ctx, __LINE__, "zqfchr200_strikeout", "zqfvd_stmksn");
      return -1;
    }
  }
  return 0;
}

int32_t zqfchr220_hyperlink(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, const CharCtlTbl& table) {
  const uint8_t type = ditbl->prinf->device_type;
  if ((type != kTypePdf && type != kTypeXlsx) || field.link_text == nullptr || field.link_length == 0) return 0;
  // The address ends at its first zero byte.
  CharField link = field;
  // Shortens a copy, as the field itself is const. An address that starts with a zero byte counts
  // as no link and is no error.
  link.link_length = static_cast<uint32_t>(std::find(field.link_text, field.link_text + field.link_length, 0) -
                                           field.link_text);
  if (link.link_length == 0) return 0;
  std::string address;
  if (!link_utf8(ctx, ditbl, link, &address)) {
    layout_trace(ctx, __LINE__, "zqfchr220_hyperlink", "ExZqCodStrExtUniToUTF8");
    return -1;
  }
  // Cut after the conversion, since the limit counts UTF-8 bytes and not those of the session's
  // code.
  address.resize(utf8_cut(address, kLinkLimit));
  int32_t a = table.cur_x;
  int32_t b = table.end_x;
  // Only the PDF area is trimmed to the ink; the XLSX one keeps the run's full extent, so a blank
  // run does not fail there.
  if (type == kTypePdf && zqfchr201_strendpos(ditbl, field, table, &a, &b) != 0) {
    layout_trace(ctx, __LINE__, "zqfchr220_hyperlink", "zqfchr201_strendpos");
    return -1;
  }
  const int32_t c = static_cast<int32_t>(std::max(table.kanji_height, table.ank_height));
  const int32_t s = field.last_start_x;
  const int32_t h = field.fld_height;
  const int32_t bottom = field.fld_y + h;
  // The gap below the text when the last piece was centred: height 200 and character height 100
  // give 50.
  const int32_t g = ditbl->layout.last_centred != 0 && c < h ? (h - c) / 2 : 0;
  PdfLinkArea area{};
  // With a 1000, b 1200, s 1000, bottom 1200, c 100 and g 0 the area is (1000, 1100, 1200, 1200)
  // unturned and (900, 1000, 1000, 1200) for rotation 1. Each case orders its corners so that the
  // smaller coordinate comes first.
  switch (field.rotation & 3) {
    case 1: area = {s - c - g, bottom + s - b, s - g, bottom + s - a}; break;
    case 2: area = {2 * s - b, bottom + g, 2 * s - a, bottom + g + c}; break;
    case 3: area = {s + g, a + bottom - s, s + g + c, bottom + b - s}; break;
    default: area = {a, bottom - g - c, b, bottom - g}; break;
  }
  DeviceArgs args;
  args.data = &area;
  args.length = sizeof area;
  // Points into the local string, which must stay unchanged until the device routine returns.
  args.name = address.c_str();
  void* work = ditbl->session != nullptr ? ditbl->session->device_work : nullptr;
  if (run_device(ctx, ditbl, work, DeviceRoutine::zqfchrspl_linktext, args, "zqfchrspl_linktext") != 0) {
    layout_trace(ctx, __LINE__, "zqfchr220_hyperlink", "zqfchrspl_linktext");
    return -1;
  }
  return 0;
}

// The underline needs a table it can change, because it stores width_mix there; the other two only
// read it.
void draw_field_lines(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table) {
  // A line that cannot be drawn leaves the field written: its trace stays.
  zqfchr200_strikeout(ctx, ditbl, field, *table);
  zqfchr202_underline(ctx, ditbl, field, table);
  zqfchr220_hyperlink(ctx, ditbl, field, *table);
}

}  // namespace formengine
