/*
 * Checks, encodes, measures and draws the two-of-five symbols through one pipeline that a Variant
 * adapts to each symbology. run() takes a request through prepare, elements, lay_out and
 * write_back in that order, and the Draw entries then draw the runs. The steps share a State: a
 * step that fails records its code there and returns 0, and run() copies the code to the request.
 * The element list starts out as wide and narrow kinds and is turned into pixel widths in place by
 * lay_out, so whatever needs the kinds has to come before that.
 */
#include "forms/barcode/linear/two_of_five.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/check_characters.h"
#include "forms/barcode/frame/linear_drawing.h"
#include "forms/barcode/frame/linear_state.h"
#include "forms/barcode/text/text_font.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace {

// Each row has exactly two wide elements, so a digit takes 2 wide + 3 narrow whatever its value, 9
// units at 1:3. The length of a symbol thus depends on the digit count alone.
constexpr uint8_t kDigitPatterns[10][5] = {
    {0, 0, 1, 1, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {1, 1, 0, 0, 0}, {0, 0, 1, 0, 1},
    {1, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 1}, {1, 0, 0, 1, 0}, {0, 1, 0, 1, 0}};

enum class Kind { kIndustrial, kItf, kFixed };

// What sets one symbology apart. Request flags outside mask are dropped before any step reads
// them, fixed_length is 0 where the length is free, and text_multiplier times the narrow width
// gives the text cell width.
struct Variant {
  Kind kind;
  uint32_t mask;
  int32_t fixed_length;  // ITF-14, ITF-16, ITF-6
  int32_t text_multiplier;
};

constexpr Variant kIndustrial{Kind::kIndustrial, 0xBE9C9245u, 0, 11};
constexpr Variant kItf{Kind::kItf, 0xBEBC9245u, 0, 8};
constexpr Variant kItf14{Kind::kFixed, 0xBEBCCA45u, 14, 8};
constexpr Variant kItf16{Kind::kFixed, 0xBEBCCA45u, 16, 8};
constexpr Variant kItf6{Kind::kFixed, 0xBEBCCA45u, 6, 8};

// Working values of one call. digits is what the bars encode and text is what gets printed; they
// differ when the check digit is hidden.
struct State : LinearState {
  std::string digits;
  std::string text;
  // Pixels per ratio unit: narrow is unit times the high byte of ratio, wide is unit times the low
  // byte.
  int32_t unit = 0;
  int32_t narrow = 0, wide = 0;
  int32_t bearer = 0;
  uint16_t ratio = 0x0103;
};

// Computes the check digit over the first `count` digits; 0 when it cannot.
char check_over(const std::string& d, size_t count) {
  // Callers pass size() - 1 without testing it first. A single digit gives 0 and an empty string
  // wraps to a huge count; both end here and become kErrLength.
  if (count == 0 || count > d.size()) return 0;
  return CheckMod10W3(d.data(), int32_t(count));
}

int verify_last(State& s) {
  char c = check_over(s.digits, s.digits.size() - 1);
  if (c == 0) return s.fail(kErrLength);
  if (c != s.digits.back()) return s.fail(kErrCheckCharacter);
  s.check = c;
  return 1;
}

int append_check(State& s) {
  char c = check_over(s.digits, s.digits.size());
  if (c == 0) return s.fail(kErrLength);
  s.digits.push_back(c);
  s.check = c;
  return 1;
}

// Completes the digits in place, so it must run before elements(). For the interleaved kinds it
// leaves an even number of digits, since they are encoded in pairs. Adding a check digit takes
// precedence over verifying one.
int check_digits(State& s, const Variant& v) {
  bool add = s.flags & kFlagAddCheck, verify = s.flags & kFlagVerifyCheck;
  bool place = s.flags & kFlagCheckPlace;
  std::string& d = s.digits;
  switch (v.kind) {
    case Kind::kIndustrial:
      if (add) return append_check(s);
      if (verify) return verify_last(s);
      return 1;
    case Kind::kItf:
      if (add) {
        // An even count would turn odd with a check digit. With kFlagCheckPlace the last digit
        // gives way to it, so 1234 becomes 1236; otherwise a zero goes in front, so 1234 becomes
        // 012348.
        if (d.size() % 2 == 0) {
          char c = check_over(d, d.size() - 1);
          if (c == 0) return s.fail(kErrLength);
          if (place) {
            d.back() = c;
            s.check = c;
            return 1;
          }
          d.insert(d.begin(), '0');
        }
        return append_check(s);
      }
      if (d.size() % 2 == 1) {
        if (place) return s.fail(kErrLength);
        d.insert(d.begin(), '0');
      }
      return verify ? verify_last(s) : 1;
    case Kind::kFixed: {
      size_t n = size_t(v.fixed_length);
      if (add) {
        // ITF-14 as the example: 12 digits get a leading zero, 13 are used as they are, and of 14
        // the last is dropped by the resize below. The check digit then always lands in the last
        // place.
        if (d.size() == n - 2) d.insert(d.begin(), '0');
        char c = check_over(d, n - 1);
        if (c == 0) return s.fail(kErrLength);
        d.resize(n - 1);
        d.push_back(c);
        s.check = c;
        return 1;
      }
      // One digit short without adding a check digit: the zero goes in front, so the last digit
      // given keeps its place and is the one verified.
      if (d.size() == n - 1) d.insert(d.begin(), '0');
      return verify ? verify_last(s) : 1;
    }
  }
  return 1;
}

// A fixed-length symbol takes the full length n with any flags. n - 1 is refused only when
// kFlagCheckPlace is set without kFlagAddCheck, and n - 2 needs kFlagAddCheck without
// kFlagCheckPlace. check_digits relies on this when it pads.
bool length_accepted(const Variant& v, size_t length, uint32_t flags) {
  if (v.kind != Kind::kFixed) return length >= 1;
  size_t n = size_t(v.fixed_length);
  bool add = flags & kFlagAddCheck, place = flags & kFlagCheckPlace;
  if (length == n) return true;
  if (length == n - 1) return !place || add;
  if (length == n - 2) return add && !place;
  return false;
}

int prepare(State& s, const BarCodeRequest& r, const Variant& v) {
  s.flags = r.flags & v.mask;
  for (uint32_t i = 0; i < r.length; ++i)
    if (r.data[i] < '0' || r.data[i] > '9') return s.fail(kErrCharacter);
  if (int32_t(r.length) <= 0 || !length_accepted(v, r.length, s.flags)) return s.fail(kErrLength);
  s.digits.assign(r.data, r.length);
  if (!check_digits(s, v)) return 0;
  if (!s.take_options(r)) return 0;
  if (s.flags & kFlagElementRatio) {
    // Below 256 the high byte is 0. Narrow elements would have no width, and lay_out divides by
    // that byte.
    if (r.element_ratio < 256) return s.fail(kErrParameter);
    s.ratio = r.element_ratio;
  }
  if (v.kind == Kind::kFixed && (s.flags & kFlagExtension)) s.bearer = r.extension;
  s.text = s.digits;
  // Only the printed text loses the digit; the bars still encode it.
  if (v.kind != Kind::kFixed && (s.flags & kFlagHideCheck)) s.text.pop_back();
  return 1;
}

// Element kinds (1 wide, 0 narrow) in drawing order, bar first.
std::vector<uint32_t> elements(const State& s, const Variant& v) {
  std::vector<uint32_t> e;
  const std::string& d = s.digits;
  if (v.kind == Kind::kIndustrial) {
    // Industrial carries data in the bars alone, so each data bar is followed by a narrow space.
    e = {1, 0, 1, 0, 0, 0};
    for (char c : d)
      for (uint8_t k : kDigitPatterns[c - '0']) {
        e.push_back(k);
        e.push_back(0);
      }
    e.insert(e.end(), {1, 0, 0, 0, 1});
  } else {
    e = {0, 0, 0, 0};
    // The first digit of a pair sets the bars and the second the spaces between them. For 12, the
    // patterns 10001 and 01001 interleave to 10 01 00 00 11. An odd last digit would be skipped,
    // which is why check_digits evens the count.
    for (size_t i = 0; i + 1 < d.size(); i += 2)
      for (int k = 0; k < 5; ++k) {
        e.push_back(kDigitPatterns[d[i] - '0'][k]);
        e.push_back(kDigitPatterns[d[i + 1] - '0'][k]);
      }
    e.insert(e.end(), {1, 0, 0});
  }
  // The list has an odd number of elements and both ends are bars, so bars and spaces still
  // alternate correctly once it is reversed.
  if (s.rotation == 180 || s.rotation == 270) std::reverse(e.begin(), e.end());
  return e;
}

// Finds the largest whole unit that fits the rectangle, with 10 narrow elements of quiet zone at
// each end unless only bars are wanted. The result is at least 1, so a symbol too long for its
// rectangle overflows instead of failing here.
int fit_unit(State& s, const std::vector<uint32_t>& e, int32_t along, int32_t f) {
  int32_t n = s.ratio >> 8, w = s.ratio & 0xFF;
  if (n < 1 || w == 0) return s.fail(kErrParameter);
  int64_t units = 0;
  for (uint32_t k : e) units += k ? w : n;
  int64_t total = units + 20 * n;
  bool bars_only = s.flags & kFlagBarsOnly;
  int64_t available = bars_only ? along : int64_t(along) - 2 * int64_t(s.bearer);
  int64_t m = std::max<int64_t>(1, available / (bars_only ? units : total));
  // The quiet zones would fall short of the minimum pair f, so f is set aside in pixels and the
  // bars share the rest. With 63 units, a narrow share of 1, 400 pixels and f = 150, the first
  // result 400 / 83 = 4 gives only 80, and m becomes 250 / 63 = 3.
  if (20 * m < f) {
    int64_t rest = available - f;
    bool count_quiet = s.flags & kFlagQuietZonesCount;
    if (!bars_only) m = rest / (total - 20);
    else if (count_quiet) m = rest / units;
    m = std::max<int64_t>(1, m);
  }
  s.unit = int32_t(m);
  s.module_width = int32_t(m * n);
  return 1;
}

int lay_out(Hdc dc, State& s, const Variant& v, std::vector<uint32_t>& e, SymbolLayout& l) {
  int32_t f = s.minimum_quiet_pair(dc);
  int32_t along = s.extent_along();
  // The division rounds down: width 5 at ratio 2:5 gives unit 2 and narrow elements of 4. Width 1
  // gives unit 0, and the zero bar length is refused below.
  if (s.flags & kFlagModuleWidth) s.unit = s.module_width / (s.ratio >> 8);
  else if (!fit_unit(s, e, along, f)) return 0;
  // Element widths, quiet zones and bearers of very large module widths or
  // extensions must not wrap around.
  int64_t narrow = int64_t(s.unit) * (s.ratio >> 8), wide = int64_t(s.unit) * (s.ratio & 0xFF);
  if (narrow > 0x3FFFFFFF || wide > 0x3FFFFFFF ||
      int64_t(v.text_multiplier) * narrow > 0x3FFFFFFF)
    return s.fail(kErrLayout);
  s.narrow = int32_t(narrow);
  s.wide = int32_t(wide);
  l = SymbolLayout{};
  l.rotation = s.rotation;
  l.module_width = s.unit;
  l.character_width = v.text_multiplier * s.narrow;
  l.text_gap = s.text_gap;
  int64_t bars = 0;
  for (uint32_t& k : e) {
    k = uint32_t(k ? s.wide : s.narrow);
    bars += k;
  }
  if (bars <= 0) return s.fail(kErrParameter);
  if (bars > 0x3FFFFFFF) return s.fail(kErrLayout);
  s.bars_length = int32_t(bars);
  int64_t q = 10 * int64_t(s.narrow);
  // Half the minimum, rounded down: f = 25 with 1-pixel narrow elements gives 12 on each side.
  if (2 * q < f) q = f / 2;
  s.quiet_zone = int32_t(q);
  // quiet_zone is stored before the bearer is added, but full_length includes both. ITF-14 at unit
  // 1, ratio 1:3 and bearer 5 has 135 of bars and, with 10-pixel quiet zones, 135 + 2 x 15 = 165
  // in all.
  q += s.bearer;
  int64_t full = s.bars_length + 2 * q;
  if (full < 1 || full > 0x7FFFFFFF) return s.fail(kErrLayout);
  s.full_length = int32_t(full);
  if (s.flags & kFlagNoText) {
    l.text_gap = 0;
    s.text_gap = 0;
  } else {
    l.text_cell_width = l.character_width;
    s.text_height = TextHeightForWidth(l.text_cell_width);
    l.text_line_height = s.text_height + l.text_gap;
  }
  return s.fit_and_place(l, l.character_width, s.bearer, int32_t(q), false);
}

void write_back(BarCodeRequest& r, const State& s) {
  s.write_common(r);
  // The ratio goes back as pixel widths, the low byte of each: unit 2 at 1:3 returns 0x0206.
  r.element_ratio = uint16_t(((s.narrow & 0xFF) << 8) | (s.wide & 0xFF));
  r.character_gap = 0;
  r.extension = s.bearer;
}

// Size and Draw share every step up to write_back, so both report the same geometry. A failure
// before that changes nothing in the request but its error, while a failure in drawing comes after
// the request has been updated.
int run(Hdc dc, BarCodeRequest* r, const Variant& v, bool draw) {
  try {
    State s;
    SymbolLayout layout;
    if (!prepare(s, *r, v)) {
      r->error = s.error;
      return 0;
    }
    std::vector<uint32_t> e = elements(s, v);
    if (!lay_out(dc, s, v, e, layout)) {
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

// The pointer leads into the static table, so the caller must not free it. Anything but a digit
// gives nullptr.
const uint8_t* TwoOfFivePattern(char digit) {
  return digit >= '0' && digit <= '9' ? kDigitPatterns[digit - '0'] : nullptr;
}

// Defines the Draw and Size entries of one symbology. The width correction parameter has no name
// because this family does not apply corrections.
#define BARSYMBOLS_TWO_OF_FIVE(name, variant)                                      \
  int name##Draw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {          \
    return run(dc, r, variant, true);                                              \
  }                                                                                \
  int name##Size(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {          \
    return run(dc, r, variant, false);                                             \
  }
BARSYMBOLS_TWO_OF_FIVE(Industrial2of5, kIndustrial)
BARSYMBOLS_TWO_OF_FIVE(Itf, kItf)
BARSYMBOLS_TWO_OF_FIVE(Itf14, kItf14)
BARSYMBOLS_TWO_OF_FIVE(Itf16, kItf16)
BARSYMBOLS_TWO_OF_FIVE(Itf6, kItf6)
#undef BARSYMBOLS_TWO_OF_FIVE

}  // namespace barsymbols
