/*
 * Answers the font and printer dialogs from a screen presenter when presenter_for_unanswered gives
 * one, otherwise from a setting that holds the prepared answer. Both ways report a cancelled
 * dialog as nullopt. The font functions below them work from a configured list of faces and turn a
 * requested font into the one the screen shows.
 */
#include "platform/ui/common_dialogs/common_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/settings/settings.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/terminal/text_surface.h"

namespace platform::ui {
namespace {

std::optional<std::string> answer(std::string_view suffix) {
  auto value = platform::os::setting(suffix);
  if (!value || value->empty() || *value == "CANCEL") return std::nullopt;
  return value;
}

std::u16string wide(std::string_view text) { return platform::os::utf8_to_utf16(text).value_or(u""); }

// A size in points as a character height in the screen's logical units (96
// to the inch).
int32_t character_height(int32_t points) { return -((points * 96 + 36) / 72); }

}  // namespace

std::optional<FontChoice> choose_font(const FontDialogOptions& options) {
  if (ScreenPresenter* presenter = presenter_for_unanswered("FONT_ANSWER")) {
    std::optional<ScreenFontAnswer> chosen = presenter->font_dialog(
        {options.smallest_size, options.largest_size});
    if (!chosen) return std::nullopt;
    // The presenter answers in points: 12 gives (12 * 96 + 36) / 72 = 16, passed on as -16. A
    // height in the setting is taken as it stands.
    return FontChoice{wide(chosen->face), character_height(chosen->points)};
  }
  auto value = answer("FONT_ANSWER");
  if (!value) return std::nullopt;
  // The last comma divides face and height, so a face name may itself hold commas.
  size_t comma = value->rfind(',');
  if (comma == std::string::npos) return std::nullopt;
  char* end = nullptr;
  long height = std::strtol(value->c_str() + comma + 1, &end, 10);
  // Refuses a height without digits ("Fixed,") and one with text after it ("Fixed,12px").
  if (end == value->c_str() + comma + 1 || *end != '\0') return std::nullopt;
  return FontChoice{wide(value->substr(0, comma)), static_cast<int32_t>(height)};
}

std::optional<PrinterChoice> choose_printer(WindowHandle) {
  if (ScreenPresenter* presenter = presenter_for_unanswered("PRINTER_ANSWER")) {
    std::optional<ScreenPrinterAnswer> chosen = presenter->printer_dialog({"Printer", "", false, 1});
    if (!chosen) return std::nullopt;
    return PrinterChoice{wide(chosen->device)};
  }
  auto value = answer("PRINTER_ANSWER");
  if (!value) return std::nullopt;
  return PrinterChoice{wide(*value)};
}

std::vector<std::u16string> screen_font_faces() {
  std::string list = platform::os::setting("SCREEN_FONTS").value_or("");
  if (list.empty()) list = "Fixed";
  std::vector<std::u16string> faces;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    // Empty parts are skipped, so "A,,B" gives two faces and "," gives none.
    if (comma > start) faces.push_back(wide(list.substr(start, comma - start)));
    start = comma + 1;
  }
  return faces;
}

// An unknown face becomes the first of the list, or stays when the list is empty. The sign of the
// height is dropped, and 0 takes the stock font's height.
FontChoice realized_font(std::u16string_view face, int32_t height) {
  std::vector<std::u16string> faces = screen_font_faces();
  bool known = std::find(faces.begin(), faces.end(), face) != faces.end();
  int pixels = height == 0 ? stock_fixed_font().height : fixed_pitch_font(std::abs(height)).height;
  return FontChoice{known || faces.empty() ? std::u16string(face) : faces.front(), pixels};
}

}  // namespace platform::ui
