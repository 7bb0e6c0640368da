/*
 * Turns a string of 43 or 44 digits starting with 91 into Code 128 values, a bar layout and a
 * two-line text block, then draws them or only reports their size. Both entry points go through
 * run(), which calls prepare() first and lay_out() second, because the layout needs the values,
 * flags and text that prepare() leaves in Code128State. A failing step stores an error code in
 * that state, and run() copies it to the request. The measurements are written back to the request
 * only after both steps succeed.
 */
#include "forms/barcode/linear/payment_form.h"

#include <algorithm>
#include <new>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/check_characters.h"
#include "forms/barcode/linear/code128.h"
#include "forms/barcode/linear/gs1_128.h"
#include "forms/barcode/text/text_font.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace {

namespace gdi = platform::gdi;

constexpr int kFont = 1;
constexpr int32_t kColumns = 33;   // of a text line
constexpr int32_t kLineOne = 33, kLineTwo = 17;
constexpr uint8_t kValueFnc1 = 102;

// The product is formed in 64 bits and the result rounds down: 300 dpi gives 708 pixels here and
// 60 in fifth_inch.
int32_t sixty_mm(int32_t dpi) { return int32_t(int64_t(dpi) * 60000 / 25400); }
int32_t fifth_inch(int32_t dpi) { return int32_t(int64_t(dpi) * 5080 / 25400); }

// The two-line text's sizes for a character height.
struct TextSizes {
  int32_t height = 0, width = 0, line_gap = 0, text_gap = 0;
  int32_t block() const { return text_gap + 2 * height + line_gap; }  // with the gap to the bars
  // The gaps follow the height, so each change of height must go through here. It also resets
  // width from the font, so a caller that wants another width sets it afterwards.
  void set_height(int32_t h) {
    height = h;
    width = TextWidthForHeight(h, kFont);
    line_gap = h / 2;
    text_gap = h / 5;
  }
};

}  // namespace

std::string PaymentText(const std::string& digits) {
  std::string all = "(" + digits.substr(0, 2) + ")" + digits.substr(2);
  std::string out;
  size_t at = 0;
  // The first group of 10 is "(91)" plus six digits. The groups add up to 46, the length of 44
  // digits with two parentheses; a much shorter input would make append throw.
  for (size_t group : {10, 28, 1, 6, 1}) {
    if (!out.empty()) out += '-';
    out.append(all, at, group);
    at += group;
  }
  return out;
}

