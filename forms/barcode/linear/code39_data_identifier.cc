/*
 * Sizes or draws a Code 39 symbol with a line of text beside its bars. The four entry points call
 * run, which passes one State through prepare (checks the data, builds the bar string and the text
 * line), elements (turns the bar string into narrow, wide and gap kinds) and lay_out (widths,
 * heights and positions). Each step reads what the one before left in State, so the order is
 * fixed, and the first to return 0 ends the run with State's error. Sizes go back to the request
 * only after all three succeed; drawing is the one step the sizing calls omit.
 */
#include "forms/barcode/linear/code39_data_identifier.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/linear_state.h"
#include "forms/barcode/text/text_font.h"
#include "forms/barcode/linear/wide_narrow.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace {

namespace gdi = platform::gdi;

constexpr int kFont = 1;
constexpr int kElements = 9;

enum class Form { kStrict, kLenient };

struct State : LinearState {
  Form form = Form::kStrict;
  std::string line;     // "(" identifier ")" and the rest
  std::string encoded;  // between "*" and "*"
  int32_t given = 0;    // characters the symbol is sized for: the data and start/stop
  int32_t unit = 0;
  // Final widths in device units, set by lay_out. Until then gap holds the caller's gap, if one
  // was given.
  int32_t narrow = 0, wide = 0, gap = 0;
  int32_t shift = 0;    // full bar length minus the encoded bars' length
  int32_t char_width = 0;
  // High byte narrow, low byte wide: 0x0103 is 1 to 3.
  uint16_t ratio = 0x0103;
};

bool in_code39(char c) {
  const char one[2] = {c, 0};
  return c != 0 && IsEncodable(one, 1, kCode39Index);
}

// The identifier's length at the start of the data, or 0.
size_t identifier_length(const std::string& d) {
  // rfind with position 0 can match only at the start, so an identifier later in the data does not
  // count.
  if (d.rfind("3N", 0) == 0 || d.rfind("1P", 0) == 0) return 2;
  if (!d.empty() && d[0] == 'Z') return 1;
  return 0;
}

// Returns 1, or 0 on failure, and leaves the request unchanged. Data without an identifier fails
// in both forms.
int prepare(State& s, const BarCodeRequest& r, Form form) {
  s.form = form;
  // Bits outside the mask are dropped before the tests of s.flags below. The lenient form keeps
  // one bit more, 0x10000.
  s.flags = r.flags & (form == Form::kStrict ? 0xFE908205u : 0xFE918205u);
  // A length above 0x7FFFFFFF turns negative and counts as 0; empty data then fails for want of an
  // identifier.
  std::string data(r.data, size_t(std::max<int32_t>(0, int32_t(r.length))));
  if (form == Form::kStrict) {
    if (!IsEncodable(data.data(), int32_t(data.size()), kCode39Index)) return s.fail(kErrCharacter);
  } else {
    for (char c : data) {
      // Where char is signed, bytes from 0x80 up would be negative and miss the upper range.
      auto b = static_cast<uint8_t>(c);
      if (!((b >= 0x20 && b <= 0x7F) || (b >= 0xA1 && b <= 0xDF))) return s.fail(kErrCharacter);
    }
  }
  size_t id = identifier_length(data);
  if (id == 0) return s.fail(kErrCharacter);
  std::string rest = data.substr(id);
  if (form == Form::kStrict) {
    s.encoded = data;
  } else {
    // The character after "3N" belongs to the identifier in the bars.
    size_t bars_id = id;
    // For "3N1AB" the bars' identifier is "3N1" while the text shows "(3N)1AB". The third
    // character is checked by itself because a bad one must fail, not vanish with its word.
    if (id == 2 && data[0] == '3' && data.size() >= 3) {
      if (!in_code39(data[2])) return s.fail(kErrCharacter);
      bars_id = 3;
    }
    rest.erase(std::remove(rest.begin(), rest.end(), char(0x7F)), rest.end());
    s.encoded = data.substr(0, bars_id);
    // Words (runs of non-spaces) Code 39 cannot carry are left out; the
    // spaces all stay.
    for (size_t i = bars_id; i < data.size();) {
      // With "1PAB cd 12", if "cd" cannot be encoded, the bars get "1PAB", two spaces and "12",
      // while the text still shows "(1P)AB cd 12".
      if (data[i] == ' ') {
        s.encoded += ' ';
        ++i;
        continue;
      }
      size_t end = data.find(' ', i);
      if (end == std::string::npos) end = data.size();
      std::string word = data.substr(i, end - i);
      if (std::all_of(word.begin(), word.end(), in_code39)) s.encoded += word;
      i = end;
    }
  }
  s.line = "(" + data.substr(0, id) + ")" + rest;
  s.encoded = "*" + s.encoded + "*";
  // Counts the data before words were left out, so the lenient symbol keeps its full length: the
  // ten characters of "1PAB cd 12" give 12, though only 10 are encoded.
  s.given = int32_t(data.size()) + 2;
  if (!s.take_options(r)) return 0;
  if (s.flags & kFlagCharacterGap) {
    if (r.character_gap < 1) return s.fail(kErrParameter);
    s.gap = r.character_gap;
  }
  if (s.flags & kFlagElementRatio) {
    if ((r.element_ratio >> 8) < 1 || (r.element_ratio & 0xFF) < 1) return s.fail(kErrParameter);
    s.ratio = r.element_ratio;
  }
  return 1;
}

