// The Windows printer device of the printer fuzz targets: a plain
// session's tables at 600 dpi joined to one device table, drawing on the
// device context it is given; `ImageDevice` draws on a square 600 dpi
// image.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"
#include "forms/platform/printplatform.h"
#include "platform/gdi/device_context.h"

namespace fuzz_device {

struct SessionDevice {
  SessionDevice() {
    uint32_t error = 0;
    module = ExZqModOpen(&error);
    prinf.x_resolution = prinf.y_resolution = 600;
    ditbl.prinf = &prinf;
    ditbl.module = module;
    dev.module = module;
    dev.session = &session;
  }
  void draw_on(platform::gdi::DeviceContext* context) {
    dc = context;
    dev.draw_dc = dev.printer_dc = context;
  }
  ExZqTbl* module = nullptr;
  formengine::Prinf prinf{};
  formengine::Ditbl ditbl{};
  formengine::Zelct session{};
  formengine::WinDevtbl dev{};
  platform::gdi::DeviceContext* dc = nullptr;
};

struct ImageDevice : SessionDevice {
  explicit ImageDevice(int32_t pixels) { draw_on(platform::gdi::DeviceContext::create_image(pixels, pixels, 600, 600)); }
};

}  // namespace fuzz_device
