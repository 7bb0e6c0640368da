/*
 * Runs the print and set-up dialogs on a record the caller owns: logs the dialog, takes an answer
 * from the screen presenter or from the settings, and writes the choice back into the record.
 * print_dialog() logs first, so the line shows the printer held before the choice, and a cancel
 * returns before the record is touched. Both answer paths end in take_choice(), which decides
 * which names and mode settings survive.
 */
#include "platform/ui/common_dialogs/print_dialog.h"

#include <cstdio>

#include "platform/os/codepages/code_page.h"
#include "platform/os/settings/settings.h"
#include "platform/ui/windows/window_parents.h"
#include "platform/ui/screen/screen_presenter.h"

namespace platform::ui {
namespace {

void record_shown(const PrintDialogRecord& record) {
  std::optional<std::string> file = platform::os::setting("DIALOG_FILE");
  if (!file || file->empty()) return;
  if (std::FILE* out = std::fopen(file->c_str(), "a")) {
    std::string owner;
    // The record may outlive its owner window, so the handle is tested before its title and state
    // are read.
    if (record.owner != nullptr && is_window(record.owner)) {
      owner = "|" + platform::os::utf16_to_utf8(window_title(record.owner)).value_or("") +
              (window_enabled(record.owner) ? ",enabled" : ",disabled") +
              (is_visible(record.owner) ? ",visible" : ",hidden");
    }
    std::fprintf(out, "print|%s|%s|%d%s\n", (record.flags & kPrintSetupOnly) ? "setup" : "print",
                 record.device_names ? record.device_names->device.c_str() : "", record.copies, owner.c_str());
    std::fclose(out);
  }
}

// The record after OK: the chosen printer (its names kept when it is the
// one the record held) and the copies.
void take_choice(PrintDialogRecord& record, PrintDeviceNames names, int32_t copies) {
  // An answer from the settings carries only a device name. With "Office" held and "Office"
  // answered again, the held driver and port are kept instead of being blanked.
  if (record.device_names && record.device_names->device == names.device) names = *record.device_names;
  record.device_names = names;
  // Starting from the held mode keeps its orientation; only the copies are replaced, and a count
  // below 1 becomes 1.
  PrintDeviceMode mode = record.device_mode.value_or(PrintDeviceMode{});
  mode.copies = copies > 0 ? copies : 1;
  record.device_mode = mode;
}

std::vector<PrintPageRange> chosen_pages() {
  std::vector<PrintPageRange> pages;
  const std::string answer = platform::os::setting("PRINT_PAGES_ANSWER").value_or("");
  size_t start = 0;
  while (start < answer.size()) {
    size_t end = answer.find(',', start);
    if (end == std::string::npos) end = answer.size();
    unsigned from = 0, to = 0;
    char extra = 0;
    const std::string range = answer.substr(start, end - start);
    // The %c catches trailing text: "2-3" converts two values and is taken, "2-3x" converts three
    // and is dropped. "0-4" and "5-2" fail the bounds.
    if (std::sscanf(range.c_str(), "%u-%u%c", &from, &to, &extra) == 2 && from >= 1 && from <= to)
      pages.push_back({from, to});
    start = end + 1;
  }
  return pages;
}

bool on_screen(ScreenPresenter& presenter, PrintDialogRecord& record) {
  bool setup = (record.flags & kPrintSetupOnly) != 0;
  ScreenPrinterRequest request{setup ? "Print Setup" : "Print",
                               record.device_names ? record.device_names->device : "", !setup,
                               record.copies > 0 ? record.copies : 1};
  std::optional<ScreenPrinterAnswer> chosen = presenter.printer_dialog(request);
  if (!chosen) return false;
  record.copies = chosen->copies;
  // Ranges and an Apply left from an earlier call must not carry over into this answer.
  record.pages.clear();
  record.applied = false;
  take_choice(record, {chosen->device, chosen->driver, chosen->port}, chosen->copies);
  return true;
}

}  // namespace

bool print_dialog(PrintDialogRecord& record) {
  record_shown(record);
  if (ScreenPresenter* presenter = presenter_for_unanswered("PRINTER_ANSWER")) return on_screen(*presenter, record);
  std::optional<std::string> answer = platform::os::setting("PRINTER_ANSWER");
  const std::string device = answer && !answer->empty() ? *answer : record.unanswered_choice;
  if (device.empty() || device == "CANCEL") return false;
  take_choice(record, {device, "", ""}, record.copies);
  record.pages = chosen_pages();
  record.applied = platform::os::setting("PRINT_BUTTON_ANSWER").value_or("") == "APPLY";
  return true;
}

}  // namespace platform::ui
