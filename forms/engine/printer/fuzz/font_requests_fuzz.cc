// Font requests from the input on a 600 dpi printer page: sizes, angles,
// magnification, flags and 33-byte face names with or without their
// terminator, selected twice (the second time finds the font made).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "forms/engine/printer/printer_fonts.h"
#include "forms/platform/api_members.h"
#include "forms/platform/printplatform.h"
#include "platform/gdi/device_context.h"

namespace {

struct Device {
  Device() {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Device device;
  FontRequest request{};
  constexpr size_t kFields = 14;
  if (size < kFields) return 0;
  std::memcpy(&request.size, data, 2);
  std::memcpy(&request.angle, data + 2, 2);
  request.magnify = data[4];
  request.style = data[5];
  request.size_flags = data[6];
  request.mag_x = data[7];
  request.mag_y = data[8];
  request.vertical = data[9];
  request.pitch_flags = data[10];
  request.face_kind = data[11];
  request.check_face = data[12];
  request.char_kind = data[13];
  const size_t face = size - kFields < sizeof request.face ? size - kFields : sizeof request.face;
  std::memcpy(request.face, data + kFields, face);  // no terminator when all 33 are given
  device.dev.rotation = data[0] & 3;
  device.dev.scale_x = device.dev.scale_y = data[1] & 0x80 ? data[1] & 0x7F : 0;
  device.ditbl.printer.cell_height = data[3] & 1;
  device.ditbl.printer.draw_mode = data[3] >> 1 & 3;
  for (int round = 0; round < 2; ++round) zqfcm310_slfnt(&device.ditbl, &device.dev, request.face, &request);
  return 0;
}
