/*
 * Encodes, measures and draws Code 39 and NW-7, whose characters are patterns of wide and narrow
 * elements. Both go through run(), steered by a WideNarrowParams: prepare completes the data and
 * its check character, elements turns it into element kinds, lay_out settles the pixel widths, and
 * write_back reports them before any drawing. The steps share a State, which also carries the
 * error code that run() copies to the request on failure. lay_out replaces the kinds with widths
 * as its last act, so measuring has to be finished by then.
 */
#include "forms/barcode/linear/wide_narrow.h"

#include <algorithm>
#include <new>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/check_characters.h"
#include "forms/barcode/frame/linear_drawing.h"
#include "forms/barcode/frame/linear_state.h"
#include "forms/barcode/text/text_font.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

// Bit i (from the most significant bit of byte 0) set: element i is wide.
// Code 39 in the order of the modulo 43 values, "*" last.
const PatternEntry kCode39Table[] = {
    {'0', {0x1A, 0x00}}, {'1', {0x90, 0x80}}, {'2', {0x30, 0x80}}, {'3', {0xB0, 0x00}},
    {'4', {0x18, 0x80}}, {'5', {0x98, 0x00}}, {'6', {0x38, 0x00}}, {'7', {0x12, 0x80}},
    {'8', {0x92, 0x00}}, {'9', {0x32, 0x00}}, {'A', {0x84, 0x80}}, {'B', {0x24, 0x80}},
    {'C', {0xA4, 0x00}}, {'D', {0x0C, 0x80}}, {'E', {0x8C, 0x00}}, {'F', {0x2C, 0x00}},
    {'G', {0x06, 0x80}}, {'H', {0x86, 0x00}}, {'I', {0x26, 0x00}}, {'J', {0x0E, 0x00}},
    {'K', {0x81, 0x80}}, {'L', {0x21, 0x80}}, {'M', {0xA1, 0x00}}, {'N', {0x09, 0x80}},
    {'O', {0x89, 0x00}}, {'P', {0x29, 0x00}}, {'Q', {0x03, 0x80}}, {'R', {0x83, 0x00}},
    {'S', {0x23, 0x00}}, {'T', {0x0B, 0x00}}, {'U', {0xC0, 0x80}}, {'V', {0x60, 0x80}},
    {'W', {0xE0, 0x00}}, {'X', {0x48, 0x80}}, {'Y', {0xC8, 0x00}}, {'Z', {0x68, 0x00}},
    {'-', {0x42, 0x80}}, {'.', {0xC2, 0x00}}, {' ', {0x62, 0x00}}, {'$', {0x54, 0x00}},
    {'/', {0x51, 0x00}}, {'+', {0x45, 0x00}}, {'%', {0x15, 0x00}}, {'*', {0x4A, 0x00}},
    {0, {}}};

// NW-7 in the order of the modulo 16 values.
const PatternEntry kNw7Table[] = {
    {'0', {0x06}}, {'1', {0x0C}}, {'2', {0x12}}, {'3', {0xC0}}, {'4', {0x24}},
    {'5', {0x84}}, {'6', {0x42}}, {'7', {0x48}}, {'8', {0x60}}, {'9', {0x90}},
    {'-', {0x18}}, {'$', {0x30}}, {':', {0x8A}}, {'/', {0xA2}}, {'.', {0xA8}},
    {'+', {0x2A}}, {'A', {0x34}}, {'B', {0x52}}, {'C', {0x16}}, {'D', {0x1C}},
    {0, {}}};

// The indexes are built from the tables above, and the parameter sets below keep their addresses,
// so this order has to stay.
const PatternIndex kCode39Index(kCode39Table);
const PatternIndex kNw7Index(kNw7Table);

// Code 39 has 9 elements to a character, "*" as its start and stop character and check kind 2,
// modulo 43. NW-7 has 7 elements and check kind 1, modulo 16. Its start and stop character is 0
// because there are four to choose from, so the data must bring its own and kFlagAddStartStop adds
// nothing.
const WideNarrowParams kCode39Params{kCode39Table, &kCode39Index, 0xFE9E9245u, '*', 9, 2};
const WideNarrowParams kNw7Params{kNw7Table, &kNw7Index, 0xFE9C9247u, 0, 7, 1};

