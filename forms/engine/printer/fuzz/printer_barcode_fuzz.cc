// Bar code commands of any bytes through the printer device: the first
// byte chooses command 66 or 67 and some session settings, the next three
// the session's ratio and GS1-128 switch, the rest is the command (an item
// head and its data). Every command ends in 0 with nothing read past it,
// drawn by barsymbols and the postal bar code library or kept as an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/fuzz/session_device.h"
#include "forms/engine/result/error_context.h"

namespace {

struct Device : fuzz_device::ImageDevice {
  Device() : ImageDevice(512) {
    module->edition = 1;  // the installation's own barsymbols and postalbars
    session.work.fld_width = 14400;
    dev.current_x = dev.current_y = 600;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Device device;
  if (size < 4) return 0;
  formengine::BarDefaults& defaults = device.ditbl.printer.bars;
  defaults.postal_rotation = (data[0] >> 1) & 1;
  device.dev.bars.correction_allowed = (data[0] >> 2) & 1;
  defaults.correction_value = static_cast<int16_t>((data[0] >> 3) & 3);
  defaults.ratio[0] = data[1];
  defaults.ratio[1] = data[2];
  defaults.gs1_switch = data[3];
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  const uint8_t* command = data + 4;
  const auto length = static_cast<uint32_t>(size - 4);
  const int32_t result = (data[0] & 1) != 0
                             ? zqfwr049_wrbcd(&ctx, &device.ditbl, &device.dev, command, length)
                             : zqfwr030_wrrbc(&ctx, &device.ditbl, &device.dev, command, length);
  if (result != 0) std::abort();
  return 0;
}
