// Printer commands of the overlay plug-in on their way to the printer: the
// pass-through escape of the printer context, which keeps them beside the
// job's document, and the plug-in's closing commands, owed at a document
// restart and sent at CLOSE.
#include <cerrno>
#include <cstring>

#include "forms/overlay/loader/backdroploader.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/print/print_job.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/gdi/write/gdi_write.h"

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

namespace {

// The plug-in's closing commands (the overlay end, then the clear), each
// sent from area 1: 0, or 99 for the first one the printer refused. An
// empty answer, or -8 of a plug-in lacking the entry, sends nothing.
int32_t send_closing_commands(GdiFileState* state) {
  auto* handle = static_cast<OverlayPluginHandle*>(state->overlay_plugin);
  if (handle == nullptr || state->plugin_letter == 'G' || state->printer_command_table == nullptr) return 0;
  uint8_t* area1 = first_area(state);
  auto send = [&](uint32_t answer) -> int32_t {
    auto length = static_cast<int16_t>(answer);
    if (length <= 0) return 0;
    uint16_t word = static_cast<uint16_t>(length);
    std::memcpy(area1, &word, 2);
    return send_first_area(state);
  };
  if (state->plugin_letter != 'L') {
    handle->overlayNumber = 1;
    if (int32_t code = send(foprintovcm0(area1 + 2, handle)); code != 0) return code;
  }
  handle->overlayNumber = 1;
  handle->dc = state->printer_dc;
  return send(foprintovcl(area1 + 2, handle));
}

}  // namespace

// What the printer answers at CLOSE does not matter any more.
void end_overlay_output(GdiFileState* state) { (void)send_closing_commands(state); }

int32_t send_owed_overlay_commands(GdiFileState* state) {
  if (!(state->page_flags & PAGE_FLAG_OVERLAY_PRINTED)) return 0;
  int32_t code = send_closing_commands(state);
  state->page_flags &= static_cast<uint8_t>(~PAGE_FLAG_OVERLAY_PRINTED);
  return code;
}

}  // namespace printfiles
