/*
 * Draws or measures EAN-13, EAN-8, UPC-A and UPC-E symbols with their digit line. The public
 * functions go through run, which fills one State in a fixed order: prepare checks the data and
 * settles the check digit, lay_out computes sizes and bar runs from it, and the results go into
 * the request before any drawing. draw then paints the bars and, after them, the digits, whose
 * white bands cut into the data bars. A failure leaves an error code in the request and returns 0.
 */
#include "forms/barcode/linear/ean_upc.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/check_characters.h"
#include "forms/barcode/linear/ean_modules.h"
#include "forms/barcode/frame/linear_state.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace {

namespace gdi = platform::gdi;

enum class Kind { kEan13, kEan8, kUpcA, kUpcE };

struct Shape {
  int32_t symbol_modules, left_modules, right_modules;
  size_t digits;  // N, the check digit included
};

// The bars add up from guards and seven-module digits: EAN-13 and UPC-A 3 + 42 + 5 + 42 + 3 = 95,
// EAN-8 3 + 28 + 5 + 28 + 3 = 67, UPC-E 3 + 42 + 6 = 51.
Shape shape_of(Kind k) {
  switch (k) {
    case Kind::kEan13: return {95, 11, 7, 13};
    case Kind::kEan8: return {67, 7, 7, 8};
    case Kind::kUpcA: return {95, 11, 7, 12};
    case Kind::kUpcE: return {51, 7, 7, 7};
  }
  return {};
}

// Request flags outside these masks are dropped in prepare. Bit 22, which moves the EAN-13 leading
// digit beside the bars, is in the EAN mask only.
constexpr uint32_t kEanFlags = 0x9EDC8205u;
constexpr uint32_t kUpcFlags = 0x9E9C8245u;

struct State : LinearState {
  Kind kind = Kind::kEan13;
  std::string digits;  // EAN-13: without the leading digit
  char leading = 0;    // EAN-13 only
  char parity_key = '0';
  int32_t left_zone = 0, right_zone = 0;
  int32_t symbol_height = 0;
  int32_t drawn_bars = 0;  // D: how far the bars reach across
  int32_t text_block = 0;  // B: the digit line, text gap included
  SymbolLayout layout;
  BarRunList runs;
};

// Empty data passes here and is rejected by its length afterwards.
bool all_digits(const BarCodeRequest& r) {
  for (uint32_t i = 0; i < r.length; ++i)
    if (r.data[i] < '0' || r.data[i] > '9') return false;
  return true;
}

// The main symbol a data length forms: N - 1 digits only with bit 18.
bool kind_for_length(uint32_t length, uint32_t flags, bool upc, Kind* kind) {
  bool add = flags & kFlagAddCheck;
  struct Row { uint32_t length; bool needs_add; Kind kind; };
  static constexpr Row kEan[] = {{7, true, Kind::kEan8}, {8, false, Kind::kEan8},
                                 {12, true, Kind::kEan13}, {13, false, Kind::kEan13}};
  static constexpr Row kUpc[] = {{6, true, Kind::kUpcE}, {7, false, Kind::kUpcE},
                                 {11, true, Kind::kUpcA}, {12, false, Kind::kUpcA}};
  // Twelve digits are an EAN-13 lacking its check digit, accepted only with bit 18, but a complete
  // UPC-A. `kind` is left alone when no row fits.
  for (const Row& row : upc ? kUpc : kEan)
    if (row.length == length && (add || !row.needs_add)) {
      *kind = row.kind;
      return true;
    }
  return false;
}

// The UPC-A form of the six UPC-E data digits (number system 0).
std::string upce_expanded(const std::string& d) {
  // Each form has 11 digits, the input of the check digit calculation: 123450 becomes 01200000345
  // and 123457 becomes 01234500007. A seventh digit in `d` is not read.
  std::string z(1, '0');
  switch (d[5]) {
    case '0': case '1': case '2': return z + d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
    case '3': return z + d.substr(0, 3) + "00000" + d.substr(3, 2);
    case '4': return z + d.substr(0, 4) + "00000" + d[4];
    default: return z + d.substr(0, 5) + "0000" + d[5];
  }
}

