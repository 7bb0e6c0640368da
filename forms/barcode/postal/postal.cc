#include "forms/barcode/postal/postal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/barcode/frame/linear_drawing.h"
#include "forms/barcode/frame/map_mode_switch.h"
#include "forms/barcode/text/text_font.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace {

namespace gdi = platform::gdi;

// Words of PostalOptions and the nibble of word 0 that says where each
// word's value comes from.
enum Word { kFlags = 0, kBarWidth = 1, kPitch = 2, kBarHeight = 3, kShortHeight = 4 };
constexpr int kNibbleShift[5] = {0, 12, 8, 4, 0};
constexpr uint32_t kDeviceState = 2;

// POSTNET digits, five bars each, most significant bit first: 1 a full bar.
constexpr uint8_t kPostnetPatterns[10] = {0x18, 0x03, 0x05, 0x06, 0x09,
                                          0x0A, 0x0C, 0x11, 0x12, 0x14};
// The first eight of the nine positions of FIM A, B and C; the ninth is
// always a bar.
constexpr uint8_t kMarkPatterns[3] = {0xC9, 0xB6, 0xD5};

// Thousandths of an inch at a resolution, to the nearest device unit.
int32_t mils(int32_t dpi, int32_t thousandths) {
  return int32_t((int64_t(dpi) * thousandths + 500) / 1000);
}

struct LengthRule {
  Word word;
  bool along_x;
  int32_t fallback;      // thousandths of an inch
  int32_t low, high;     // allowed range in thousandths; low 0: no check
};

constexpr LengthRule kPostnetRules[4] = {{kBarWidth, true, 20, 15, 25},
                                         {kPitch, true, 45, 41, 50},
                                         {kBarHeight, false, 125, 115, 135},
                                         {kShortHeight, false, 50, 40, 60}};
constexpr LengthRule kMarkRules[3] = {{kBarWidth, true, 31, 30, 32},
                                      {kPitch, true, 62, 0, 0},
                                      {kBarHeight, false, 625, 613, 637}};

uint32_t state_of(const PostalOptions& o, Word w) { return (o.words[kFlags] >> kNibbleShift[w]) & 0xF; }
void set_state(PostalOptions& o, Word w, uint32_t v) {
  o.words[kFlags] = (o.words[kFlags] & ~(0xFu << kNibbleShift[w])) | (v << kNibbleShift[w]);
}

int fail(uint16_t* error, uint16_t code) {
  if (error != nullptr) *error = code;
  return 0;
}

struct DeviceSize {
  int32_t width = 0, height = 0;
};

int32_t word(const PostalOptions& o, Word w) { return int32_t(o.words[w]); }

DeviceSize postnet_size(const PostalOptions& o, int32_t digits, bool with_text) {
  int64_t pitch = word(o, kPitch), bar = word(o, kBarWidth), full = word(o, kBarHeight);
  int64_t w = pitch * 5 * (digits + 1) + pitch + bar;
  int64_t h = with_text ? full + word(o, kShortHeight) / 2 + full : full;
  return {int32_t(w), int32_t(h)};
}

DeviceSize mark_size(const PostalOptions& o) {
  return {word(o, kBarWidth) + 8 * word(o, kPitch), word(o, kBarHeight)};
}

// Lengths beyond this are refused: the symbol's coordinates must stay in
// 32 bits whatever the caller gives with the checks switched off.
constexpr int64_t kLargestLength = 0x00FFFFFF;

bool sizes_usable(const PostalOptions& o, PostalSymbol symbol) {
  int last = symbol == PostalSymbol::kPostnet ? kShortHeight : kBarHeight;
  for (int w = kBarWidth; w <= last; ++w)
    if (int64_t(word(o, Word(w))) < 0 || word(o, Word(w)) > kLargestLength) return false;
  return true;
}

}  // namespace

