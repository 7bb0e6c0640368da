// Printer commands of the overlay plug-in on their way to the printer: the
// pass-through escape of the printer context, which keeps them beside the
// job's document, and the plug-in's closing commands at CLOSE.
#include <cerrno>
#include <cstring>

#include "forms/overlay/loader/backdroploader.h"
#include "platform/os/system_error.h"
#include "platform/os/windows_error.h"
#include "platform/print/print_job.h"
#include "print/files/gdi/form_overlay.h"
#include "print/files/gdi/gdi_write.h"

namespace printfiles {

uint8_t* first_area(const GdiFileState* state) {
  return static_cast<PrinterCommandTable*>(state->printer_command_table)->areas[0];
}

int32_t pass_through(GdiFileState* state, const uint8_t* block, uint32_t size) {
  auto* job = static_cast<platform::print::PrintJob*>(state->print_job);
  if (state->printer_dc == nullptr || job == nullptr) {
    platform::os::set_last_error(platform::os::kErrorInvalidHandle);
    return 0;
  }
  uint32_t page = static_cast<uint32_t>(state->page_state->pages_started);
  if (int error = job->pass_through(page, std::string_view(reinterpret_cast<const char*>(block), size)); error != 0) {
    platform::os::set_last_error(platform::os::windows_error_from_errno(error));
    return 0;
  }
  return static_cast<int32_t>(size);
}

int32_t send_first_area(GdiFileState* state) {
  uint8_t* area1 = first_area(state);
  uint16_t length = 0;
  std::memcpy(&length, area1, 2);
  if (length == 0) return 0;
  if (length > kWorkAreaSize) {
    platform::os::set_last_error(platform::os::kErrorInsufficientBuffer);
    return kPrintSystemFailure;
  }
  return pass_through(state, area1, uint32_t{length} + 2) > 0 ? 0 : kPrintSystemFailure;
}

void end_overlay_output(GdiFileState* state) {
  auto* handle = static_cast<OverlayPluginHandle*>(state->overlay_plugin);
  if (handle == nullptr || state->plugin_letter == 'G' || state->printer_command_table == nullptr) return;
  uint8_t* area1 = first_area(state);
  // One closing command into area 1 and out; a missing entry or an empty
  // answer sends nothing, and what the printer answers does not matter now.
  auto send = [&](uint32_t answer) {
    auto length = static_cast<int16_t>(answer);
    if (length <= 0) return;
    uint16_t word = static_cast<uint16_t>(length);
    std::memcpy(area1, &word, 2);
    (void)send_first_area(state);
  };
  if (state->plugin_letter != 'L') {
    handle->overlayNumber = 1;
    send(foprintovcm0(area1 + 2, handle));
  }
  handle->overlayNumber = 1;
  handle->dc = state->printer_dc;
  send(foprintovcl(area1 + 2, handle));
}

}  // namespace printfiles
