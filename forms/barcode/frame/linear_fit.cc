/*
 * Turns a symbology's bar length, text size and bearer thickness into the heights across the bars
 * and the symbol's position on the device. FitAcross runs first and settles text height, bar
 * height and total; PlaceSymbol then needs those heights, and the layout's rotation, to set sizes,
 * offsets and origin. Sums in FitAcross are made in 64 bits and refused when they leave 32 bits,
 * whereas PlaceSymbol computes in 32 bits and relies on its caller having checked the range.
 */
#include "forms/barcode/frame/linear_fit.h"

#include "forms/barcode/barcode.h"
#include "forms/barcode/text/text_font.h"

namespace barsymbols {

uint16_t FitAcross(uint32_t flags, int32_t extent_across, int32_t pitch, int32_t bearer,
                   SymbolLayout& l, AcrossHeights& h) {
  int32_t gap = l.text_gap;
  if (flags & kFlagBarHeight) {
    if (!(flags & kFlagKeepTextSize)) {
      int64_t room = int64_t(extent_across) - h.bar_height - gap;
      // With extent 100, bars 80 and gap 2, a text of 30 shrinks to 18. When no room is left at
      // all the text keeps its height and the total outgrows the extent.
      if (room >= 1 && room < h.text_height) {
        h.text_height = int32_t(room);
        l.text_cell_width = TextWidthForHeight(h.text_height);
        // The cell gets narrower but cell plus gap still equals the pitch, so the characters stay
        // at their places along the bars.
        l.text_pitch_gap = pitch - l.text_cell_width;
        l.text_line_height = h.text_height + gap;
      }
    }
    int64_t total = int64_t(h.bar_height) + gap + h.text_height + 2 * int64_t(bearer);
    if (total > 0x7FFFFFFF) return kErrLayout;
    h.total = int32_t(total);
    return 0;
  }
  h.total = extent_across;
  // With extent 100, a text of 30 is too high, as 120 exceeds 100. It becomes 25, or with
  // kFlagKeepTextSize the total grows to 120.
  if (int64_t(h.total) < 4 * int64_t(h.text_height)) {
    if (flags & kFlagKeepTextSize) {
      if (4 * int64_t(h.text_height) > 0x7FFFFFFF) return kErrLayout;
      h.total = 4 * h.text_height;
    } else {
      h.text_height = h.total / 4;
      FitTextToHeight(h.text_height, &l);
    }
  }
  int64_t bar = int64_t(h.total) - gap - h.text_height - 2 * int64_t(bearer);
  if (bar < 0 || bar > INT32_MAX) return kErrLayout;
  h.bar_height = int32_t(bar);
  return 0;
}

void PlaceSymbol(uint32_t flags, const PlacementInput& in, const AcrossHeights& h,
                 SymbolLayout& l) {
  bool bars_only = flags & kFlagBarsOnly;
  int32_t back = bars_only ? in.quiet_zone : 0;  // quiet zone outside the rectangle
  int32_t counted = bars_only ? in.bars_length : in.full_length;
  bool across = l.rotation == 90 || l.rotation == 270;
  int32_t along = across ? in.height : in.width;
  // Slack along the bars. When it is negative the symbol is aligned to the edge where reading
  // starts and overruns the opposite one.
  int32_t w = along - counted;
  bool aligned = w < 0 || (flags & kFlagAtOrigin);
  int32_t t = h.total, bar = h.bar_height;
  l.symbol_width = across ? t : in.full_length;
  l.symbol_height = across ? in.full_length : t;
  l.bars_width = across ? bar : in.bars_length;
  l.bars_height = across ? in.bars_length : bar;
  l.bearer_thickness = in.bearer;
  switch (l.rotation) {
    case 180:
      l.bars_offset_x = in.quiet_zone;
      l.bars_offset_y = t - bar - in.bearer;
      // At 180 degrees reading starts at the right. With x 10, width 200 and 150 counted, the
      // slack is 50: aligned gives origin 60 and ends at 210, centred gives 35. Subtracting `back`
      // moves the quiet zone out, so the bars begin where the symbol would have.
      l.origin_x = (aligned ? in.x + w : in.x + in.width - counted - w / 2) - back;
      l.origin_y = in.y + in.height - t;
      break;
    case 90:
      l.bars_offset_x = t - bar - in.bearer;
      l.bars_offset_y = in.quiet_zone;
      l.origin_x = in.x + in.width - t;
      l.origin_y = in.y + (aligned ? 0 : w / 2) - back;
      break;
    case 270: {
      l.bars_offset_x = in.bearer;
      l.bars_offset_y = in.quiet_zone;
      l.origin_x = in.x;
      int32_t far = counted;
      if (bars_only && in.full_length_at_270_with_bit6 && (flags & kFlagQuietZonesCount))
        far = in.full_length;
      l.origin_y = (aligned ? in.y + w : in.y + in.height - far - w / 2) - back;
      break;
    }
    default:
      l.bars_offset_x = in.quiet_zone;
      l.bars_offset_y = in.bearer;
      l.origin_x = in.x + (aligned ? 0 : w / 2) - back;
      l.origin_y = in.y;
      break;
  }
}

}  // namespace barsymbols
