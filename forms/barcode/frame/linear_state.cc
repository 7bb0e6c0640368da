/*
 * Carries one linear symbol from request to drawing. take_options reads the `flags` member, so
 * that must be set before it; the symbology then has to supply full_length, bars_length and
 * text_height before fit_and_place. That step records the drawn area, which write_common hands
 * back to the caller and draw uses for clipping. Steps return 1 on success and leave through fail
 * otherwise.
 */
#include "forms/barcode/frame/linear_state.h"

#include <algorithm>
#include <cstdint>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/size_limits.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace {

// Whether every length the flags say the caller gave stays within the
// sizes a symbology computes with.
bool given_lengths_fit(uint32_t flags, const BarCodeRequest& r) {
  // Tests the upper limit alone, so negative values pass here. A length whose flag is off is
  // ignored, whatever it holds.
  auto fits = [](int64_t v) { return v <= kLargestGivenLength; };
  return (!(flags & kFlagModuleWidth) || fits(r.module_width)) &&
         (!(flags & kFlagTextGap) || fits(r.text_gap)) &&
         (!(flags & kFlagBarHeight) || fits(r.bar_height)) &&
         (!(flags & kFlagCharacterGap) || fits(r.character_gap)) &&
         (!(flags & kFlagExtension) || fits(r.extension));
}

}  // namespace

int LinearState::take_options(const BarCodeRequest& r) {
  // Comes before any member is assigned, so an oversized length leaves the rectangle and sizes as
  // they were.
  if (!given_lengths_fit(flags, r)) return fail(kErrLayout);
  x = r.x;
  y = r.y;
  width = r.width;
  height = r.height;
  if (flags & kFlagModuleWidth) {
    if (r.module_width < 1) return fail(kErrParameter);
    module_width = r.module_width;
  }
  if (flags & kFlagTextGap) {
    if (r.text_gap < 0) return fail(kErrParameter);
    text_gap = r.text_gap;
  }
  if (flags & kFlagBarHeight) {
    if (r.bar_height < 0) return fail(kErrParameter);
    bar_height = r.bar_height;
  }
  // Reduced here because PlaceSymbol and the other steps switch on exactly 0, 90, 180 and 270.
  rotation = (flags & kFlagRotation) ? ReduceRotation(r.rotation) : 0;
  return 1;
}

bool LinearState::fits_coordinates(int64_t along, int64_t over) const {
  // A symbol no longer than the rectangle lies inside it (with bit 25 its
  // quiet zone may stand before it); a longer one may reach its whole
  // length beyond either end.
  auto fits = [](int64_t start, int64_t extent, int64_t length) {
    // Start 0, extent 100 and length 250 give a reach from -250 to 350. The min and max keep this
    // right for a negative extent too.
    int64_t low = std::min(start, start + extent) - length;
    int64_t high = std::max(start, start + extent) + (length > extent ? length : 0);
    return low >= INT32_MIN && high <= INT32_MAX;
  };
  bool turned = across();
  return fits(turned ? y : x, extent_along(), along) && fits(turned ? x : y, extent_across(), over);
}

// One fifth of an inch in pixels along the bars, rounded down: 300 dpi gives 60, 203 dpi gives 40.
// The resolution is that of the axis the bars run along.
int32_t LinearState::minimum_quiet_pair(Hdc dc) const {
  int32_t dpi = dc->device_cap(across() ? platform::gdi::DeviceCap::kPixelsPerInchY
                                        : platform::gdi::DeviceCap::kPixelsPerInchX);
  return int32_t(int64_t(dpi) * 5080 / 25400);
}

int LinearState::fit_and_place(SymbolLayout& l, int32_t pitch, int32_t bearer,
                               int32_t bars_offset_along, bool full_length_at_270_with_bit6) {
  AcrossHeights h;
  h.text_height = text_height;
  h.bar_height = bar_height;
  if (uint16_t e = FitAcross(flags, extent_across(), pitch, bearer, l, h)) return fail(e);
  // Has to stand between the two steps: the total is known only after FitAcross, and PlaceSymbol
  // adds coordinates in 32 bits without checking. The fitted heights are stored in the members
  // only once this has passed.
  if (!fits_coordinates(full_length, h.total)) return fail(kErrLayout);
  bar_height = h.bar_height;
  text_height = h.text_height;
  PlacementInput in{x,           y,           width,  height,
                    full_length, bars_length, bars_offset_along, bearer,
                    full_length_at_270_with_bit6};
  PlaceSymbol(flags, in, h, l);
  drawn_x = l.origin_x;
  drawn_y = l.origin_y;
  drawn_width = l.symbol_width;
  drawn_height = l.symbol_height;
  return 1;
}

void LinearState::write_common(BarCodeRequest& r) const {
  r.flags = flags;
  r.module_width = module_width;
  r.bar_height = bar_height;
  r.rotation = rotation;
  r.full_length = full_length;
  r.bar_length = bars_length;
  r.quiet_zone = quiet_zone;
  r.text_height = text_height;
  r.check_character = check;
  r.text_gap = text_gap;
  // The request's rectangle is replaced by the drawn area, so a request that is to be laid out
  // again needs its original rectangle restored.
  r.x = drawn_x;
  r.y = drawn_y;
  r.width = drawn_width;
  r.height = drawn_height;
}

int LinearState::draw(Hdc dc, const BarRunList& runs, const SymbolLayout& layout, char* text,
                      int32_t text_length, uint16_t* out_error, const DrawExtras& extras) {
  // The drawn area's right and bottom are inclusive: x 10 and width 50 give 59.
  ClipState clip{x, y, width, height, drawn_x, drawn_y, drawn_x + drawn_width - 1,
                 drawn_y + drawn_height - 1, flags, rotation};
  SavedClip saved = ClipToRequest(dc, clip);
  // A text block replaces the single line, so the line is marked as not to be drawn; the member
  // flags stay unchanged.
  TextLine line{extras.block != nullptr ? flags | kFlagNoText : flags, text, text_length};
  int ok = DrawLinearSymbolShifted(dc, runs, layout, line, &flags, out_error, extras.shift_x,
                                   extras.shift_y);
  if (ok && extras.block != nullptr) {
    FillMode mode = (flags & kFlagFillRectangles) ? FillMode::kRectangles : FillMode::kLines;
    ok = PlaceTextBlock(dc, layout, *extras.block, mode, out_error);
  }
  // Reached after a failed drawing too, so the caller's clipping comes back in either case.
  RestoreClip(dc, std::move(saved));
  return ok;
}

}  // namespace barsymbols
