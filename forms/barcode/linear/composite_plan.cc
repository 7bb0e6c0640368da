#include "forms/barcode/linear/composite_plan.h"

#include <algorithm>

#include "forms/barcode/frame/linear_layout.h"
#include "forms/barcode/frame/linear_state.h"

namespace barsymbols {

namespace {

constexpr uint32_t kRequestKeeps = kFlagAtOrigin;
constexpr uint32_t kCopiedToAddOn = kFlagOffscreen | kFlagBarsOnly | kFlagQuietZonesCount;

// Shortfalls (main, add-on) for d = 0 to 4, by main bit 18, main bit 21,
// add-on bit 18, add-on bit 21; "--" admits no split.
constexpr const char* kSplits[16][5] = {
    {"00", "10", "11", "--", "--"}, {"00", "10", "--", "--", "--"},
    {"00", "01", "11", "12", "--"}, {"00", "01", "11", "--", "--"},
    {"00", "01", "--", "--", "--"}, {"00", "--", "--", "--", "--"},
    {"00", "01", "02", "--", "--"}, {"00", "01", "--", "--", "--"},
    {"00", "10", "20", "21", "--"}, {"00", "10", "20", "--", "--"},
    {"00", "10", "11", "21", "22"}, {"00", "10", "11", "21", "--"},
    {"00", "10", "11", "--", "--"}, {"00", "10", "--", "--", "--"},
    {"00", "10", "11", "12", "--"}, {"00", "10", "11", "--", "--"},
};

int bit(uint32_t flags, uint32_t flag) { return (flags & flag) ? 1 : 0; }

int32_t effective_rotation(const BarCodeRequest& r) {
  return (r.flags & kFlagRotation) ? r.rotation : 0;
}

// Modules of the EAN/UPC symbols for the fit: bars and the leading quiet
// zone (the gap stands for the trailing one); bars alone with bit 25.
int32_t ean_upc_modules(uint32_t type, int32_t add_on_digits, bool bars_only) {
  switch (type) {
    case kTypeEan8: return bars_only ? 67 : 74;
    case kTypeEan13:
    case kTypeUpcA: return bars_only ? 95 : 106;
    case kTypeUpcE: return bars_only ? 51 : 58;
    case kTypeAddOn:
      if (add_on_digits == 2) return bars_only ? 20 : 25;
      if (add_on_digits == 5) return bars_only ? 47 : 52;
      return 0;
    default: return 0;
  }
}

struct ItfShape {
  int32_t digits;
  int32_t narrow, wide;  // multipliers
  bool bars_only;
  int64_t bearers;       // device units counted along
};

ItfShape itf_shape(const BarCodeRequest& r, int32_t digits) {
  bool bars_only = r.flags & kFlagBarsOnly;
  int64_t bearer = (r.flags & kFlagExtension) ? r.extension : 0;
  return {digits, r.element_ratio >> 8, r.element_ratio & 0xFF, bars_only,
          bars_only ? bearer : 2 * bearer};
}

// Length of an ITF symbol at narrow width x: k digits of three narrow and two
// wide elements, start and stop, quiet zones of ten narrow widths (one
// counted with bit 25) raised to `least` each, and the bearers when asked.
int64_t itf_length(const ItfShape& s, int64_t x, int64_t least, bool with_bearers) {
  int64_t w = (x / s.narrow) * s.wide;
  int64_t length = s.digits * (3 * x + 2 * w) + 6 * x + w + (s.bars_only ? 10 : 20) * x;
  if (10 * x < least) length += (least - 10 * x) * (s.bars_only ? 1 : 2);
  return with_bearers ? length + s.bearers : length;
}

uint16_t fit_ean_upc(CompositePlan& p, int64_t along) {
  int32_t m = ean_upc_modules(p.type, 0, p.main.flags & kFlagBarsOnly);
  int32_t d = ean_upc_modules(kTypeAddOn, p.add_on_nominal, p.add_on.flags & kFlagBarsOnly);
  if (m == 0 || d == 0) return kErrLength;
  if (!(p.main.flags & kFlagModuleWidth)) {
    int64_t t = int64_t(m) + d + (p.gap_given ? 0 : 10);
    int64_t g = p.gap_given ? p.gap : 0;
    int64_t width = std::clamp<int64_t>((along - g) / t, 1, 0x7FFFFFFF);
    p.main.module_width = p.add_on.module_width = int32_t(width);
    p.main.flags |= kFlagModuleWidth;
    p.add_on.flags |= kFlagModuleWidth;
  }
  int64_t main_length = int64_t(m) * p.main.module_width;
  int64_t add_on_length = int64_t(d) * p.add_on.module_width;
  if (main_length > 0x7FFFFFFF || add_on_length > 0x7FFFFFFF) return kErrLayout;
  p.main_length = int32_t(main_length);
  p.add_on_length = int32_t(add_on_length);
  return 0;
}

uint16_t fit_itf(Hdc dc, CompositePlan& p, int64_t along) {
  ItfShape main = itf_shape(p.main, p.main_nominal), add_on = itf_shape(p.add_on, 6);
  if (main.narrow == 0 || main.wide == 0 || add_on.narrow == 0 || add_on.wide == 0)
    return kErrParameter;
  LinearState quiet;
  quiet.rotation = effective_rotation(p.add_on);
  int64_t least = (int64_t(quiet.minimum_quiet_pair(dc)) + 1) / 2;
  if (!(p.main.flags & kFlagModuleWidth)) {
    // Both symbols in units of the main narrow multiplier; the quiet-zone
    // minimum and the bearers are device lengths and stay outside.
    int64_t l1 = itf_length(main, main.narrow, 0, false);
    int64_t l2 = itf_length(add_on, main.narrow, 0, false);
    if (l1 <= 0 || l2 <= 0) return kErrLayout;
    int64_t t = l1 + l2 + (p.gap_given ? 0 : 10);
    int64_t f = main.bearers + add_on.bearers + (p.gap_given ? p.gap : 0);
    if (t < 1) return kErrLayout;
    int64_t u = std::max<int64_t>(1, (along - f) / t);
    int64_t widths[2] = {u * main.narrow, u * add_on.narrow};
    // Quiet zones below the minimum become the minimum: a device length in F
    // in place of their units in T. The units taken off are those the zones
    // were counted with, whether or not the quiet zones count in module
    // widths (bit 6): taking the module width in pixels off a count of
    // units left a unit too large, and the symbol then ran past the
    // rectangle and took the add-on's place.
    const ItfShape* shapes[2] = {&main, &add_on};
    for (int i = 0; i < 2; ++i) {
      if (least <= widths[i] * 10) continue;
      bool bars_only = shapes[i]->bars_only;
      f += bars_only ? least : 2 * least;
      t -= int64_t(main.narrow) * (bars_only ? 10 : 20);
    }
    if (t < 1) return kErrLayout;
    u = std::max<int64_t>(1, (along - f) / t);
    if (u * main.narrow > 0x7FFFFFFF || u * add_on.narrow > 0x7FFFFFFF) return kErrLayout;
    // Quiet zones that outgrow the minimum at the new unit are longer than
    // F counted them: the unit shrinks until both symbols and the gap fit.
    auto total = [&](int64_t unit) {
      int64_t gap = p.gap_given ? p.gap : 10 * unit * main.narrow;
      return itf_length(main, unit * main.narrow, least, true) + gap +
             itf_length(add_on, unit * add_on.narrow, least, true);
    };
    while (u > 1 && total(u) > along) --u;
    p.main.module_width = int32_t(u * main.narrow);
    p.add_on.module_width = int32_t(u * add_on.narrow);
    if (p.main.module_width < 1 || p.add_on.module_width < 1) return kErrLayout;
    p.main.flags |= kFlagModuleWidth;
    p.add_on.flags |= kFlagModuleWidth;
  }
  int64_t l1 = itf_length(main, p.main.module_width, least, true);
  int64_t l2 = itf_length(add_on, p.add_on.module_width, least, true);
  if (l1 < 1 || l2 < 1 || l1 > 0x7FFFFFFF || l2 > 0x7FFFFFFF) return kErrLayout;
  p.main_length = int32_t(l1);
  p.add_on_length = int32_t(l2);
  return 0;
}

// Pushes the area's far end (along the rotation) out by `by`, within `bound`.
void lengthen(ElementBox& area, const ElementBox& bound, int32_t rotation, int64_t by) {
  switch (rotation) {
    case 90: area.bottom = int32_t(std::min<int64_t>(area.bottom + by, bound.bottom)); break;
    case 180: area.left = int32_t(std::max<int64_t>(area.left - by, bound.left)); break;
    case 270: area.top = int32_t(std::max<int64_t>(area.top - by, bound.top)); break;
    default: area.right = int32_t(std::min<int64_t>(area.right + by, bound.right)); break;
  }
}

void set_area(BarCodeRequest& r, const ElementBox& a) {
  r.x = a.left;
  r.y = a.top;
  r.width = a.right - a.left + 1;
  r.height = a.bottom - a.top + 1;
}

}  // namespace

CompositeKind ChooseComposite(uint32_t type, size_t n, int32_t* nominal) {
  struct Row { uint32_t type; int32_t nominal; CompositeKind kind; };
  static constexpr Row kRows[] = {
      {kTypeEan8, 8, CompositeKind::kEanUpc},   {kTypeEan13, 13, CompositeKind::kEanUpc},
      {kTypeUpcA, 12, CompositeKind::kEanUpc},  {kTypeUpcE, 7, CompositeKind::kEanUpc},
      {kTypeItf14, 14, CompositeKind::kItf},    {kTypeItf16, 16, CompositeKind::kItf},
  };
  if (type == kTypeItf6) return CompositeKind::kSingle;
  for (const Row& row : kRows)
    if (row.type == type) {
      *nominal = row.nominal;
      return n <= size_t(row.nominal) ? CompositeKind::kSingle : row.kind;
    }
  return CompositeKind::kUnknown;
}

bool SplitShortfalls(uint32_t main_flags, uint32_t add_on_flags, int32_t d, int32_t* main_short,
                     int32_t* add_on_short) {
  if (d < 0 || d > 4) return false;
  int row = bit(main_flags, kFlagAddCheck) << 3 | bit(main_flags, kFlagCheckPlace) << 2 |
            bit(add_on_flags, kFlagAddCheck) << 1 | bit(add_on_flags, kFlagCheckPlace);
  const char* cell = kSplits[row][d];
  if (cell[0] == '-') return false;
  *main_short = cell[0] - '0';
  *add_on_short = cell[1] - '0';
  return true;
}

void HarmoniseRequests(CompositePlan& p) {
  p.main.rotation = ReduceRotation(p.main.rotation);
  p.add_on.rotation = ReduceRotation(p.add_on.rotation);
  if (p.main.flags & kFlagAtOrigin) p.flags |= kMultiAtOrigin;
  p.main.flags |= kRequestKeeps;
  p.add_on.flags |= kRequestKeeps;
  if (p.main.flags & kFlagRotation) {
    p.add_on.rotation = p.main.rotation;
    p.add_on.flags |= kFlagRotation;
  } else {
    p.add_on.flags &= ~uint32_t(kFlagRotation);
  }
  p.add_on.flags = (p.add_on.flags & ~kCopiedToAddOn) | (p.main.flags & kCopiedToAddOn);
  p.rotation = effective_rotation(p.main);
}

uint16_t FitComposite(Hdc dc, CompositePlan& p, int64_t along) {
  // Either module width given serves both symbols.
  bool main_given = p.main.flags & kFlagModuleWidth;
  bool add_on_given = p.add_on.flags & kFlagModuleWidth;
  if (main_given && !add_on_given) p.add_on.module_width = p.main.module_width;
  if (add_on_given && !main_given) p.main.module_width = p.add_on.module_width;
  if (main_given || add_on_given) {
    p.main.flags |= kFlagModuleWidth;
    p.add_on.flags |= kFlagModuleWidth;
  }
  uint16_t e = p.kind == CompositeKind::kItf ? fit_itf(dc, p, along) : fit_ean_upc(p, along);
  if (e != 0) return e;
  if (!p.gap_given) {
    int64_t gap = 10 * int64_t(p.main.module_width);
    if (gap > 0x7FFFFFFF) return kErrLayout;
    p.gap = int32_t(gap);
  }
  int64_t total = int64_t(p.main_length) + p.gap + p.add_on_length;
  if (total > 0x7FFFFFFF) return kErrLayout;
  return 0;
}

uint16_t PlaceComposite(CompositePlan& p, const BarCodeRect& rect, int64_t along) {
  int64_t main_length = p.main_length, gap = p.gap, add_on_length = p.add_on_length;
  int64_t total = main_length + gap + add_on_length;
  int64_t offset = (p.flags & kMultiAtOrigin) ? 0 : std::max<int64_t>(0, (along - total) / 2);
  if (along < total) {
    // Too short: the add-on gives way first, then the gap, then the main symbol.
    int64_t excess = total - along;
    for (int64_t* part : {&add_on_length, &gap}) {
      int64_t taken = std::min(excess, std::max<int64_t>(*part, 0));
      *part -= taken;
      excess -= taken;
    }
    main_length -= excess;
  }
  if (main_length <= 0) return kErrParameter;
  ElementBox bound{rect.left, rect.top, rect.right, rect.bottom};
  ElementBox inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  ElementBox main_area{}, add_on_area{};
  ElementRect(&main_area, bound, p.rotation, int32_t(offset), int32_t(main_length), 0);
  if (add_on_length > 0) {
    ElementRect(&add_on_area, bound, p.rotation, int32_t(offset + main_length + gap),
                int32_t(add_on_length), 0);
    if (p.add_on.flags & kFlagBarsOnly)
      lengthen(add_on_area, inner, p.rotation, int64_t(1) << 32);
    set_area(p.add_on, add_on_area);
  }
  // The UPC-A check digit stands in the quiet zone after the bars.
  if (p.kind == CompositeKind::kEanUpc && p.type == kTypeUpcA)
    lengthen(main_area, inner, p.rotation, 7 * int64_t(p.main.module_width));
  set_area(p.main, main_area);
  p.add_on_length = int32_t(add_on_length);
  p.main_length = int32_t(main_length);
  p.gap = int32_t(gap);
  return 0;
}

}  // namespace barsymbols
