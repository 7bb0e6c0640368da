// The size, scale and origin of a PDF page from the page settings and the
// form values in DITBL. Sizes are in hundredths of a point (which are
// also the engine's 1/7200 inch).
#include <algorithm>

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {
namespace {

constexpr double kMargins = 2834;       // 10 mm on each side together
constexpr double kLongSide = 84188;     // A4
constexpr double kShortSide = 59527;
// In points, unlike the constants above: half of kMargins, 1417 hundredths, is 14.17 points.
constexpr double kDefaultOrigin = 14.17;

// Width is the shorter side in every row of the table; sides_of and page_scale rely on that
// upright order.
struct Paper {
  uint16_t code;
  uint32_t width;
  uint32_t height;
};

constexpr Paper kPapers[] = {{3, 84188, 119055}, {4, 59527, 84188},  {5, 41952, 59527},  {6, 29763, 41952},
                             {20, 72850, 103181}, {21, 51590, 72850}, {22, 36566, 51590}, {32, 28346, 41952},
                             {33, 61228, 79086},  {128, 61228, 100913}};

struct Sides {
  double long_side;
  double short_side;
};

// The form's two sides, else those of the paper code of the page
// settings (255: the custom width and length); code 0 is the current
// size with its margins added in each direction.
Sides sides_of(const Ditbl* ditbl) {
  const PdfSettings& pdf = ditbl->pdf;
  if (pdf.long_side != 0 && pdf.short_side != 0)
    return {static_cast<double>(std::max(pdf.long_side, pdf.short_side)),
            static_cast<double>(std::min(pdf.long_side, pdf.short_side))};
  const PageSettings& page = ditbl->device.page;
  uint32_t width = 0;
  uint32_t height = 0;
  // The table holds papers upright, so the height is the long side.
  if (zqpdf_paper_sides(page.paper_size, &width, &height)) return {static_cast<double>(height), static_cast<double>(width)};
  // Both custom values must be set; with either one 0 the current size is A4.
  const bool custom = page.page_width != 0 && page.page_length != 0;
  const Sides current = custom ? Sides{static_cast<double>(std::max(page.page_width, page.page_length)),
                                       static_cast<double>(std::min(page.page_width, page.page_length))}
                               : Sides{kLongSide, kShortSide};
  // Without a custom size this gives A4 plus margins: 87022 by 62361.
  if (page.paper_size == 0) return {current.long_side + kMargins, current.short_side + kMargins};
  // A code that is neither in the table nor 0 or 255 falls back to A4.
  return page.paper_size == 255 ? current : Sides{kLongSide, kShortSide};
}

// The target paper of a reduction from A4, A5, B4 or B5 (0: none).
uint16_t reduction_target(uint16_t code, uint16_t percent) {
  // Only 70 is tested: any other percentage takes the second choice, so code 4 gives 3 at 70 and
  // 20 at 81. Code 20 gives 3 at every percentage.
  switch (code) {
    case 4: return percent == 70 ? 3 : 20;
    case 20: return 3;
    case 5: return percent == 70 ? 4 : 21;
    case 21: return percent == 70 ? 20 : 4;
    default: return 0;
  }
}

// Leaves scale as the caller set it when the fit kind is above 1 or the form has no size; that
// test also keeps the divisions below from dividing by zero. A given percentage wins over any fit.
void fit_scale(const Ditbl* ditbl, double width, double height, double* scale) {
  const PdfSettings& pdf = ditbl->pdf;
  if (pdf.adjust_percent != 0) {
    scale[0] = scale[1] = pdf.adjust_percent / 100.0;
    return;
  }
  if (pdf.fit_kind > 1 || pdf.form_width == 0 || pdf.form_height == 0) return;
  const double available_w = pdf.fit_kind == 0 ? width - kMargins : pdf.fit_width;
  const double available_h = pdf.fit_kind == 0 ? height - kMargins : pdf.fit_height;
  scale[0] = available_w / pdf.form_width;
  scale[1] = available_h / pdf.form_height;
  // Equal scaling takes the smaller ratio so that the form fits both ways. A form of 84188 by
  // 119055 on upright A4 gives 56693 / 84188 = 0.673 and 81354 / 119055 = 0.683, and both become
  // 0.673.
  if (pdf.unequal_scaling == 0) scale[0] = scale[1] = std::min(scale[0], scale[1]);
}

// Writes both scales or neither, so the caller must set them beforehand. Print format 3 has fixed
// scales and ignores the adjust settings.
void page_scale(const Ditbl* ditbl, double width, double height, double* scale) {
  const PdfSettings& pdf = ditbl->pdf;
  const uint8_t format = ditbl->device.page.print_format;
  if (format == 3) {
    scale[0] = 0.83;
    scale[1] = 0.715;
    return;
  }
  if ((pdf.adjust_flags & kPdfAdjustSize) == 0) return;
  if (pdf.adjust_kind == 1 || pdf.adjust_kind == 2) {
    fit_scale(ditbl, width, height, scale);
    return;
  }
  if (pdf.adjust_kind != 0 || pdf.adjust_percent == 0 || pdf.adjust_percent == 100) return;
  const uint16_t target = reduction_target(ditbl->device.page.paper_size, pdf.adjust_percent);
  uint32_t target_w = 0;
  uint32_t target_h = 0;
  // With no known target paper the percentage itself is the scale.
  if (target == 0 || !zqpdf_paper_sides(target, &target_w, &target_h)) {
    scale[0] = scale[1] = pdf.adjust_percent / 100.0;
    return;
  }
  // The page is wider than high in every format but 1, so the upright target is turned to match
  // it.
  if (format != 1) std::swap(target_w, target_h);
  // The ratio is taken between the areas inside the margins, so it differs slightly from the
  // percentage: upright A4 at 70 gives 56693 / 81354 = 0.697 across and 81354 / 116221 = 0.700
  // down.
  scale[0] = (width - kMargins) / (target_w - kMargins);
  scale[1] = (height - kMargins) / (target_h - kMargins);
}

}  // namespace

// Leaves width and height untouched when the code is not in the table.
bool zqpdf_paper_sides(uint16_t code, uint32_t* width, uint32_t* height) {
  for (const Paper& paper : kPapers) {
    if (paper.code != code) continue;
    *width = paper.width;
    *height = paper.height;
    return true;
  }
  return false;
}

PdfPageGeometry zqpdf_page_geometry(const Ditbl* ditbl) {
  const Sides sides = sides_of(ditbl);
  const uint8_t format = ditbl->device.page.print_format;
  PdfPageGeometry page{};
  page.width = format == 1 ? sides.short_side : sides.long_side;
  page.height = format == 1 ? sides.long_side : sides.short_side;
  // Must come before page_scale, which returns without writing when no adjustment applies.
  page.scale[0] = page.scale[1] = 1;
  page_scale(ditbl, page.width, page.height, page.scale);
  const int32_t* offsets = ditbl->device.origin[format == 1 ? 0 : 1];
  // One offset of -1 is enough to replace both with the default. The vertical value is negated
  // either way: offsets of 500 and 300 become 5 and -3 points.
  if (offsets[0] == -1 || offsets[1] == -1) {
    page.origin[0] = kDefaultOrigin;
    page.origin[1] = -kDefaultOrigin;
  } else {
    page.origin[0] = offsets[0] / 100.0;
    page.origin[1] = -offsets[1] / 100.0;
  }
  return page;
}

}  // namespace formengine