// Element kinds of the encoded string, a gap element between characters,
// filled from the end at 180 and 270 degrees.
int elements(State& s, std::vector<uint32_t>& out) {
  // Gaps stand only between characters, so n characters give 10n - 1 elements: 39 for "*Z1*".
  out.clear();
  out.reserve(s.encoded.size() * (kElements + 1));
  for (size_t i = 0; i < s.encoded.size(); ++i) {
    if (i > 0) out.push_back(kGap);
    uint32_t e[kElements];
    int rc = PatternToElements(static_cast<uint8_t>(s.encoded[i]), e, kElements, kCode39Index, 1);
    if (rc != 0) return s.fail(uint16_t(rc));
    out.insert(out.end(), e, e + kElements);
  }
  if (s.rotation == 180 || s.rotation == 270) std::reverse(out.begin(), out.end());
  return 1;
}

// Widths in 64 bits: wide elements of large modules exceed 8 bits.
int64_t bars_length(const std::vector<uint32_t>& e, int64_t narrow, int64_t wide, int64_t gap) {
  int64_t sum = 0;
  // Whatever is neither narrow nor wide counts as a gap.
  for (uint32_t k : e) sum += k == kNarrow ? narrow : k == kWide ? wide : gap;
  return sum;
}

// Every given character counted as six narrow and three wide elements.
int64_t given_length(int64_t characters, int64_t narrow, int64_t wide, int64_t gap) {
  return characters * 6 * narrow + characters * 3 * wide + (characters - 1) * gap;
}

// Finds the largest whole unit that fits the extent. For "*Z1*" at 1 to 3, four characters of 15
// units and three gaps of 1 make 63; 700 pixels less 28 for quiet zones at 96 dpi leave 672, so
// the unit is 10.
int fit_module(State& s, const std::vector<uint32_t>& e, Hdc dc) {
  int64_t along = s.extent_along();
  if (along <= 0) return s.fail(kErrParameter);
  int64_t n = s.ratio >> 8, w = s.ratio & 0xFF;
  if (n < 1 || w == 0) return s.fail(kErrParameter);
  int64_t units = s.form == Form::kStrict ? bars_length(e, n, w, 0) : given_length(s.given, n, w, 0);
  if (units == 0) return s.fail(kErrParameter);
  int64_t characters = s.given;
  if (s.flags & kFlagCharacterGap) {
    // A given gap is a device length and comes off the room; otherwise each gap scales with the
    // symbol and is added to the units.
    along -= int64_t(s.gap) * (characters - 1);
    if (along < INT32_MIN) return s.fail(kErrLayout);
  } else {
    units += n * (characters - 1);
  }
  if (!(s.flags & kFlagBarsOnly)) {
    int32_t dpi = dc->device_cap(s.across() ? gdi::DeviceCap::kPixelsPerInchY
                                            : gdi::DeviceCap::kPixelsPerInchX);
    // 7620/25400 is 0.3 inch, both quiet zones together; lay_out gives half to each side.
    along -= int64_t(dpi) * 7620 / 25400;
  }
  // The unit never falls below 1, even when the room is used up, so the symbol can come out longer
  // than the extent.
  s.unit = int32_t(std::max<int64_t>(1, along / units));
  s.module_width = int32_t(std::min<int64_t>(int64_t(s.unit) * n, 0x7FFFFFFF));
  return 1;
}