uint16_t CompletePostalSizes(Hdc dc, PostalOptions& o, PostalSymbol symbol) {
  bool postnet = symbol == PostalSymbol::kPostnet;
  const LengthRule* rules = postnet ? kPostnetRules : kMarkRules;
  int count = postnet ? 4 : 3;
  uint32_t states = postnet ? (o.words[kFlags] & 0xFFFF) : (o.words[kFlags] & 0xFFF0);
  if (states == (postnet ? 0x2222u : 0x2220u)) return 0;
  int32_t dpi_x = dc->device_cap(gdi::DeviceCap::kPixelsPerInchX);
  int32_t dpi_y = dc->device_cap(gdi::DeviceCap::kPixelsPerInchY);
  bool any_logical = false;
  for (int i = 0; i < count; ++i) any_logical |= (state_of(o, rules[i].word) & 1) != 0;
  if (any_logical) {
    // Lengths, not positions: each converted as its distance from the
    // logical origin, so window and viewport origins do not move it.
    gdi::Point p[3] = {{0, 0},
                       {word(o, kBarWidth), word(o, kBarHeight)},
                       {word(o, kPitch), postnet ? word(o, kShortHeight) : 0}};
    dc->to_device(p, 3);
    int32_t device[5] = {0, std::abs(p[1].x - p[0].x), std::abs(p[2].x - p[0].x),
                         std::abs(p[1].y - p[0].y), std::abs(p[2].y - p[0].y)};
    for (int i = 0; i < count; ++i) {
      const LengthRule& r = rules[i];
      if ((state_of(o, r.word) & 1) == 0) continue;
      int32_t dpi = r.along_x ? dpi_x : dpi_y;
      int32_t v = device[r.word];
      if (!(o.words[kFlags] & kPostalUnchecked) && r.low != 0 &&
          (v < mils(dpi, r.low) || v > mils(dpi, r.high)))
        return kErrPostalRange;
      o.words[r.word] = uint32_t(v);
      set_state(o, r.word, kDeviceState);
    }
  }
  for (int i = 0; i < count; ++i) {
    const LengthRule& r = rules[i];
    uint32_t s = state_of(o, r.word);
    if (s == 0) o.words[r.word] = uint32_t(mils(r.along_x ? dpi_x : dpi_y, r.fallback));
    set_state(o, r.word, kDeviceState);
  }
  return 0;
}

namespace {

// Places `size` in the device rectangle by the placement nibble: 0 or 8
// centred, 2 at the far edge (right or bottom), 4 at the near edge. 256 for
// another nibble, 512 when the placed symbol would leave 32-bit coordinates.
uint16_t place(int32_t& low, int32_t& high, int32_t size, uint32_t nibble) {
  int64_t l = low, h = high;
  switch (nibble) {
    case 0:
    case 8:
      l = l + (h - l - size) / 2;
      h = l + size;
      break;
    case 2:
      l = h - size;
      break;
    case 4:
      h = l + size;
      break;
    default:
      return kErrParameter;
  }
  if (l < INT32_MIN || h > INT32_MAX || l + size > INT32_MAX) return kErrPostalTooSmall;
  low = int32_t(l);
  high = int32_t(h);
  return 0;
}

// Draws in device units on a context switched to MM_TEXT: every rectangle
// is converted to the context's logical units just before it is painted, so
// it covers exactly those pixels whatever the window and viewport origins.
struct DeviceCanvas {
  gdi::DeviceContext* dc;
  FillMode mode;

  gdi::Point logical(int32_t x, int32_t y) const {
    gdi::Point p{x, y};
    dc->to_logical(&p, 1);
    return p;
  }
  gdi::Rect logical(const gdi::Rect& device) const {
    gdi::Point a = logical(device.left, device.top), b = logical(device.right, device.bottom);
    return {a.x, a.y, b.x, b.y};
  }
  void paint(int32_t left, int32_t top, int32_t right, int32_t bottom, bool black) const {
    PaintArea(dc, mode, logical({left, top, right, bottom}), black);
  }
  // Black bars: in filled mode one pass over all of them (the part of each
  // on the surface), else each as pen lines.
  void paint_bars(const std::vector<gdi::Rect>& bars) const {
    if (mode == FillMode::kLines) {
      for (const gdi::Rect& b : bars) paint(b.left, b.top, b.right, b.bottom, true);
      return;
    }
    int32_t w = dc->device_cap(gdi::DeviceCap::kWidthPixels);
    int32_t h = dc->device_cap(gdi::DeviceCap::kHeightPixels);
    std::vector<gdi::Rect> on_surface;
    on_surface.reserve(bars.size());
    for (gdi::Rect b : bars) {
      if (!dc->is_metafile()) {
        b = {std::max(b.left, -1), std::max(b.top, -1), std::min(b.right, w + 1),
             std::min(b.bottom, h + 1)};
        if (b.right <= b.left || b.bottom <= b.top) continue;
      }
      on_surface.push_back(logical(b));
    }
    dc->fill_rects(on_surface.data(), int(on_surface.size()), gdi::stock_black_brush());
  }
};

// Everything a drawing call shares: the size completion, the fit, the
// switch to MM_TEXT and back, the placement and the white background.
class PostalDrawing {
 public:
  PostalDrawing(Hdc dc, PostalOptions& o, uint16_t* error) : dc_(dc), o_(o), error_(error) {}
  ~PostalDrawing() {
    if (switched_) switch_map_mode(dc_, caller_mode_, nullptr, 0);
  }

