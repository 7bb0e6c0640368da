// Device control requests and the page set-up of the device work area.
#include <algorithm>
#include <cstring>
#include <utility>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr uint16_t kDefaultSteps[8] = {2, 6, 12, 4, 20, 4, 4, 4};

// An origin or binding of -1 counts as not set and becomes 0; other negative values pass through
// unchanged.
int32_t origin_of(int32_t value) { return value == -1 ? 0 : value; }

int32_t run_request(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceRoutine stream, DeviceRoutine printer) {
  return run_device(ctx, ditbl, work, stream_device(ditbl) ? stream : printer, {}, "zqfwr001_ioctl");
}

}  // namespace

// Runs at each page control request, before the overlay is chosen. It rebuilds the position and
// line unit every time, but the pitches, ratios and styles only under the condition tested below.
void Zqcdv_PageSetup(Ditbl* ditbl, DeviceWork* work) {
  DeviceState& device = ditbl->device;
  Prinf* prinf = ditbl->prinf;
  const uint8_t format = device.page.print_format;
  const bool swapped = format == 2 || format == 3;
  // The flag records that the two resolutions are already exchanged, so repeated pages do not swap
  // them back. With 600 by 300, the first page of format 2 makes it 300 by 600, a second leaves
  // it, and a page of format 1 restores 600 by 300.
  if (device.orientation_locked == 0 && swapped != (device.resolution_swapped != 0)) {
    std::swap(prinf->x_resolution, prinf->y_resolution);
    device.resolution_swapped = swapped ? 1 : 0;
  }
  // Later pages of other formats keep the text settings that stand in the work area. Format 3
  // starts from the defaults on each page, because the reduction further down may replace some of
  // them.
  if (device.newly_opened != 0 || format == 3) {
    work->full_ratio = work->half_ratio = 105;
    work->kanji_pitch = 1440;
    work->ank_pitch = 720;
    work->kanji_style = work->ank_style = 0;
    work->flag_byte = work->decoration = work->line_attribute = 0;
    std::memcpy(work->steps, kDefaultSteps, sizeof kDefaultSteps);
    device.newly_opened = 0;
  }
  work->line_unit = 1200;
  // The overlay output mode follows the overlay file's kind (its suffix)
  // once the session knows one; until then the mode stays as it is.
  if (device.page.overlay_suffix[0] != '\0')
    zqfwr_SetMediaMode(ditbl, device.page.overlay_suffix, ditbl->printer.overlay_commands);
  work->media_mode = device.overlay_mode;
  // Format 2 has its own origin pair and takes neither the physical offset nor the binding margin.
  const int pair = format == 2 ? 1 : 0;
  int32_t x = origin_of(device.origin[pair][0]);
  int32_t y = origin_of(device.origin[pair][1]);
  if (format != 2) {
    if ((prinf->output_flags & kOutputPhysicalOffset) != 0) {
      x -= device.physical_offset[0];
      y -= device.physical_offset[1];
    }
    // Added after the offset is taken off: an origin of 300, an offset of 120 and a binding of 200
    // give 380 on the bound axis.
    const int32_t binding = origin_of(device.binding[0]);
    (device.binding_side == 2 ? y : x) += binding;
  }
  if (format == 3 && (prinf->capabilities & kCapFullPitches) == 0) {
    work->kanji_pitch = 1164;
    work->ank_pitch = 582;
    work->full_ratio = work->half_ratio = 90;
    work->line_unit = 840;
  }
  work->origin_x = work->cur_x = x;
  work->origin_y = work->cur_y = y;
  std::memset(work->text_buffers, 0, sizeof work->text_buffers);
}

