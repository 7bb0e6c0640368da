// The restart of a GDI print file's document after a form set-up: the page
// and the document in progress end (the job goes to the printer), the page
// model is put at the top of a new page, a new device context is made with
// the edited settings and a new document starts; a record naming an overlay
// starts the new document's first page and prints the overlay.
//
// A failure once the old document has ended leaves the file without a device
// context: the context is deleted and never touched again, and every later
// WRITE and the CLOSE report the failure kept in `restart_error`.

#include <cstring>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/os/errors/system_error.h"
#include "platform/print/printers.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/gdi/form_setup/form_setup.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/write/gdi_write.h"
#include "print/files/gdi/printer_setup/paper_codes.h"

namespace printfiles {
namespace {

constexpr size_t kProgramNameLimit = 119;
constexpr uint32_t kErrorInvalidParameter = 87;

// Lines per inch of line j of an FCB table; lines beyond its count take the
// last line's, and a spacing of 0 counts as 6.
uint32_t spacing(const uint8_t* lpi, uint32_t j) {
  uint32_t n = lpi[0];
  if (n == 0) return 6;
  uint32_t value = lpi[j < 1 ? 1 : j > n ? n : j];
  return value != 0 ? value : 6;
}

// Where the new page's first line lies.
void place_new_page(GdiFileState* s) {
  s->line = 1;
  s->x = s->origin_x;
  s->y = s->origin_y;
  if (fcb_lines(s) && (s->write_flags & WRITE_ORIGIN_AT_CORNER)) {
    s->x -= s->physical_offset_x;
    s->y -= s->physical_offset_y;
  }
  if (binding_shift_applies(s)) {
    s->x -= s->binding_shift_x;
    s->y -= s->binding_shift_y;
  }
}

// FCB lines: the line of channel 1 and its y, which the next BEFORE
// ADVANCING write takes while the page is fresh.
void place_channel1(GdiFileState* s) {
  bool loaded = (s->write_flags & WRITE_FCB_LOADED) != 0;
  const uint8_t* lpi = loaded ? s->lpi_in_use : s->builtin_lpi;
  const uint8_t* channels = loaded ? s->channel_in_use : s->builtin_channels;
  uint32_t n = channels[0];
  uint32_t k = n + 1;
  for (uint32_t j = 1; j <= n; ++j) {
    if (channels[j] == 1) {
      k = j;
      break;
    }
  }
  if (n == 0) k = 1;
  GdiPageState* page = s->page_state;
  page->saved_channel1_line = static_cast<int32_t>(k);
  bool top = text_top_aligned(s);
  int64_t lines = top ? k - 1 : k;
  int64_t a = top ? 0 : 1;
  int64_t dpi = s->dpi_y;
  bool eight = (s->write_flags & WRITE_EIGHT_LPI) != 0;
  bool uniform = true;
  for (uint32_t j = 2; j <= k; ++j) uniform &= spacing(lpi, j) == spacing(lpi, 1);
  int64_t y = 0;
  if (uniform) {
    int64_t u = eight ? lines * 7200 / 8 : lines * 7200 / spacing(lpi, 1);
    y = u * dpi / 7200 - a;
  } else {
    for (int64_t j = 1; j <= lines; ++j) {
      y += (eight ? dpi * 900 / 7200 : static_cast<int64_t>(7200 / spacing(lpi, static_cast<uint32_t>(j))) * dpi / 7200) - a;
    }
  }
  if (s->write_flags & WRITE_ORIGIN_AT_CORNER) y += s->origin_y - s->physical_offset_y;
  if (binding_shift_applies(s)) y -= s->binding_shift_y;
  page->saved_channel1_y = static_cast<int32_t>(y);
}

// The old document ends and its device context goes; a new one is made
// with the edited settings and starts its document. 0 or 99.
int32_t replace_device(GdiFileState* s, std::string_view name) {
  if (s->face_flags2 & FACE2_DOCUMENT_STARTED) {
    if (int32_t code = end_print_document(s); code != 0) return code;
  }
  platform::gdi::DeviceContext::destroy(s->printer_dc);
  s->printer_dc = nullptr;
  if (int32_t code = merge_printer_settings(s); code != 0) return code;
  s->printer_dc = create_printer_dc(*s->devmode_work, *static_cast<platform::print::Printer*>(s->printer_handle));
  if (s->printer_dc == nullptr) {
    platform::os::set_last_error(kErrorInvalidParameter);
    return kPrintSystemFailure;
  }
  apply_text_settings(s);
  s->dpi_y = s->printer_dc->device_cap(platform::gdi::DeviceCap::kPixelsPerInchY);
  s->dpi_x = s->printer_dc->device_cap(platform::gdi::DeviceCap::kPixelsPerInchX);
  s->physical_offset_x = s->printer_dc->device_cap(platform::gdi::DeviceCap::kPhysicalOffsetX);
  s->physical_offset_y = s->printer_dc->device_cap(platform::gdi::DeviceCap::kPhysicalOffsetY);
  std::string own_name = name.empty() ? document_name(s, kProgramNameLimit) : std::string(name);
  return start_document(s, own_name);
}

}  // namespace

int32_t restart_print_document(PROGRAM_CONTROL_AREA* area, GdiFileState* s, std::string_view record,
                               char (&overlay_name)[4], std::string_view name) {
  GdiPageState* page = s->page_state;
  bool print_monitor = (page->settings & PAGE_PRINT_MONITOR) != 0;
  if (print_monitor) {
    if (int32_t code = apply_overlay_library(area, record, s, s->devmode_saved); code != 0) return code;
  }
  if (s->page_flags & PAGE_FLAG_STARTED) {
    // The page ends whatever its end answers: the document ends next.
    s->printer_dc->end_page_status();
    s->page_flags &= static_cast<uint8_t>(~PAGE_FLAG_STARTED);
  }
  page->pages_started = 0;
  apply_text_settings(s);
  place_new_page(s);
  page->settings |= PAGE_FRESH;
  if (fcb_lines(s)) place_channel1(s);
  if (int32_t code = replace_device(s, name); code != 0) {
    s->restart_error = platform::os::last_error();
    if (s->printer_dc != nullptr) platform::gdi::DeviceContext::destroy(s->printer_dc);
    s->printer_dc = nullptr;
    return code;
  }
  if (std::string_view(overlay_name, 4) != "    ") {
    if (int32_t code = start_print_page(s); code != 0) return code;
    if (int32_t code = send_owed_overlay_commands(s); code != 0) return code;
  } else {
    // Without an overlay the new document draws text only.
    s->printer_dc->use_text_writer();
  }
  int32_t result = 0;
  if (!print_monitor) result = print_page_overlay(area, s, overlay_name, 8);
  std::memcpy(s->overlay_in_force, overlay_name, 4);
  return result;
}

}  // namespace printfiles
