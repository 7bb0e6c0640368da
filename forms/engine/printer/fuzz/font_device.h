// The device of the font and character fuzz targets: a plain session's
// tables and a Windows printer device whose draw context is a 600 dpi
// printer page with one raster device font, in twips.
#pragma once

#include <cstdint>

#include "forms/engine/printer/printer_fonts.h"
#include "forms/platform/api_members.h"
#include "forms/platform/printplatform.h"
#include "platform/gdi/device_context.h"

namespace fuzz_device {

struct FontDevice {
  FontDevice() {
    uint32_t error = 0;
    module = ExZqModOpen(&error);
    prinf.x_resolution = prinf.y_resolution = 600;
    ditbl.prinf = &prinf;
    ditbl.module = module;
    dev.module = module;
    dev.session = &session;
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
    dc = platform::gdi::DeviceContext::create_printer(page);
    uint32_t ignored = 0;
    ExApi_SetMapMode(dc, 6, &ignored);
    dev.draw_dc = dev.printer_dc = dc;
  }
  ExZqTbl* module = nullptr;
  formengine::Prinf prinf{};
  formengine::Ditbl ditbl{};
  formengine::Zelct session{};
  formengine::WinDevtbl dev{};
  formengine::FontTable fonts{};
  char ank[512]{}, kanji[512]{}, first[34]{}, missing[34]{};
  platform::gdi::DeviceContext* dc = nullptr;
};

}  // namespace fuzz_device