namespace {

// Working values of one call. data is what the bars encode and text is what gets printed; they
// differ when the check character is hidden.
struct State : LinearState {
  std::string data;
  std::string text;
  int32_t unit = 0;
  // gap is in pixels. It holds the caller's value or 0 until lay_out fills in the default of three
  // narrow elements.
  int32_t narrow = 0, wide = 0, gap = 0;
  uint16_t ratio = 0x0103;
};

bool is_nw7_start_stop(char c) { return c >= 'A' && c <= 'D'; }

// Verifies or inserts the check character in place. Verifying takes precedence, so with both flags
// set nothing is inserted. The data must not be empty, since its last character is read; prepare
// has refused length 0 by then.
int check_step(State& s, const WideNarrowParams& p) {
  bool nw7 = p.check_kind == 1;
  auto compute = [&](const std::string& over, char* out) {
    int32_t n = int32_t(over.size());
    return nw7 ? CheckMod16(over.data(), n, p.table, out) : CheckMod43(over.data(), n, p.table, out);
  };
  if (p.check_kind != 1 && p.check_kind != 2) return s.fail(kErrParameter);
  std::string& d = s.data;
  if (s.flags & kFlagVerifyCheck) {
    // Where the given check character stands: before a final stop character.
    size_t at = d.size() - 1;
    bool stop = nw7 ? is_nw7_start_stop(d.back()) : d.back() == '*';
    if (stop) {
      if (d.size() < 2) return s.fail(kErrLength);
      at = d.size() - 2;
    }
    // NW-7 counts the stop character too: A1239B is checked over A123B. Code 39 leaves the final
    // asterisk out, and the leading one, at table position 43, is worth 0 modulo 43.
    std::string over = nw7 && stop ? d.substr(0, at) + d.substr(at + 1) : d.substr(0, at);
    char want = 0;
    if (!compute(over, &want)) return s.fail(kErrCharacter);
    if (want != d[at]) return s.fail(kErrCheckCharacter);
    s.check = want;
    return 1;
  }
  if (!(s.flags & kFlagAddCheck)) return 1;
  char check = 0;
  if (!compute(d, &check)) return s.fail(kErrCharacter);
  bool stop = nw7 ? is_nw7_start_stop(d.back()) : d.back() == '*';
  // The check character goes in front of a stop character, or at the end if there is none: A123B
  // becomes A1239B.
  d.insert(stop ? d.size() - 1 : d.size(), 1, check);
  s.check = check;
  return 1;
}

int prepare(State& s, const BarCodeRequest& r, const WideNarrowParams& p) {
  s.flags = r.flags & p.accepted_flags;
  if (!IsEncodable(r.data, int32_t(r.length), *p.index)) return s.fail(kErrCharacter);
  if (int32_t(r.length) <= 0) return s.fail(kErrLength);
  s.data.assign(r.data, r.length);
  for (char& c : s.data)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (!s.take_options(r)) return 0;
  if (s.flags & kFlagCharacterGap) {
    // One character has no neighbour to be spaced from, so the given gap is ignored, even an
    // invalid one, and lay_out uses its default.
    if (r.length == 1) {
      s.flags &= ~kFlagCharacterGap;
    } else {
      if (r.character_gap < 1) return s.fail(kErrParameter);
      s.gap = r.character_gap;
    }
  }
  if (s.flags & kFlagElementRatio) {
    // Both shares must be nonzero. lay_out divides by the high byte, and a zero low byte would
    // leave wide elements without width.
    if ((r.element_ratio >> 8) < 1 || (r.element_ratio & 0xFF) == 0) return s.fail(kErrParameter);
    s.ratio = r.element_ratio;
  }
  // This has to come before check_step, which looks for the stop character to place the check
  // character inside it.
  if ((s.flags & kFlagAddStartStop) && p.start_stop != 0)
    s.data = p.start_stop + s.data + p.start_stop;
  // elements() adds the narrow space itself in this mode. Setting the gap flag with a gap of 0
  // keeps fit_module and lay_out from adding the default gap on top, and it overrides a gap the
  // caller gave.
  if (s.flags & kFlagGapInPattern) {
    s.flags |= kFlagCharacterGap;
    s.gap = 0;
  }
  if (!check_step(s, p)) return 0;
  s.text = s.data;
  if ((s.flags & kFlagHideCheck) && !s.text.empty()) {
    bool nw7 = p.check_kind == 1;
    auto is_ss = [&](char c) { return nw7 ? is_nw7_start_stop(c) : c == '*'; };
    // Between start and stop characters the check character is last but one, so *ABCX* prints as
    // *ABC*; without them ABCX prints as ABC. The bars are not affected.
    bool wrapped = s.text.size() >= 2 && is_ss(s.text.front()) && is_ss(s.text.back());
    s.text.erase(wrapped ? s.text.size() - 2 : s.text.size() - 1, 1);
  }
  return 1;
}

// Element kinds in drawing order: each character's pattern, characters
// separated by a gap element, or by a narrow space with flag bit 1.
int elements(State& s, const WideNarrowParams& p, std::vector<uint32_t>& out) {
  bool in_pattern = s.flags & kFlagGapInPattern;
  out.clear();
  out.reserve(s.data.size() * (size_t(p.elements) + 1));
  for (size_t i = 0; i < s.data.size(); ++i) {
    if (i > 0) out.push_back(in_pattern ? kNarrow : kGap);
    // Nine is the Code 39 element count, the larger of the two; a parameter set with more elements
    // would overrun this array.
    uint32_t e[9];
    int rc = PatternToElements(static_cast<uint8_t>(s.data[i]), e, p.elements, *p.index, 1);
    if (rc != 0) return s.fail(uint16_t(rc));
    out.insert(out.end(), e, e + p.elements);
  }
  // Patterns have an odd number of elements and one separator stands between them, so the list
  // starts and ends with a bar and can be reversed without swapping bars and spaces.
  if (s.rotation == 180 || s.rotation == 270) std::reverse(out.begin(), out.end());
  return 1;
}

// Finds the largest whole unit that fits along the rectangle, but at least 1, so a symbol that is
// too long still gets a size.
int fit_module(State& s, const std::vector<uint32_t>& e, int32_t along, int32_t q2) {
  if (along <= 0) return s.fail(kErrParameter);
  int32_t n = s.ratio >> 8, w = s.ratio & 0xFF;
  if (n < 1 || w == 0) return s.fail(kErrParameter);
  int64_t sum = SumElementWidths(e.data(), int32_t(e.size()), 1, s.ratio, 0);
  if (sum == 0) return s.fail(kErrParameter);
  int64_t a = along;
  int64_t count = int64_t(s.data.size());
  // The sum above counts gaps as 0. A given gap is in pixels and does not scale, so it comes off
  // the available length; the default gap scales and is added as 3 narrow elements. AB at 1:2 is
  // 12 + 3 + 12 = 27 units, or 54 pixels at unit 2.
  if (s.flags & kFlagCharacterGap) {
    a -= int64_t(s.gap) * (count - 1);
    if (a < INT32_MIN) return s.fail(kErrLayout);
  } else {
    sum += 3 * n * (count - 1);
  }
  int64_t with_quiet = sum + 20 * n;
  if (with_quiet <= 0) return s.fail(kErrLayout);
  bool bars_only = s.flags & kFlagBarsOnly;
  int64_t m = std::max<int64_t>(1, bars_only ? a / sum : a / with_quiet);
  // The quiet zones would be narrower than the minimum pair q2, so q2 is taken off first and the
  // unit is found again from the rest. With bars only, this happens only if kFlagQuietZonesCount
  // is set.
  if (m * 20 < q2) {
    int64_t rest = a - q2;
    if (!(s.flags & kFlagQuietZonesCount)) {
      if (!bars_only) m = rest / (with_quiet - 20);
    } else {
      m = bars_only ? rest / sum : rest / (with_quiet - 20);
    }
    m = std::max<int64_t>(1, m);
  }
  s.unit = int32_t(m);
  s.module_width = int32_t(m * n);
  return 1;
}

int lay_out(Hdc dc, State& s, std::vector<uint32_t>& e,
            SymbolLayout& l) {
  int32_t q2 = s.minimum_quiet_pair(dc);
  int32_t along = s.extent_along();
  if (s.flags & kFlagModuleWidth) {
    // Rounds down, so the narrow element can end up smaller than asked for: width 5 at ratio 2:5
    // gives unit 2 and a narrow width of 4.
    s.unit = s.module_width / (s.ratio >> 8);
  } else if (!fit_module(s, e, along, q2)) {
    return 0;
  }
  s.narrow = s.unit * (s.ratio >> 8);
  s.wide = s.unit * (s.ratio & 0xFF);
  if (!(s.flags & kFlagCharacterGap)) s.gap = 3 * s.narrow;
  l = SymbolLayout{};
  l.rotation = s.rotation;
  l.module_width = s.unit;
  l.character_width = 13 * s.narrow;
  l.text_gap = s.text_gap;
  int64_t bars = SumElementWidths(e.data(), int32_t(e.size()), s.unit, s.ratio, s.gap);
  // A total of 0 comes from a unit of 0, as with module width 1 at ratio 2:5 and the default gap,
  // and counts as a bad parameter. Too long a total is a layout error.
  if (bars <= 0 || bars > 0x3FFFFFFF) return s.fail(bars <= 0 ? kErrParameter : kErrLayout);
  s.bars_length = int32_t(bars);
  int32_t q = 10 * s.narrow;
  // The minimum pair is split evenly and an odd pixel is dropped.
  if (2 * q < q2) q = q2 / 2;
  s.quiet_zone = q;
  s.full_length = s.bars_length + 2 * q;
  if (s.flags & kFlagNoText) {
    l.text_gap = 0;
    s.text_gap = 0;
  } else {
    l.text_cell_width = l.character_width;
    s.text_height = TextHeightForWidth(l.text_cell_width);
    l.text_line_height = s.text_height + l.text_gap;
  }
  if (!s.fit_and_place(l, l.character_width + s.gap, 0, q, false)) return 0;
  // Kinds become pixel widths here, after SumElementWidths has read them. Doing this twice would
  // take widths for kinds.
  for (uint32_t& v : e) v = uint32_t(v == kNarrow ? s.narrow : v == kWide ? s.wide : s.gap);
  return 1;
}

void write_back(BarCodeRequest& r, const State& s) {
  s.write_common(r);
  // Reports the narrow width really used, which can be less than the width requested because of
  // the rounding in lay_out.
  r.module_width = s.narrow;
  // The shares are given as pixel widths. Narrow 2 and wide 4 return 0x0204, and a request with
  // module width 2 and that ratio gets unit 1 and the same widths again.
  r.element_ratio = uint16_t(((s.narrow % 256) << 8) | s.wide);
  r.character_gap = s.gap;
  r.extension = 0;
}

int run(Hdc dc, BarCodeRequest* r, const WideNarrowParams& p, bool draw) {
  try {
    State s;
    std::vector<uint32_t> e;
    SymbolLayout layout;
    // The chain stops at the first step that fails, and then only the error is written to the
    // request. Past this point the request is updated, so a Draw that fails later has still
    // reported its geometry.
    if (!prepare(s, *r, p) || !elements(s, p, e) || !lay_out(dc, s, e, layout)) {
      r->error = s.error;
      return 0;
    }
    write_back(*r, s);
    if (!draw) return 1;
    BarRunList runs(e.begin(), e.end());
    return s.draw(dc, runs, layout, s.text.data(), int32_t(s.text.size()), &r->error);
  } catch (const std::bad_alloc&) {
    r->error = kErrMemory;
    return 0;
  }
}

}  // namespace

int WideNarrowDraw(Hdc dc, BarCodeRequest* r, const WideNarrowParams& p) {
  return run(dc, r, p, true);
}
int WideNarrowSize(Hdc dc, BarCodeRequest* r, const WideNarrowParams& p) {
  return run(dc, r, p, false);
}
// The width correction is accepted to match the other entries but is not applied, here or in the
// three entries below.
int Code39Draw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return WideNarrowDraw(dc, r, kCode39Params);
}
int Code39Size(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return WideNarrowSize(dc, r, kCode39Params);
}
int NW7Draw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return WideNarrowDraw(dc, r, kNw7Params);
}
int NW7Size(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return WideNarrowSize(dc, r, kNw7Params);
}

}  // namespace barsymbols