  // Fits `size` into the caller's rectangle and places it. 1, or 0 with the
  // error reported (and the caller's mapping back).
  int begin(const BarCodeRect& rect, DeviceSize size, bool vertical_by_flags) {
    gdi::Point corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    dc_->to_device(corners, 2);
    if (int64_t(corners[1].x) - corners[0].x + 1 < size.width ||
        int64_t(corners[1].y) - corners[0].y + 1 < size.height)
      return fail(error_, kErrPostalTooSmall);
    caller_mode_ = switch_map_mode(dc_, gdi::MapMode::kText, nullptr, 0);
    switched_ = true;
    left_ = corners[0].x;
    right_ = corners[1].x;
    top_ = corners[0].y;
    bottom_ = corners[1].y;
    uint32_t flags = o_.words[kFlags];
    if (uint16_t e = place(left_, right_, size.width, flags >> 28)) return fail(error_, e);
    // A mark always starts at the rectangle's top.
    uint32_t vertical = vertical_by_flags ? (flags >> 24) & 0xF : 4;
    if (uint16_t e = place(top_, bottom_, size.height, vertical)) return fail(error_, e);
    return 1;
  }
  void paint_background() const { canvas().paint(left_, top_, right_, bottom_, false); }
  // Bars are gathered and painted together by paint_bars.
  void bar(int32_t x, int32_t y0, int32_t y1) { bars_.push_back({x, y0, x + word(o_, kBarWidth), y1}); }
  void paint_bars() const { canvas().paint_bars(bars_); }
  DeviceCanvas canvas() const {
    return {dc_, (o_.words[kFlags] & kPostalFilled) ? FillMode::kRectangles : FillMode::kLines};
  }
  int32_t left() const { return left_; }
  int32_t top() const { return top_; }

 private:
  Hdc dc_;
  PostalOptions& o_;
  uint16_t* error_;
  gdi::MapMode caller_mode_ = gdi::MapMode::kText;
  bool switched_ = false;
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  std::vector<gdi::Rect> bars_;
};

bool valid_count(int32_t n) { return n == 5 || n == 9 || n == 11; }

// The digits under the bars: font 0 cells as high as the full bar, each
// centred under its five bars.
int print_digits(const PostalDrawing& drawing, const PostalOptions& o, std::string& text,
                 Hdc dc, uint16_t* error) {
  int32_t pitch = word(o, kPitch), full = word(o, kBarHeight);
  SymbolLayout l;
  l.text_cell_width = TextWidthForHeight(full);
  l.text_pitch_gap = 5 * pitch - l.text_cell_width;
  gdi::Point at = drawing.canvas().logical(drawing.left() + (l.text_pitch_gap + pitch) / 2,
                                           drawing.top() + full + word(o, kShortHeight) / 2);
  uint16_t code = 0;
  FillMode mode = drawing.canvas().mode;
  int ok = PlaceTextBitmap(dc, text.data(), int32_t(text.size()), l, 0, mode, &code,
                           [&](int32_t, int32_t) { return at; });
  if (!ok) return fail(error, code != 0 ? code : uint16_t(kErrLayout));
  return 1;
}

// Converts a device size to logical units, growing the second point one
// logical unit at a time until it covers at least the device size.
int logical_size(Hdc dc, DeviceSize d, int32_t* size, uint16_t* error) {
  gdi::Point p[2] = {{0, 0}, {d.width, d.height}};
  dc->to_logical(p, 2);
  for (int steps = 0;; ++steps) {
    gdi::Point back[2] = {p[0], p[1]};
    dc->to_device(back, 2);
    bool short_x = std::abs(int64_t(back[1].x) - back[0].x) < d.width;
    bool short_y = std::abs(int64_t(back[1].y) - back[0].y) < d.height;
    if (!short_x && !short_y) break;
    if (steps > 1000000) return fail(error, kErrParameter);
    if (short_x) p[1].x += p[1].x < p[0].x ? -1 : 1;
    if (short_y) p[1].y += p[1].y < p[0].y ? -1 : 1;
  }
  size[0] = p[1].x - p[0].x;
  size[1] = std::abs(p[1].y - p[0].y);
  return 1;
}

}  // namespace

