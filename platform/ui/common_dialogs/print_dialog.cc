#include "platform/ui/common_dialogs/print_dialog.h"

#include <cstdio>

#include "platform/os/settings/settings.h"
#include "platform/ui/screen/screen_presenter.h"

namespace platform::ui {
namespace {

void record_shown(const PrintDialogRecord& record) {
  std::optional<std::string> file = platform::os::setting("DIALOG_FILE");
  if (!file || file->empty()) return;
  if (std::FILE* out = std::fopen(file->c_str(), "a")) {
    std::fprintf(out, "print|%s|%s|%d\n", (record.flags & kPrintSetupOnly) ? "setup" : "print",
                 record.device_names ? record.device_names->device.c_str() : "", record.copies);
    std::fclose(out);
  }
}

// The record after OK: the chosen printer (its names kept when it is the
// one the record held) and the copies.
void take_choice(PrintDialogRecord& record, PrintDeviceNames names, int32_t copies) {
  if (record.device_names && record.device_names->device == names.device) names = *record.device_names;
  record.device_names = names;
  PrintDeviceMode mode = record.device_mode.value_or(PrintDeviceMode{});
  mode.copies = copies > 0 ? copies : 1;
  record.device_mode = mode;
}

bool on_screen(ScreenPresenter& presenter, PrintDialogRecord& record) {
  bool setup = (record.flags & kPrintSetupOnly) != 0;
  ScreenPrinterRequest request{setup ? "Print Setup" : "Print",
                               record.device_names ? record.device_names->device : "", !setup,
                               record.copies > 0 ? record.copies : 1};
  std::optional<ScreenPrinterAnswer> chosen = presenter.printer_dialog(request);
  if (!chosen) return false;
  record.copies = chosen->copies;
  take_choice(record, {chosen->device, chosen->driver, chosen->port}, chosen->copies);
  return true;
}

}  // namespace

bool print_dialog(PrintDialogRecord& record) {
  record_shown(record);
  if (ScreenPresenter* presenter = presenter_for_unanswered("PRINTER_ANSWER")) return on_screen(*presenter, record);
  std::optional<std::string> answer = platform::os::setting("PRINTER_ANSWER");
  if (!answer || answer->empty() || *answer == "CANCEL") return false;
  take_choice(record, {*answer, "", ""}, record.copies);
  return true;
}

}  // namespace platform::ui