// Bit 19 verifies digit N against `computed`; otherwise bit 18 writes it as
// digit N, appended or replacing the last one.
int settle_check(State& s, size_t n, char computed) {
  // Verification wins when both bits are set; data one digit short then fails, having no digit N
  // to compare.
  if (s.flags & kFlagVerifyCheck) {
    if (computed == 0) return s.fail(kErrCharacter);
    if (s.digits.size() < n || s.digits[n - 1] != computed) return s.fail(kErrCheckCharacter);
    s.check = computed;
  } else if (s.flags & kFlagAddCheck) {
    if (computed == 0) return s.fail(kErrCharacter);
    s.digits.resize(n - 1);
    s.digits.push_back(computed);
    s.check = computed;
  }
  return 1;
}

// Flags, digits, length, options and the check digit. `upc_kind` is the
// symbol the UPC type asks for (null for EAN).
int prepare(State& s, const BarCodeRequest& r, const Kind* upc_kind) {
  s.flags = r.flags & (upc_kind ? kUpcFlags : kEanFlags);
  if (!all_digits(r)) return s.fail(kErrCharacter);
  // A UPC-E length with the UPC-A type (or the reverse) would form bars the
  // printed digits do not match.
  if (!kind_for_length(r.length, s.flags, upc_kind != nullptr, &s.kind) ||
      (upc_kind && *upc_kind != s.kind))
    return s.fail(kErrLength);
  s.digits.assign(r.data, r.length);
  if (!s.take_options(r)) return 0;
  size_t n = shape_of(s.kind).digits;
  std::string over = s.kind == Kind::kUpcE ? upce_expanded(s.digits) : s.digits;
  // All 11 expanded digits count for UPC-E, while the other kinds leave out digit N, which is the
  // check digit or absent.
  size_t count = s.kind == Kind::kUpcE ? over.size() : n - 1;
  if (!settle_check(s, n, CheckMod10W3(over.c_str(), int32_t(count)))) return 0;
  // The leading digit gets no bars of its own; it selects the number sets of the left half. It
  // comes off after the check, which counts positions over all 13 digits.
  if (s.kind == Kind::kEan13) {
    s.leading = s.digits[0];
    s.digits.erase(0, 1);
  }
  // With neither check bit set the length was 7, so digit 7 exists and serves as the key.
  if (s.kind == Kind::kUpcE) s.parity_key = s.check != 0 ? char(s.check) : s.digits[6];
  return 1;
}

ModuleList module_list(const State& s) {
  ModuleList m;
  const std::string& d = s.digits;
  auto half = [&](size_t from, size_t count, const char* sets) {
    for (size_t i = 0; i < count; ++i) AppendDigitModules(m, d[from + i], sets[i]);
  };
  AppendModules(m, "101");
  switch (s.kind) {
    case Kind::kEan13:
    case Kind::kUpcA:
      // UPC-A uses the row of leading digit 0, so its bars equal those of an EAN-13 starting with
      // 0.
      half(0, 6, s.kind == Kind::kEan13 ? Ean13ParityRow(s.leading) : "AAAAAA");
      AppendModules(m, "01010");
      half(6, 6, "CCCCCC");
      AppendModules(m, "101");
      break;
    case Kind::kEan8:
      half(0, 4, "AAAA");
      AppendModules(m, "01010");
      half(4, 4, "CCCC");
      AppendModules(m, "101");
      break;
    case Kind::kUpcE:
      half(0, 6, UpcEParityRow(s.parity_key));
      AppendModules(m, "010101");
      break;
  }
  // At these rotations the symbol's start lies at the right or the bottom, so the list is turned
  // round. The symbols begin and end dark, so the reversed list still starts with a bar, as
  // ModulesToRuns needs.
  if (s.rotation == 180 || s.rotation == 270) std::reverse(m.begin(), m.end());
  return m;
}

