// The device of the font and character fuzz targets: a plain session's
// tables and a Windows printer device whose draw context is a 600 dpi
// printer page with one raster device font, in twips.
#pragma once

#include <cstdint>

#include "forms/engine/printer/fuzz/session_device.h"
#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/platform/api_members.h"

namespace fuzz_device {

struct FontDevice : SessionDevice {
  FontDevice() {
    dev.fonttbl = &fonts;
    dev.ank_face = ank;
    dev.kanji_face = kanji;
    dev.first_face = first;
    dev.missing_face = missing;
    platform::gdi::PrinterPage page;
    page.sheet_width = page.printable_width = 4960;
    page.sheet_height = page.printable_height = 7016;
    page.dpi_x = page.dpi_y = 600;
    page.device_fonts = {{"PrnMincho", {50, 100}}};
    draw_on(platform::gdi::DeviceContext::create_printer(page));
    uint32_t ignored = 0;
    ExApi_SetMapMode(dc, 6, &ignored);
  }
  formengine::FontTable fonts{};
  char ank[512]{}, kanji[512]{}, first[34]{}, missing[34]{};
};

}  // namespace fuzz_device
