// The Windows printer device's entries for the device dispatch.
#include <cstring>
#include <string_view>

#include "forms/engine/printer/barcode_device.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/printer_calls.h"
#include "forms/engine/printer/printer_device.h"
#include "forms/engine/printer/ruled_lines.h"

namespace formengine {
namespace {

// A ruled line or box command of the stream, copied whole before it is
// drawn; a short command draws nothing.
int32_t figure(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, bool box, const DeviceArgs& args) {
  if (dev == nullptr || args.data == nullptr) return 0;
  if (box) {
    BoxItem item;
    if (args.length < sizeof item) return 0;
    std::memcpy(&item, args.data, sizeof item);
    return zqfvd022_box(ctx, ditbl, dev, &item);
  }
  LineItem item;
  if (args.length < sizeof item) return 0;
  std::memcpy(&item, args.data, sizeof item);
  return zqfvd021_ksn(ctx, ditbl, dev, &item);
}

class PrinterFamily : public DeviceFamily {
 public:
  int32_t run(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const char* routine, const DeviceArgs& args) override {
    const std::string_view name(routine);
    auto* dev = static_cast<WinDevtbl*>(work);
    if (name == "zqfop_open") {
      WinDevtbl* opened = zqfop_open(ctx, ditbl);
      if (args.opened != nullptr) *args.opened = opened;
      return opened != nullptr ? 0 : -1;
    }
    if (name == "zqfcl_wincls") return zqfcl_wincls(ctx, ditbl, dev);
    if (name == "zqfwr_pgctl") return dev != nullptr ? zqfwr031_pgctl(ctx, ditbl, dev) : 0;
    if (name == "zqfwr_pgset") return dev != nullptr ? zqfwr032_pgset(ctx, ditbl, dev) : 0;
    if (name == "zqfwr_cr") return zqfwr_cr(ctx, ditbl, dev);
    if (name == "zqfwr_hpa") return zqfwr_hpa(ctx, ditbl, dev, args.value);
    if (name == "zqfwr_vck" || name == "zqfwr_box") return figure(ctx, ditbl, dev, name == "zqfwr_box", args);
    if (name == "zqfwr049_wrbcd") return dev != nullptr ? zqfwr049_wrbcd(ctx, ditbl, dev, args.data, args.length) : 0;
    if (name == "zqfwr_rbcd") return dev != nullptr ? zqfwr030_wrrbc(ctx, ditbl, dev, args.data, args.length) : 0;
    if (name == "zqfwr_prtflush" || name == "zqfop_OpenInit") return 0;
    if (name == "zqfwr_getpapersize") {
      auto* query = static_cast<PaperSizeQuery*>(args.out);
      if (query == nullptr || dev == nullptr) return 0;
      return zqfwr_getpapersize(dev, query->name, &query->width, &query->height);
    }
    return quiet_family().run(ctx, ditbl, work, routine, args);
  }
};

}  // namespace

DeviceFamily& printer_family() {
  static PrinterFamily family;
  return family;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_cr(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (zqfwr_PageCheck(ditbl, dev) != 0) {
    set_error(ctx, result_code("92", 0x12B2), "zqfwr022_cr");
    device_trace(ctx, "zqfwr022_cr", "zqfwr_PageCheck", __LINE__);
    return -1;
  }
  dev->current_x = dev->origin_x;
  return 0;
}

extern "C" int32_t zqfwr_hpa(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, int32_t n) {
  if (zqfwr_PageCheck(ditbl, dev) != 0) {
    set_error(ctx, result_code("92", 0x12B3), "zqfwr023_hpa");
    device_trace(ctx, "zqfwr023_hpa", "zqfwr_PageCheck", __LINE__);
    return -1;
  }
  dev->current_x = dev->origin_x + n;
  return 0;
}

// The size of a paper by its name, in 1/7200 inch: non-zero with the size
// when the driver lists the paper, else its number (0: unknown name) with
// the outputs untouched.
extern "C" int32_t zqfwr_getpapersize(WinDevtbl* dev, const char* name, int32_t* width, int32_t* height) {
  const uint16_t number = paper_number(dev->caps, name, 0);
  if (number == 0) return 0;
  for (uint16_t i = 0; i < dev->caps.paper_code_count; ++i) {
    if (dev->caps.paper_codes[i] != number) continue;
    *width = from_tenth_mm(dev->caps.paper_sizes[i][0]);
    *height = from_tenth_mm(dev->caps.paper_sizes[i][1]);
    return 1;
  }
  return number;
}