int lay_out(State& s) {
  Shape sh = shape_of(s.kind);
  int32_t total = sh.left_modules + sh.symbol_modules + sh.right_modules;
  if (!(s.flags & kFlagModuleWidth)) {
    int32_t along = s.extent_along();
    if (along < 1) return s.fail(kErrParameter);
    // An EAN-13 in 300 units gets 300 / 113 = 2 per module, or 300 / 95 = 3 when the bars alone
    // are counted. The floor of 1 can make the symbol longer than the rectangle.
    int32_t counted = (s.flags & kFlagBarsOnly) ? sh.symbol_modules : total;
    s.module_width = std::max(1, along / counted);
  }
  int64_t m = s.module_width;
  if (int64_t(total) * m > 0x7FFFFFFF) return s.fail(kErrLayout);
  s.full_length = int32_t(total * m);
  s.bars_length = int32_t(sh.symbol_modules * m);
  s.left_zone = int32_t(sh.left_modules * m);
  s.right_zone = int32_t(sh.right_modules * m);
  s.quiet_zone = s.left_zone;

  SymbolLayout& l = s.layout;
  AcrossHeights h;
  if (uint16_t e = LayDigitLine(s, l, 0, int32_t(7 * m), h)) return s.fail(e);
  bool given_bars = s.flags & kFlagBarHeight;
  // Kept apart from the drawn bar height, because the digit bands are measured from the full
  // height.
  s.symbol_height = h.total;
  s.text_block = l.text_line_height;
  // The bars reach into the digit line; the digits' white bands cut the
  // data bars back, the guard bars keep the whole length.
  if (given_bars) s.drawn_bars = s.bar_height != 0 ? h.total - 3 * s.text_height / 5 : 0;
  else s.drawn_bars = h.total - 3 * s.text_block / 5;

  if (!s.fits_coordinates(s.full_length, h.total)) return s.fail(kErrLayout);
  bool turned = s.rotation == 180 || s.rotation == 270;
  // The zone passed is the one next to the origin, which is the right zone once the symbol is
  // turned round.
  PlacementInput in{s.x, s.y, s.width, s.height, s.full_length, s.bars_length,
                    turned ? s.right_zone : s.left_zone, 0, false};
  AcrossHeights drawn = h;
  drawn.bar_height = s.drawn_bars;
  PlaceSymbol(s.flags, in, drawn, l);
  s.drawn_x = l.origin_x;
  s.drawn_y = l.origin_y;
  s.drawn_width = l.symbol_width;
  s.drawn_height = l.symbol_height;
  if (uint16_t e = ModulesToRuns(module_list(s), int32_t(m), s.runs)) return s.fail(e);
  return 1;
}

// One piece of the digit line: digits on a white band, or a single digit
// centred in a quiet zone.
struct DigitPiece {
  std::string text;
  int32_t from, length;  // along, upright
  bool band;
  bool halve_from_end = false;  // the UPC-A check digit in the right zone
  bool beside_bars = false;     // the EAN-13 leading digit with bit 22
};

// At one unit per module, EAN-13 bars run from 11 to 106; the bands cover 14 to 56 and 61 to 103,
// leaving the guards uncovered.
std::vector<DigitPiece> digit_pieces(const State& s) {
  int32_t m = s.module_width, q = s.left_zone, bars_end = s.left_zone + s.bars_length;
  const std::string& d = s.digits;
  switch (s.kind) {
    case Kind::kEan13:
    case Kind::kEan8: {
      int32_t half = int32_t(d.size() / 2), w = 7 * m * half;
      std::vector<DigitPiece> p;
      if (s.kind == Kind::kEan13)
        p.push_back({std::string(1, s.leading), 0, q, false, false,
                     bool(s.flags & kFlagEanLeadingDigit)});
      p.push_back({d.substr(0, half), q + 3 * m, w, true});
      p.push_back({d.substr(half), bars_end - 3 * m - w, w, true});
      return p;
    }
    case Kind::kUpcA:
      // The first and last digits stand in the quiet zones and their bars stay long, so each band
      // keeps 10 modules, a guard and one digit, clear of its outer end and covers five digits.
      return {{d.substr(0, 1), 0, q, false},
              {d.substr(1, 5), q + 10 * m, 35 * m, true},
              {d.substr(6, 5), bars_end - 10 * m - 35 * m, 35 * m, true},
              {d.substr(11, 1), bars_end, s.full_length - bars_end, false, true}};
    case Kind::kUpcE:
      // The check digit is not printed; it shows in the number sets alone.
      return {{d.substr(0, 6), q + 3 * m, 42 * m, true}};
  }
  return {};
}

UprightFrame frame_of(const State& s) {
  return {s.drawn_x, s.drawn_y, s.full_length, s.symbol_height, s.rotation};
}

gdi::Rect band_box(const State& s, const DigitPiece& p) {
  return frame_of(s).box(p.from, s.symbol_height - s.text_block, p.length, s.text_block);
}