int PostnetDraw(Hdc dc, const BarCodeRect* rect, const char* digits, PostalOptions& o,
                uint16_t* error) {
  if (dc == nullptr || rect == nullptr || digits == nullptr) return fail(error, kErrParameter);
  int32_t n = int32_t(strnlen(digits, 12));
  if (!valid_count(n)) return fail(error, kErrLength);
  if (uint16_t e = CompletePostalSizes(dc, o, PostalSymbol::kPostnet)) return fail(error, e);
  if (!sizes_usable(o, PostalSymbol::kPostnet)) return fail(error, kErrPostalRange);
  bool with_text = o.words[kFlags] & kPostalDigits;
  PostalDrawing drawing(dc, o, error);
  if (!drawing.begin(*rect, postnet_size(o, n, with_text), true)) return 0;
  // The digits are checked before anything is painted: a failed call leaves
  // the page as it was.
  std::string text(digits, size_t(n));
  int sum = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fail(error, kErrCharacter);
    sum += c - '0';
  }
  text += char('0' + (10 - sum % 10) % 10);
  drawing.paint_background();
  int32_t x = drawing.left(), pitch = word(o, kPitch);
  int32_t base = drawing.top() + word(o, kBarHeight);
  int32_t short_top = base - word(o, kShortHeight);
  drawing.bar(x, drawing.top(), base);
  x += pitch;
  for (char c : text) {
    uint8_t pattern = kPostnetPatterns[c - '0'];
    for (int k = 4; k >= 0; --k, x += pitch)
      drawing.bar(x, (pattern >> k) & 1 ? drawing.top() : short_top, base);
  }
  drawing.bar(x, drawing.top(), base);
  drawing.paint_bars();
  if (with_text && !print_digits(drawing, o, text, dc, error)) return 0;
  return 1;
}

int PostnetSize(Hdc dc, int32_t digit_count, int32_t* size, PostalOptions& o, uint16_t* error) {
  if (dc == nullptr || size == nullptr) return fail(error, kErrParameter);
  if (!valid_count(digit_count)) return fail(error, kErrLength);
  if (uint16_t e = CompletePostalSizes(dc, o, PostalSymbol::kPostnet)) return fail(error, e);
  if (!sizes_usable(o, PostalSymbol::kPostnet)) return fail(error, kErrPostalRange);
  return logical_size(dc, postnet_size(o, digit_count, o.words[kFlags] & kPostalDigits), size,
                      error);
}

int MarkDraw(Hdc dc, const BarCodeRect* rect, int32_t kind, PostalOptions& o, uint16_t* error) {
  if (dc == nullptr || rect == nullptr || kind < 1 || kind > 3) return fail(error, kErrParameter);
  if (uint16_t e = CompletePostalSizes(dc, o, PostalSymbol::kMark)) return fail(error, e);
  if (!sizes_usable(o, PostalSymbol::kMark)) return fail(error, kErrPostalRange);
  PostalDrawing drawing(dc, o, error);
  if (!drawing.begin(*rect, mark_size(o), false)) return 0;
  drawing.paint_background();
  int32_t top = drawing.top(), bottom = top + word(o, kBarHeight), pitch = word(o, kPitch);
  uint8_t pattern = kMarkPatterns[kind - 1];
  for (int i = 0; i < 8; ++i)
    if (pattern & (0x80 >> i)) drawing.bar(drawing.left() + i * pitch, top, bottom);
  drawing.bar(drawing.left() + 8 * pitch, top, bottom);
  drawing.paint_bars();
  return 1;
}

int MarkSize(Hdc dc, int32_t* size, PostalOptions& o, uint16_t* error) {
  if (dc == nullptr || size == nullptr) return fail(error, kErrParameter);
  if (uint16_t e = CompletePostalSizes(dc, o, PostalSymbol::kMark)) return fail(error, e);
  if (!sizes_usable(o, PostalSymbol::kMark)) return fail(error, kErrPostalRange);
  return logical_size(dc, mark_size(o), size, error);
}

}  // namespace barsymbols
