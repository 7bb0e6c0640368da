#include "platform/ui/common_dialogs/print_dialog.h"

#include <cstdio>

#include "platform/os/settings/settings.h"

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

}  // namespace

bool print_dialog(PrintDialogRecord& record) {
  record_shown(record);
  std::optional<std::string> answer = platform::os::setting("PRINTER_ANSWER");
  if (!answer || answer->empty() || *answer == "CANCEL") return false;
  PrintDeviceNames names;
  names.device = *answer;
  if (record.device_names && record.device_names->device == names.device) names = *record.device_names;
  record.device_names = names;
  PrintDeviceMode mode = record.device_mode.value_or(PrintDeviceMode{});
  mode.copies = record.copies > 0 ? record.copies : 1;
  record.device_mode = mode;
  return true;
}

}  // namespace platform::ui