// Clears just these four overlay flags and empties the overlay block; the other flag bits stay.
void Zqcdv_OvlReset(Ditbl* ditbl, DeviceWork* work) {
  ditbl->device.overlay_flags &= ~(kOverlayLoad | kOverlayRelease | kOverlayUnchanged | kOverlayDeferred);
  work->overlay = OverlayBlock{};
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr001_ioctl(ZqErrCtx* ctx, Ditbl* ditbl, void* work, DeviceWork* area, int32_t request) {
  if (request < kRequestPageControl || request > kRequestPendingPrint) {
    set_error(ctx, result_code("09", 0x30B1), "zqfwr001_ioctl", static_cast<uint32_t>(request));
    ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqfwr001_ioctl", ctx, nullptr, 0);
    return -1;
  }
  DeviceState& device = ditbl->device;
  // In these two states the page and overlay state is still kept up to date, but requests end here
  // with 0 without reaching the device. The one exception is page control during a fit check on a
  // printer, whose routine runs and gives the result.
  if (device.page_suppressed != 0 || device.fit_check != 0) {
    if (request == kRequestPageControl) {
      Zqcdv_PageSetup(ditbl, area);
      if (Zqcdv_OvlSelect(ctx, ditbl, area) != 0) return -1;
      if (device.fit_check != 0 && !stream_device(ditbl)) return run_device(ctx, ditbl, work, DeviceRoutine::zqfwr_pgctl, {}, "zqfwr001_ioctl");
    } else if (request == kRequestPageSet) {
      Zqcdv_OvlReset(ditbl, area);
    }
    return 0;
  }
  switch (request) {
    case kRequestPageControl: {
      Zqcdv_PageSetup(ditbl, area);
      if (Zqcdv_OvlSelect(ctx, ditbl, area) != 0) return -1;
      const int32_t result = run_request(ctx, ditbl, work, DeviceRoutine::zqstm_pgctl, DeviceRoutine::zqfwr_pgctl);
      // A duplex change was this page's, whatever the device answered.
      device.page.duplex_change_pending = 0;
      // After a failure first_output keeps its value, so it is cleared only by a page control the
      // device accepted.
      if (result < 0) return result;
      device.first_output = 0;
      return result;
    }
    case kRequestPageSet: return run_request(ctx, ditbl, work, DeviceRoutine::zqstm_pgset, DeviceRoutine::zqfwr_pgset);
    case kRequestSheetInsert: return run_request(ctx, ditbl, work, DeviceRoutine::zqstm_csins, DeviceRoutine::zqfwr033_csins);
    case kRequestSheetEject: return run_request(ctx, ditbl, work, DeviceRoutine::zqstm_csejc, DeviceRoutine::zqfwr034_csejc);
    case kRequestPrint: return run_request(ctx, ditbl, work, DeviceRoutine::zqstm_print, DeviceRoutine::zqfwr035_print);
    // What remains in the checked range prints on stream devices and is a successful no-op on
    // printers.
    default: return stream_device(ditbl) ? run_device(ctx, ditbl, work, DeviceRoutine::zqstm_print, {}, "zqfwr001_ioctl") : 0;
  }
}

// Fixed media images: -1 on stream devices, 0 when the device does not ask
// for them, 1 while fewer than 32 are registered, else -1.
extern "C" int32_t Zqcdv_FixMediaCheck(Ditbl* ditbl) {
  if (stream_device(ditbl)) return -1;
  if ((ditbl->device.device_flags & kFixedMediaAsked) == 0) return 0;
  return ditbl->device.fixed_count < kFixedMediaLimit ? 1 : -1;
}

extern "C" int32_t Zqcdv_FixMediaAdd(ZqErrCtx* ctx, Ditbl* ditbl, void* work, const int32_t* area, const char* name) {
  DeviceState& device = ditbl->device;
  // Both failure exits come before the entry is written and counted, so a failed call leaves the
  // table as it was.
  if (device.fixed_count >= kFixedMediaLimit) return -1;
  // The device routine works on a copy, which keeps the caller's area unchanged.
  int32_t scaled[2] = {area[0], area[1]};
  DeviceArgs args;
  args.out = scaled;
  if (run_device(ctx, ditbl, work, DeviceRoutine::zqfmd_ScaleArea, args, nullptr) < 0) return -1;
  FixedMedia& entry = device.fixed[device.fixed_count];
  entry.values[0] = scaled[0];
  entry.values[1] = scaled[1];
  const size_t length = std::strlen(name);
  std::memset(entry.name, 0, sizeof entry.name);
  // The first four characters are dropped and the rest is cut to the field: "abcdefg" is stored as
  // "efg", and a name of four characters or fewer leaves the field all zero.
  if (length > 4) std::memcpy(entry.name, name + 4, std::min<size_t>(length - 4, sizeof entry.name));
  ++device.fixed_count;
  return 0;
}

// The printer's physical page offsets (device capabilities 112 and 113) in
// 1/7200 inch, kept for the page set-up; nothing for stream devices.
extern "C" void Zqcdv_GetPhysOffset(Ditbl* ditbl, void* dc, int32_t* x, int32_t* y) {
  if (stream_device(ditbl) || dc == nullptr) return;
  uint32_t error = 0;
  const int32_t dots_x = ExApi_GetDeviceCaps(dc, 112, &error);
  const int32_t dots_y = ExApi_GetDeviceCaps(dc, 113, &error);
  const Prinf* prinf = ditbl->prinf;
  // The product is formed in 64 bits so that it cannot overflow before the division; 100 dots at a
  // resolution of 600 give 1200. With a resolution of 0 the caller's value stays and is the one
  // stored below, so it must be set before the call.
  if (prinf->x_resolution != 0) *x = static_cast<int32_t>(int64_t{dots_x} * 7200 / prinf->x_resolution);
  if (prinf->y_resolution != 0) *y = static_cast<int32_t>(int64_t{dots_y} * 7200 / prinf->y_resolution);
  ditbl->device.physical_offset[0] = *x;
  ditbl->device.physical_offset[1] = *y;
}
