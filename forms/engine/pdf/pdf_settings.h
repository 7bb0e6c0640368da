// What DITBL keeps for the PDF device besides the stream settings: the
// choices the page control makes for it and the page values of the
// current form that decide the page size and scale.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kPdfRoleFace = 32;

// The form's size adjustment (its adjustment flag bit).
inline constexpr uint8_t kPdfAdjustSize = 0x04;

struct PdfSettings {
  uint8_t text_mode;            // 0 or 1: the second text entry is used when the library has it
  uint8_t extended_start;       // 1: the document is started with the extended start entry
  uint8_t overlay_errors_go_on; // 1: a failed background or overlay only warns
  // The page sides of the form in hundredths of a point (both 0: from
  // the paper code of the page settings).
  uint32_t long_side;
  uint32_t short_side;
  // Size adjustment of the form.
  uint8_t adjust_flags;         // kPdfAdjustSize
  uint8_t adjust_kind;          // 0 reduction, 1 and 2 fit
  uint16_t adjust_percent;     // 0..9999
  uint8_t fit_kind;             // 0 the page less its margins, 1 the target size
  uint8_t unequal_scaling;      // 1: the two directions keep their own scales
  uint32_t fit_width;           // target size, hundredths of a point
  uint32_t fit_height;
  uint32_t form_width;          // the form's own size, hundredths of a point
  uint32_t form_height;
  // Images: mode 2 draws them at the session's resolution; colour mode 1
  // makes the mask colour transparent in bitmaps. Both are set while an
  // image item of a colour of its own is drawn (the item's colour), for
  // the PDF and the LW device alike.
  uint8_t image_mode;
  uint8_t image_colour_mode;
  uint8_t mask_colour[3];       // red, green, blue
  uint16_t image_resolution[2]; // dots per inch; 0xFFFF none
  // The printer information's faces of the roles (MINCHO, MINCHOW,
  // GOTHIC, GOTHICW), Shift JIS; empty: the default names.
  char role_faces[4][kPdfRoleFace];
  // 1: a fill given as a percentage is drawn as the hatch pattern of its
  // interval; 0: as a solid fill tinted by the percentage.
  uint8_t density_patterns;
};

}  // namespace formengine