int draw_digits(Hdc dc, State& s, std::vector<DigitPiece>& pieces, uint16_t* error) {
  FillMode mode = (s.flags & kFlagFillRectangles) ? FillMode::kRectangles : FillMode::kLines;
  UprightFrame f = frame_of(s);
  int32_t line_top = s.symbol_height - s.text_block + s.text_gap;
  for (DigitPiece& p : pieces) {
    if (p.band) PaintArea(dc, mode, band_box(s, p), false);
    auto place = [&](int32_t w, int32_t h) {
      int32_t along = f.along_of(w, h), over = f.over_of(w, h);
      int32_t half = (p.length - along) / 2;
      // In 11 units a text of 8 leaves 3: halving from the start puts it at 1, from the end at 2.
      // A text wider than its zone ends flush with the zone when halved from the end.
      int32_t u = p.halve_from_end ? p.from + p.length - along - std::max(0, half) : p.from + half;
      int32_t v = p.beside_bars ? (s.drawn_bars - over) / 2 : line_top;
      gdi::Rect at = f.box(u, v, along, over);
      return gdi::Point{at.left, at.top};
    };
    if (!PlaceTextBitmap(dc, p.text.data(), int32_t(p.text.size()), s.layout, s.flags, mode,
                         error, place))
      return 0;
  }
  return 1;
}

// Clips to the request, paints background and bars, then the digits. With
// `cut_bands` the digit bands are first cut out of the clipping so that no
// bar is painted where digits will stand.
int draw(Hdc dc, State& s, bool cut_bands, uint16_t* error) {
  ClipState clip{s.x,     s.y,      s.width,  s.height, s.drawn_x, s.drawn_y,
                 s.drawn_x + s.drawn_width - 1, s.drawn_y + s.drawn_height - 1,
                 s.flags, s.rotation};
  bool text = !(s.flags & kFlagNoText);
  std::vector<DigitPiece> pieces;
  if (text) pieces = digit_pieces(s);
  SavedClip saved = ClipToRequest(dc, clip);
  if (cut_bands && text) {
    for (const DigitPiece& p : pieces) {
      if (!p.band) continue;
      gdi::Rect b = band_box(s, p);
      gdi::Point corners[2] = {{b.left, b.top}, {b.right, b.bottom}};
      dc->to_device(corners, 2);
      gdi::Region cut(gdi::Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
      dc->combine_clip_region(&cut, gdi::RegionOp::kDiff);
    }
  }
  // The digits are painted by draw_digits, so the bar routine is told to draw no text.
  uint32_t bar_flags = s.flags | kFlagNoText;
  TextLine none{kFlagNoText, nullptr, 0};
  int ok = DrawLinearSymbol(dc, s.runs, s.layout, none, &bar_flags, error);
  if (ok && cut_bands && text) {
    // The cut regions would also keep the digits out, so the plain clipping is set up again before
    // them.
    RestoreClip(dc, std::move(saved));
    saved = ClipToRequest(dc, clip);
  }
  if (ok && text) ok = draw_digits(dc, s, pieces, error);
  // Reached when drawing the bars or digits fails too, so the caller's clipping comes back either
  // way.
  RestoreClip(dc, std::move(saved));
  return ok;
}


int run(Hdc dc, BarCodeRequest* r, const Kind* upc_kind, bool drawing) {
  try {
    State s;
    if (!prepare(s, *r, upc_kind) || !lay_out(s)) {
      r->error = s.error;
      return 0;
    }
    WriteEanResults(s, *r);
    if (!drawing) return 1;
    // UPC cuts the bands out of the clipping first; EAN paints its bands over the finished bars.
    return draw(dc, s, upc_kind != nullptr, &r->error);
  } catch (const std::bad_alloc&) {
    r->error = kErrMemory;
    return 0;
  }
}

// Named so that the UPC functions can pass an address; a null pointer stands for EAN.
constexpr Kind kUpcA = Kind::kUpcA;
constexpr Kind kUpcE = Kind::kUpcE;

}  // namespace

int EanDraw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, nullptr, true);
}
int EanSize(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, nullptr, false);
}
int UpcADraw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, &kUpcA, true);
}
int UpcASize(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, &kUpcA, false);
}
int UpcEDraw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, &kUpcE, true);
}
int UpcESize(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, &kUpcE, false);
}

}  // namespace barsymbols
