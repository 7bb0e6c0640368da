// The open and close of a stream device and its device work area.
#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/streams/lw_draw.h"
#include "forms/engine/streams/stream_device.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {
namespace {

// The size of five of the work parts that zqstm_devalloc requests, one byte short of 64 KB.
constexpr uint32_t kBuffer = 65535;

// The environment is tested before the file, so when both names are empty only STREAMENV is
// reported.
bool names_given(ZqErrCtx* ctx, const Ditbl* ditbl) {
  if (ditbl->stream.env[0] == '\0') {
    stream_failure(ctx, result_code("10", 0x3E10), __FILE__, __LINE__, "zqstmopn", "STREAMENV");
    return false;
  }
  if (ditbl->stream.file[0] == '\0') {
    stream_failure(ctx, result_code("10", 0x3E11), __FILE__, __LINE__, "zqstmopn", "STREAMFILE");
    return false;
  }
  return true;
}

}  // namespace

// One request covers the Devtbl and its work parts, so a single handle stands for all of them. The
// handle is kept in the Devtbl itself, which lets zqstm_devfree release everything from the device
// pointer alone. On null the failure is already reported in ctx.
Devtbl* zqstm_devalloc(ZqErrCtx* ctx, Ditbl* ditbl) {
  Devtbl* device = nullptr;
  void* parts[16] = {};
  printplatform::ZqSpgetList list[] = {
      {&device, sizeof(Devtbl)}, {&parts[0], 64},  {&parts[1], kBuffer}, {&parts[2], 512}, {&parts[3], 512},
      {&parts[4], 64},           {&parts[5], 64},  {&parts[6], 968},     {&parts[7], 128}, {&parts[8], kBuffer},
      {&parts[9], kBuffer},      {&parts[10], kBuffer}, {&parts[11], 64}, {&parts[12], 36}, {&parts[13], kBuffer},
      {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    stream_failure(ctx, result_code("21", 0x0210), __FILE__, __LINE__, "zqstmopn", "ExZqMemSpget", error);
    return nullptr;
  }
  // Only the Devtbl is cleared, and this has to come before the assignments below, because it
  // would wipe them, the handle among them.
  std::memset(device, 0, sizeof *device);
  std::memcpy(device->eye_catcher, kDevtblEyeCatcher, sizeof kDevtblEyeCatcher);
  // The lengths count the closing zero: six letters and a zero make 7 here, seven letters and a
  // zero make 8 for FONTTBL.
  std::memcpy(parts[0], "OVLCTL", 7);
  std::memcpy(parts[5], "FONTTBL", 8);
  device->allocation = handle;
  device->session = ditbl->session;
  device->module = ditbl->module;
  return device;
}

// The device work area with its media block (image items are fetched
// into it), its library bound and the library's capabilities merged.
Devtbl* zqstm_spget(ZqErrCtx* ctx, Ditbl* ditbl) {
  Devtbl* device = zqstm_devalloc(ctx, ditbl);
  if (device == nullptr) return nullptr;
  // Each failure undoes just what has succeeded so far: here only the storage, after zqlwk_loadlib
  // also the media block, which has to be ended while the Devtbl still exists.
  if (zqlwk_vdstr(ctx, ditbl, device) != 0) {
    zqstm_devfree(device);
    return nullptr;
  }
  if (zqlwk_loadlib(ctx, ditbl, device) != 0) {
    zqlwk_vdend(ctx, ditbl, device);
    zqstm_devfree(device);
    return nullptr;
  }
  zqlwk_inquire(ditbl, device);
  return device;
}

// Null is accepted. The handle is read out of the block that it releases, so the device and its
// parts are invalid after the call.
void zqstm_devfree(Devtbl* device) {
  if (device == nullptr) return;
  ExZqMemSpdel(device->allocation);
}

Devtbl* zqlwk_open(ZqErrCtx* ctx, Ditbl* ditbl) {
  Devtbl* device = zqstm_spget(ctx, ditbl);
  if (device == nullptr) return nullptr;
  if (zqlwk_start(ctx, ditbl, device) != 0) {
    zqlwk_vdend(ctx, ditbl, device);
    zqstm_devfree(device);
    return nullptr;
  }
  return device;
}

}  // namespace formengine

using namespace formengine;

extern "C" Devtbl* zqfop_stmopn(ZqErrCtx* ctx, Ditbl* ditbl) {
  const bool log_folder = ZqLogEnt_GetLogDir(ctx) != nullptr;
  if (ditbl->device.device_class == 1 && ditbl->prinf->stream_output.imd_opened == 0) {
    stream_failure(ctx, result_code("10", 0x0D10), __FILE__, __LINE__, "zqstmopn", "zqfop_stmopn");
    return nullptr;
  }
  Devtbl* device = nullptr;
  switch (ditbl->prinf->device_type) {
    case kTypeLw:
      device = zqlwk_open(ctx, ditbl);
      break;
    case kTypePdf: {
      if (!names_given(ctx, ditbl)) return nullptr;
      PdfDevtbl* pdf = zqpdf_open(ctx, ditbl);
      // The test comes first because the address of a member may not be formed from a null block.
      device = pdf != nullptr ? &pdf->stream : nullptr;
      break;
    }
    case kTypeXlsx: {
      if (!names_given(ctx, ditbl)) return nullptr;
      XlsxDevtbl* xlsx = zqxlsx_open(ctx, ditbl);
      device = xlsx != nullptr ? &xlsx->stream : nullptr;
      break;
    }
    case kTypeSia:
      if (ditbl->stream.file[0] == '\0') {
        stream_failure(ctx, result_code("18", 0x3D10), __FILE__, __LINE__, "zqsiaopn", "zqsia_open");
        return nullptr;
      }
      // No SIA printer library exists on any edition.
      stream_failure(ctx, result_code("99", 0x0D10), __FILE__, __LINE__, "zqsiadll", "ExZqModLoad");
      // The break leaves the device null, so the caller sees a failed open, but unlike a return it
      // still passes the trace step below.
      break;
    default:
      stream_failure(ctx, result_code("10", 0x3D10), __FILE__, __LINE__, "zqstmopn", "zqfop_stmopn",
                     ditbl->prinf->device_type);
      return nullptr;
  }
  // An LW, PDF or XLSX open that returned null also gets here, so its environment file is traced
  // too.
  if (log_folder && ditbl->stream.env[0] != '\0') ZqLogTrc_DownloadFile(ctx, kResourceStreamPrinter, ditbl->stream.env);
  return device;
}

extern "C" int32_t zqfcl_stmcls(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device) {
  switch (ditbl->prinf->device_type) {
    case kTypeLw: {
      // The result of the session end is held while the clean-up runs whatever it was. The media
      // block and the library binding are reached through the device, so its storage goes last.
      const int32_t result = zqlwk_end(ctx, ditbl, device);
      zqlwk_vdend(ctx, ditbl, device);
      zqlwk_unbind(device);
      zqstm_devfree(device);
      return result;
    }
    case kTypePdf:
    case kTypeXlsx:
      // The PDF and XLSX devices' close releases their whole block.
      return device_family(ditbl).run(ctx, ditbl, device, DeviceRoutine::zqstm_close, {});
    default:
      stream_failure(ctx, result_code("40", 0x3D20), __FILE__, __LINE__, "zqstmcls", "zqfcl_stmcls",
                     ditbl->prinf->device_type);
      return -1;
  }
}