namespace {

int prepare(Code128State& s, const BarCodeRequest& r, bool second_generation) {
  s.flags = r.flags & (second_generation ? 0x9E8C0644u : 0x9E8C0244u);
  int32_t n = int32_t(r.length);
  // The prefix is tested first, then the characters, then the length, so "91x" reports a character
  // error and empty data a prefix error.
  if (n < 2 || r.data[0] != '9' || r.data[1] != '1') return s.fail(kErrPaymentPrefix);
  for (int32_t i = 0; i < n; ++i)
    if (r.data[i] < '0' || r.data[i] > '9') return s.fail(kErrCharacter);
  if (n != 43 && n != 44) return s.fail(kErrLength);
  std::string digits(r.data, size_t(n));
  s.check = 0;
  // Only 43 digits get a check digit appended and recorded in s.check; with 44 the last digit
  // stays as given and s.check remains 0.
  if (n == 43) {
    char check = CheckMod10W3(digits.data(), n);
    if (check == 0) return s.fail(kErrCharacter);
    digits += check;
    s.check = check;
  }
  std::vector<uint8_t> marked =
      Code128Encode(reinterpret_cast<const uint8_t*>(digits.data()), int32_t(digits.size()));
  if (marked.empty()) return s.fail(kErrCharacter);
  // FNC1 goes directly behind the start value. The insertion needs a non-empty vector, hence the
  // test before it.
  marked.insert(marked.begin() + 1, kValueFnc1);
  s.values = Gs1Finish(std::move(marked));
  if (r.width < 1 || r.height <= 0) return s.fail(kErrPostalRange);
  if (!s.take_options(r)) return 0;
  // This is the symbol's modulo 103 check value, separate from the 44th digit. It is computed
  // after FNC1 is in place, so that FNC1 counts in the sum.
  if (s.flags & kFlagAddCheck) {
    s.values.push_back(uint8_t(CheckMod103(s.values.data(), int32_t(s.values.size()))));
    s.flags &= ~uint32_t(kFlagVerifyCheck);
  }
  s.text = PaymentText(digits);
  return 1;
}

int lay_out(Hdc dc, Code128State& s, SymbolLayout& l, BarRunList& runs, TextBlock& block,
            const BarWidthCorrection* corrections) {
  int32_t dpi = dc->device_cap(s.across() ? gdi::DeviceCap::kPixelsPerInchY
                                          : gdi::DeviceCap::kPixelsPerInchX);
  // The quiet zones take a tenth of an inch each: at 300 dpi limit is 708, fifth 60 and q 30.
  int32_t limit = sixty_mm(dpi), fifth = fifth_inch(dpi), q = fifth / 2;
  std::vector<uint8_t> elements = Code128Elements(s);
  int32_t count = Code128ModuleCount(elements);
  if (count <= 0) return s.error != 0 ? 0 : s.fail(kErrLayout);
  int32_t m = s.module_width;
  if (!(s.flags & kFlagModuleWidth)) {
    int32_t along = s.extent_along();
    if (along <= 0) return s.fail(kErrParameter);
    along = std::min(along, limit);
    // The module is the largest whole width that fits, but at least 1. With 288 modules at 300 dpi
    // and ample room, (708 - 60) / 288 gives 2.
    m = std::max(1, ((s.flags & kFlagBarsOnly) ? along : along - fifth) / count);
  }
  s.module_width = m;
  int64_t bars = 0;
  if (!Code128Runs(s, elements, m, corrections, runs, &bars)) return 0;
  if (bars > 0x3FFFFFFF) return s.fail(kErrLayout);
  int32_t length = int32_t(bars);
  // Both quiet zones count here even with kFlagBarsOnly. This also catches a module width set by
  // the caller: 288 modules of 3 pixels plus 60 make 924, over 708.
  if (int64_t(length) + 2 * q > limit) return s.fail(kErrPostalRange);
  s.bars_length = length;
  s.quiet_zone = q;
  s.full_length = length + 2 * q;

  TextSizes t;
  bool text = !(s.flags & kFlagNoText);
  if (text) {
    // Eight points, rounded up to whole pixels: 34 at 300 dpi.
    t.set_height((dc->device_cap(gdi::DeviceCap::kPixelsPerInchX) * 8 + 71) / 72);
    if (kColumns * t.width > length) {
      int32_t w = length / kColumns;
      t.set_height(TextHeightForWidth(w, kFont));
      // set_height() has just derived a width from the font, so the width that fits 33 columns
      // into the bars is put back.
      t.width = w;
    }
  }
  int32_t block_total = text ? t.block() : 0;
  int32_t across = s.extent_across();
  int64_t total;
  if (s.flags & kFlagBarHeight) {
    int64_t room = int64_t(across) - s.bar_height;
    // Text shrinks in proportion to the room beside a fixed bar height. Height 34 has a block of
    // 91; with room for 45 it becomes 16, with a block of 43. If no room is left at all, the text
    // keeps its size and the total exceeds the rectangle.
    if (text && room >= 1 && room < block_total) {
      t.set_height(int32_t(int64_t(t.height) * room / block_total));
      block_total = t.block();
    }
    total = int64_t(s.bar_height) + block_total;
  } else {
    total = across;
    s.bar_height = std::max(0, across - block_total);
  }
  if (total > 0x7FFFFFFF || !s.fits_coordinates(s.full_length, total)) return s.fail(kErrLayout);

  l = SymbolLayout{};
  l.rotation = s.rotation;
  l.module_width = m;
  l.character_width = 11 * m;
  l.text_gap = t.text_gap;
  l.text_cell_width = t.width;
  // Placement sees the two lines and their gaps as one tall line, whereas s.text_height leaves out
  // the gap to the bars.
  l.text_line_height = block_total;
  s.text_gap = t.text_gap;
  s.text_height = text ? block_total - t.text_gap : 0;
  AcrossHeights h;
  h.bar_height = s.bar_height;
  h.total = int32_t(total);
  PlacementInput in{s.x, s.y, s.width, s.height, s.full_length, s.bars_length, q, 0, true};
  PlaceSymbol(s.flags, in, h, l);
  s.drawn_x = l.origin_x;
  s.drawn_y = l.origin_y;
  s.drawn_width = l.symbol_width;
  s.drawn_height = l.symbol_height;

  // The text block, centred along the bars, a text gap away from them.
  int32_t box_along = kColumns * t.width, box_across = 2 * t.height + t.line_gap;
  int32_t bx = l.origin_x + l.bars_offset_x, by = l.origin_y + l.bars_offset_y;
  // An odd pixel goes to far: 576 of bars and 561 of text give 7 and 8. The rotations 180 and 270
  // measure from the other end and use far.
  int32_t near = (length - box_along) / 2, far = length - box_along - near;
  // Two lines of 33 columns at the line pitch; without text the block keeps
  // flag bit 23 and draws nothing.
  uint32_t block_flags = text ? s.flags & ~uint32_t(kFlagNoText) : s.flags;
  block = TextBlock{block_flags, 2, kColumns, kFont, box_along, box_across, 0, 0,
                    t.width, t.height, 0, t.line_gap, s.rotation};
  switch (s.rotation) {
    case 180:
      block.first_x = bx + far;
      block.first_y = by - t.text_gap - box_across;
      break;
    case 90:
      block.first_x = bx - t.text_gap - box_across;
      block.first_y = by + near;
      break;
    case 270:
      // Lines stand on the block's bottom edge: box height above the
      // bottom of the text's run along the bars.
      block.first_x = bx + s.bar_height + t.text_gap;
      block.first_y = by + far + box_along - box_across;
      break;
    default:
      block.first_x = bx + near;
      block.first_y = by + s.bar_height + t.text_gap;
      break;
  }
  block.line_lengths[0] = kLineOne;
  block.line_lengths[1] = kLineTwo;
  block.lines[0] = s.text.data();
  // The second line starts inside the same string with no terminator between the two, so
  // line_lengths must mark where each ends.
  block.lines[1] = s.text.data() + kLineOne;
  return 1;
}

int run(Hdc dc, BarCodeRequest* r, const BarWidthCorrection* corrections, bool draw) {
  try {
    Code128State s;
    SymbolLayout layout;
    BarRunList runs;
    TextBlock block;
    // The presence of corrections selects the wider flag mask in prepare(), which lets bit 0x400
    // through.
    if (!prepare(s, *r, corrections != nullptr) ||
        !lay_out(dc, s, layout, runs, block, corrections)) {
      r->error = s.error;
      return 0;
    }
    // Written back before drawing, so the measurements reach the request in a size call and also
    // when drawing fails.
    Code128WriteBack(*r, s);
    if (!draw) return 1;
    DrawExtras extras;
    extras.block = &block;
    return s.draw(dc, runs, layout, s.text.data(), int32_t(s.text.size()), &r->error, extras);
  } catch (const std::bad_alloc&) {
    r->error = kErrMemory;
    return 0;
  }
}

}  // namespace

int PaymentDraw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection* c) {
  return run(dc, r, c, true);
}

// Runs the same checks and layout as PaymentDraw, so it fails on the same data, and it needs the
// device context for its resolution.
int PaymentSize(Hdc dc, BarCodeRequest* r, const BarWidthCorrection* c) {
  return run(dc, r, c, false);
}

}  // namespace barsymbols
