/*
 * Keeps one print-dialog record and turns the printer chosen in it into a device context. The
 * record is reset once by init_print_dialog_record, before either dialog runs; both dialogs then
 * work on the same object, which carries the choice from one to the other. Page measures come from
 * the print system's defaults for the named printer, and the dialog's mode supplies the
 * orientation.
 */
#include "files/tools/window/program/print_setup.h"

#include <cstdint>

#include "platform/print/printers.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

ui::PrintDialogRecord& record() {
  static ui::PrintDialogRecord shared;
  return shared;
}

// Hundredths of a millimetre to device pixels.
int32_t pixels(int32_t hundredths_mm, int32_t dpi) {
  // Multiplied in 64 bits before dividing, and the fraction is dropped: 21000 (210 mm) at 600 dpi
  // is 12600000 / 2540 = 4960 pixels.
  return static_cast<int32_t>(static_cast<int64_t>(hundredths_mm) * dpi / 2540);
}

}  // namespace

void init_print_dialog_record(ui::WindowHandle owner) {
  record() = ui::PrintDialogRecord{};
  record().owner = owner;
  record().flags = ui::kPrintReturnDeviceContext | ui::kPrintNoPageNumbers | ui::kPrintNoSelection;
  record().copies = 1;
}

ui::PrintDialogRecord& print_dialog_record() { return record(); }

bool run_printer_setup() {
  ui::PrintDialogRecord& shared = record();
  uint32_t flags = shared.flags;
  // Set for this call only. The saved flags go back whether or not a printer was chosen, or the
  // next print would run with the set-up flag still on.
  shared.flags |= ui::kPrintSetupOnly;
  bool chosen = ui::print_dialog(shared);
  shared.flags = flags;
  return chosen;
}

platform::gdi::DeviceContext* printer_device_context(const ui::PrintDeviceNames& names,
                                                     const ui::PrintDeviceMode& mode) {
  std::optional<platform::print::Printer> printer = platform::print::printer_named(names.device);
  if (!printer) return nullptr;
  platform::print::PageDefaults defaults;
  if (platform::print::read_page_defaults(*printer, defaults) != 0) return nullptr;
  bool landscape = mode.orientation == 2;
  int32_t width = landscape ? defaults.length : defaults.width;
  int32_t length = landscape ? defaults.width : defaults.length;
  platform::gdi::PrinterPage page;
  page.dpi_x = defaults.dpi_x;
  page.dpi_y = defaults.dpi_y;
  page.sheet_width = pixels(width, defaults.dpi_x);
  page.sheet_height = pixels(length, defaults.dpi_y);
  // The margins turn with the sheet: in landscape the top margin becomes the left offset and the
  // left margin the top one, while bottom comes off the width and right off the height.
  page.offset_x = pixels(landscape ? defaults.top : defaults.left, defaults.dpi_x);
  page.offset_y = pixels(landscape ? defaults.left : defaults.top, defaults.dpi_y);
  page.printable_width = page.sheet_width - page.offset_x - pixels(landscape ? defaults.bottom : defaults.right, defaults.dpi_x);
  page.printable_height =
      page.sheet_height - page.offset_y - pixels(landscape ? defaults.right : defaults.bottom, defaults.dpi_y);
  for (const auto& font : printer->raster_fonts) page.device_fonts.push_back({font.face, font.heights});
  return platform::gdi::DeviceContext::create_printer(page);
}

platform::gdi::DeviceContext* run_print_dialog(bool* cancelled) {
  ui::PrintDialogRecord& shared = record();
  bool chosen = ui::print_dialog(shared);
  if (cancelled != nullptr) *cancelled = !chosen;
  if (!chosen || !shared.device_names) return nullptr;
  return printer_device_context(*shared.device_names, shared.device_mode.value_or(ui::PrintDeviceMode{}));
}

}  // namespace filetoolwin
