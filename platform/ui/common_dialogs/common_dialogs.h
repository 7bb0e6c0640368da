// The system's common dialogs that programs open to let the user choose a
// font or a printer, and the fonts the screen offers. Without a desktop the
// user's choice comes from a setting, as a message box's answer does:
//   COBPLAT_FONT_ANSWER     "face,height" (height in logical units, negative
//                           for a character height); unset or "CANCEL": the
//                           user cancels
//   COBPLAT_PRINTER_ANSWER  the device name chosen; unset or "CANCEL": cancel
// A setting not set at all shows the dialog on the desktop when the screen
// presenter runs (the answer's height then the size chosen in points as a
// character height at 96 to the inch).
//   COBPLAT_SCREEN_FONTS    the faces of the screen's fonts, separated by
//                           ","; default "Fixed", the layer's one family
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/windows/window.h"

namespace platform::ui {

struct FontChoice {
  std::u16string face;
  int32_t height = 0;
};

// What a program asks of the font dialog; the answer does not depend on it
// without a desktop, but a presenter shows the dialog so.
struct FontDialogOptions {
  WindowHandle owner = nullptr;
  uint8_t initial_character_set = 0;
  bool styles = true;
  int32_t smallest_size = 0;            // points; 0: no limit
  int32_t largest_size = 0;
};
std::optional<FontChoice> choose_font(const FontDialogOptions& options);

struct PrinterChoice {
  std::u16string device;
};
std::optional<PrinterChoice> choose_printer(WindowHandle owner);

// The faces of the screen's fonts, in the order the system enumerates them.
std::vector<std::u16string> screen_font_faces();
// The font the layer gives for a face and a height (0: the stock height):
// the face when the screen has it, else the first face; the height in
// pixels.
FontChoice realized_font(std::u16string_view face, int32_t height);

}  // namespace platform::ui
