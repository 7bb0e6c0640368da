// The choice of the printer: the one the session chose, the one its
// printer information names, or the print system's default; and its
// level-2 information.
#include <cstring>
#include <string>

#include "forms/engine/log_entries/event_entry.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr char kDefaultPrinterWarning[] =
    "Tried to print with the default printer, because failed to open the specified printer. Please confirm the "
    "network environment.";

bool preview(const PrinterSettings& settings) { return settings.pre_mode == 1 || settings.pre_mode == 2; }

// Sets a selection failure only when no preview is asked for: with one the
// open goes on with the screen and reports nothing.
int32_t selection_failed(ZqErrCtx* ctx, const PrinterSettings& settings, int32_t kind, uint32_t fallback,
                         uint32_t value, const char* callee, int32_t line) {
  if (!preview(settings)) printer_failure(ctx, kind, fallback, value, "zqfop300_gtdev", callee, line);
  return -1;
}

bool named(const char* name) { return name != nullptr && *name != '\0'; }

bool open_named(Ditbl* ditbl, WinDevtbl* dev, const char* name) {
  if (std::strlen(name) >= kPrinterNameBuffer) return false;
  if (zqfpg395_OpenPrinter(ditbl, dev, name, &dev->printer, nullptr) < 0) return false;
  ExZqStrCopy(dev->printer_name, name);
  return true;
}

int32_t read_printer_info(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const PrinterSettings& settings = settings_of(ditbl);
  uint32_t error = 0;
  uint32_t needed = 0;
  prt_timed(ditbl, "GetPrinter", [&] { return ExApi_GetPrinter(dev->printer, 2, nullptr, 0, &needed, &error); });
  MemHandle handle = needed != 0 ? ExZqMemAlloc(needed, &error) : nullptr;
  auto* info = handle != nullptr ? static_cast<uint8_t*>(ExZqMemLock(handle, &error)) : nullptr;
  if (info == nullptr) {
    if (handle != nullptr) ExZqMemFree(handle);
    ExApi_ClosePrinter(dev->printer, &error);
    dev->printer = nullptr;
    if (needed == 0) return selection_failed(ctx, settings, kCallGetPrinter, result_code("10", 0x0212), error,
                                             "ExApi_GetPrinter", __LINE__);
    return selection_failed(ctx, settings, -1, result_code("21", 0x0212), error, "ExZqMemAlloc", __LINE__);
  }
  if (prt_timed(ditbl, "GetPrinter",
                [&] { return ExApi_GetPrinter(dev->printer, 2, info, needed, &needed, &error); }) == 0) {
    ExZqMemUnlock(handle);
    ExZqMemFree(handle);
    ExApi_ClosePrinter(dev->printer, &error);
    dev->printer = nullptr;
    return selection_failed(ctx, settings, kCallGetPrinter, result_code("10", 0x0212), error, "ExApi_GetPrinter",
                            __LINE__);
  }
  dev->info_handle = handle;
  dev->info = info;
  dev->info_size = needed;
  const auto* record = reinterpret_cast<const printplatform::PrinterInfo2*>(info);
  dev->driver_name = record->driver_name != nullptr ? record->driver_name : "";
  dev->port_name = record->port_name != nullptr ? record->port_name : "";
  return 0;
}

}  // namespace

void warn_default_printer(ZqErrCtx* ctx) {
  const ZqErrSlot primary = ctx->primary;
  const uint8_t event_class = ctx->event_class;
  const uint8_t reported = ctx->event_reported;
  std::string message(ctx->message, strnlen(ctx->message, kMessageBuffer));
  std::memset(&ctx->primary, 0, sizeof ctx->primary);
  ctx->primary.code = kSuccess;
  ExZqStrCopy(ctx->message, kDefaultPrinterWarning);
  ctx->event_class = 2;
  ZqLog_EventLogCtlDev(ctx);
  ctx->primary = primary;
  ctx->event_class = event_class;
  ctx->event_reported = reported;
  std::memcpy(ctx->message, message.c_str(), message.size() + 1);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfop300_gtdev(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  PrinterSettings& settings = settings_of(ditbl);
  bool opened = false;
  if (named(settings.chosen_printer)) {
    opened = open_named(ditbl, dev, settings.chosen_printer);
    if (opened) {
      if ((settings.dlg_mode & kDialogShow) == 0 && settings.printer_flag != 0) dev->not_default_printer = 1;
    } else {
      warn_default_printer(ctx);
      if (dev->ext_library != nullptr)
        device_trace(ctx, "zqfop300_gtdev", "ExtDEVMODE-PRTDRV Open Err", __LINE__);
      if (dev->exit_library != nullptr)
        device_trace(ctx, "zqfop300_gtdev", "ExitMod-PRTDRV Open Err", __LINE__);
      unload_extension_libraries(dev);
    }
  } else if (named(settings.info_printer)) {
    opened = open_named(ditbl, dev, settings.info_printer);
  }
  if (!opened) {
    if (settings.no_default_printer == 1)
      return selection_failed(ctx, settings, kCallOpenPrinter, result_code("C4", 0x0210), settings.prt_error,
                              "zqfpg395_OpenPrinter", __LINE__);
    uint32_t error = 0;
    if (ExZqPrtGetDefault(dev->printer_name, kPrinterNameBuffer, &error) == 0 || dev->printer_name[0] == '\0')
      return selection_failed(ctx, settings, kCallOpenPrinter, result_code("C4", 0x0210), error,
                              "ExZqPrtGetDefault", __LINE__);
    if (zqfpg395_OpenPrinter(ditbl, dev, dev->printer_name, &dev->printer, nullptr) < 0)
      return selection_failed(ctx, settings, -1, result_code("C4", 0x3211), settings.prt_error,
                              "zqfpg395_OpenPrinter", __LINE__);
  }
  return read_printer_info(ctx, ditbl, dev);
}

extern "C" int32_t zqfop_chkstream(const PrintInfTbl* info) {
  return info != nullptr && info->codes[printerinfo_index::kStream] > 0 ? 1 : 0;
}