int lay_out(Hdc dc, State& s, std::vector<uint32_t>& e, SymbolLayout& l, TextBlock& block) {
  if (!(s.flags & kFlagModuleWidth) && !fit_module(s, e, dc)) return 0;
  int64_t narrow = s.module_width;
  // prepare refuses a ratio with a zero byte, so the divisor is at least 1. The division rounds
  // down: narrow 5 at 2 to 5 gives 12.
  int64_t wide = narrow * (s.ratio & 0xFF) / (s.ratio >> 8);
  int64_t gap = (s.flags & kFlagCharacterGap) ? s.gap : narrow;
  int64_t length = s.form == Form::kStrict ? bars_length(e, narrow, wide, gap)
                                           : given_length(s.given, narrow, wide, gap);
  if (length == 0) return s.fail(kErrParameter);
  // Checked while still in 64 bits, before the casts below could cut the values.
  if (length > 0x3FFFFFFF || wide > 0x3FFFFFFF || gap > 0x3FFFFFFF) return s.fail(kErrLayout);
  s.narrow = int32_t(narrow);
  s.wide = int32_t(wide);
  s.gap = int32_t(gap);
  // Zero in the strict form. Two left-out characters at narrow 10, wide 30 and gap 10 give 2 * (60
  // + 90 + 10) = 320.
  s.shift = int32_t(length - bars_length(e, narrow, wide, gap));
  s.bars_length = int32_t(length);
  int32_t dpi = dc->device_cap(s.across() ? gdi::DeviceCap::kPixelsPerInchY
                                          : gdi::DeviceCap::kPixelsPerInchX);
  int32_t q = int32_t(int64_t(dpi) * 7620 / 25400) / 2;
  s.quiet_zone = q;
  s.full_length = s.bars_length + 2 * q;

  if (!(s.flags & kFlagTextGap)) s.text_gap = int32_t(std::min<int64_t>(2 * narrow, 0x3FFFFFFF));
  bool text = !(s.flags & kFlagNoText);
  int64_t h = 0;
  if (text) {
    h = std::min<int64_t>(24 * narrow, 0x3FFFFFFF);
    s.char_width = TextWidthForHeight(int32_t(h), kFont);
  } else {
    s.text_gap = 0;
  }
  int64_t across = s.extent_across(), total;
  if (s.flags & kFlagBarHeight) {
    int64_t room = across - s.bar_height - s.text_gap;
    // Text shrinks to the room left by a given bar height: 300 across, bars 200 and gap 20 turn a
    // height of 240 into 80. With no room at all it keeps its size and the total exceeds the
    // extent.
    if (text && !(s.flags & kFlagKeepTextSize) && room >= 1 && room < h) {
      h = room;
      s.char_width = TextWidthForHeight(int32_t(h), kFont);
    }
    total = int64_t(s.bar_height) + s.text_gap + h;
  } else {
    total = across;
    // Text may take at most a quarter of the height: 400 across cuts 240 to 100, and with a gap of
    // 20 the bars get 280. When the text size must be kept, the total grows to four text heights
    // instead.
    if (total < 4 * h) {
      if (s.flags & kFlagKeepTextSize) {
        total = 4 * h;
      } else {
        h = total / 4;
        SymbolLayout fit;
        fit.text_cell_width = s.char_width;
        fit.text_gap = s.text_gap;
        FitTextToHeight(int32_t(h), &fit, kFont);
        s.char_width = fit.text_cell_width;
      }
    }
    if (total > 0x7FFFFFFF) return s.fail(kErrLayout);
    s.bar_height = int32_t(total - s.text_gap - h);
    // In a very small extent the gap alone can use up the height: 20 across with a gap of 20
    // leaves text 5 and bars -5.
    if (s.bar_height < 0) return s.fail(kErrLayout);
  }
  if (total > 0x7FFFFFFF || !s.fits_coordinates(s.full_length, total)) return s.fail(kErrLayout);
  s.text_height = int32_t(h);

  l = SymbolLayout{};
  l.rotation = s.rotation;
  l.module_width = s.unit;
  l.character_width = 13 * s.narrow;
  l.text_gap = s.text_gap;
  l.text_cell_width = s.char_width;
  l.text_line_height = s.text_gap + s.text_height;
  AcrossHeights heights;
  heights.bar_height = s.bar_height;
  heights.total = int32_t(total);
  PlacementInput in{s.x, s.y, s.width, s.height, s.full_length, s.bars_length, q, 0, false};
  PlaceSymbol(s.flags, in, heights, l);
  // The text stands above the bars (at 0 degrees), so the bars take the
  // far side of the symbol's height.
  int32_t far = heights.total - s.bar_height;
  // These must follow PlaceSymbol, as they replace its offset across the bars; the offset along
  // them stays.
  if (s.rotation == 0) l.bars_offset_y = far;
  if (s.rotation == 180) l.bars_offset_y = 0;
  if (s.rotation == 90) l.bars_offset_x = 0;
  if (s.rotation == 270) l.bars_offset_x = far;
  s.drawn_x = l.origin_x;
  s.drawn_y = l.origin_y;
  s.drawn_width = l.symbol_width;
  s.drawn_height = l.symbol_height;

  // The line starts where the bars start, in reading direction.
  int32_t chars = int32_t(s.line.size());
  int32_t bx = l.origin_x + l.bars_offset_x, by = l.origin_y + l.bars_offset_y;
  // One line: flags, count, columns, font, box, first position (below),
  // character width, line height, spacing 0, rotation.
  block = TextBlock{s.flags, 1, chars, kFont, chars * s.char_width, s.text_height, 0, 0,
                    s.char_width, s.text_height, 0, 0, s.rotation};
  // At 180 and 270 degrees reading starts at the right or bottom end, so the box is set back from
  // there by its own length. It uses the full bars_length, which includes the room of left-out
  // words.
  switch (s.rotation) {
    case 180:
      block.first_x = bx + s.bars_length - block.box_width;
      block.first_y = by + s.bar_height + s.text_gap;
      break;
    case 90:
      block.first_x = bx + s.bar_height + s.text_gap;
      block.first_y = by;
      break;
    case 270:
      block.first_x = bx - s.text_gap - s.text_height;
      block.first_y = by + s.bars_length - block.box_height;
      break;
    default:
      block.first_x = bx;
      block.first_y = by - s.text_gap - s.text_height;
      break;
  }
  block.line_lengths[0] = chars;
  block.lines[0] = s.line.data();
  return 1;
}

