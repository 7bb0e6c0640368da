// The device choice at open (`zqfop_DevSelect`): a stream device when the
// printer information names a stream output, else the Windows printer of
// the family its model belongs to.
#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/engine/streams/stream_device.h"

namespace formengine {
namespace {

constexpr int32_t kSideByDevice = 768;

// SIDE D (768) leaves the sides to the device: the LW printer prints both
// sides, the PDF document one.
void settle_sides(PrintInfTbl* info, uint8_t stream_kind) {
  if (info->codes[printerinfo_index::kSide] != kSideByDevice) return;
  const char* side = stream_kind == kStreamLw ? "Y" : stream_kind == kStreamPdf ? "N" : nullptr;
  int32_t ignored = 0;
  if (side != nullptr) ZelpEnvWrite(info, "SIDE", side, nullptr, &ignored);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfop_DevSelect(ZqErrCtx* ctx, PrintInfTbl* info, Ditbl* ditbl) {
  // A STREAM value the table could not code (-1) is no stream the device
  // can make: it fails as an unknown stream kind does, rather than sending
  // the job to a printer.
  if (zqfop_chkstream(info) != 0 || info->codes[printerinfo_index::kStream] < 0) {
    if (zqfop_stmsel(info, ditbl) != 0) {
      set_error(ctx, result_code("9I", 0x3010), "zqfop_stmsel");
      return -2;
    }
    ditbl->device_kind = kDeviceStream;
    settle_sides(info, ditbl->stream_kind);
  } else {
    ditbl->stream_kind = 0;
    ditbl->prinf->device_type = kTypeWindowsPrinter;
    const int32_t kind = zqfop_SetPrinterKind(info, ditbl);
    if (kind < 0 || kind > 2) {
      set_error(ctx, result_code("C4", 0x3010), "zqfop_SetPrinterKind");
      return -1;
    }
    ditbl->device_kind = static_cast<uint8_t>(kDeviceWindowsPrinter + kind);
  }
  ditbl->device.output_mode = static_cast<uint16_t>(info->codes[printerinfo_index::kSide]);
  char id[sizeof ditbl->prinf->device_id + 1] = {};
  int32_t ignored = 0;
  ZelpEnvRead(info, "PRTDEV", id, nullptr, &ignored);
  std::memcpy(ditbl->prinf->device_id, id, sizeof ditbl->prinf->device_id);
  return 0;
}