void write_back(BarCodeRequest& r, const State& s) {
  s.write_common(r);
  r.module_width = s.narrow;
  // The reported ratio keeps its two 8-bit fields.
  r.element_ratio = uint16_t(((s.narrow & 0xFF) << 8) | (s.wide & 0xFF));
  r.character_gap = s.gap;
  r.extension = 0;
  r.check_character = 0;
}

int run(Hdc dc, BarCodeRequest* r, Form form, bool draw) {
  // Strings and vectors allocate in every step; the catch turns a failed allocation into an error
  // code and a 0 return.
  try {
    State s;
    std::vector<uint32_t> e;
    SymbolLayout layout;
    TextBlock block;
    if (!prepare(s, *r, form) || !elements(s, e) || !lay_out(dc, s, e, layout, block)) {
      r->error = s.error;
      return 0;
    }
    // Done before the draw test, so sizing and drawing report the same values. A failure above
    // changes only r->error.
    write_back(*r, s);
    if (!draw) return 1;
    BarRunList runs;
    runs.reserve(e.size());
    for (uint32_t k : e) runs.push_back(k == kNarrow ? s.narrow : k == kWide ? s.wide : s.gap);
    DrawExtras extras;
    extras.block = &block;
    // Reversed bars end where reading starts, so when words were left out they move by the missing
    // length to begin at the right or bottom end. At 0 and 90 degrees the empty room already falls
    // after the bars.
    if (s.rotation == 180) extras.shift_x = s.shift;
    if (s.rotation == 270) extras.shift_y = s.shift;
    return s.draw(dc, runs, layout, nullptr, 0, &r->error, extras);
  } catch (const std::bad_alloc&) {
    r->error = form == Form::kStrict ? kErrMemory : kErrCharacter;
    return 0;
  }
}

}  // namespace

// The width correction is ignored in all four entry points. Both dc and r must be valid, as they
// are used without a null check.
int Code39DataIdStrictDraw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, Form::kStrict, true);
}
int Code39DataIdStrictSize(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, Form::kStrict, false);
}
int Code39DataIdLenientDraw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, Form::kLenient, true);
}
int Code39DataIdLenientSize(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  return run(dc, r, Form::kLenient, false);
}

}  // namespace barsymbols
