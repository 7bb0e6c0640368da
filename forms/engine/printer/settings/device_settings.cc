// The printer settings record (the device mode) in use: the dialog's, the
// caller's merged into the driver's, or the driver's own, passed through
// the session's extension libraries, and its two working copies.
#include <cstring>
#include <string_view>

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/platform/api_members.h"
#include "platform/os/libraries/dynamic_library.h"

namespace formengine {
namespace {

using printplatform::DevMode;
using printplatform::kDmInBuffer;
using printplatform::kDmOutBuffer;

constexpr char kExtraEntry[] = "SetDEVMODEExtra";

// Loads one extension library and lets it adjust the settings record; a
// library that cannot be had is traced and forgotten, the open goes on.
void run_extension(ZqErrCtx* ctx, WinDevtbl* dev, char* name, const char* argument, uint8_t from_url,
                   ModHandle* library, SetDevModeExtraEntry* entry, const char* trace) {
  if (name[0] == '\0') return;
  uint32_t error = 0;
  if (installed_library_name(name, from_url)) {
    *library = platform::os::load_installed_library(name, reinterpret_cast<const void*>(&run_extension), &error);
    if (*library != nullptr)
      *entry = reinterpret_cast<SetDevModeExtraEntry>(ExZqModGetAddress(*library, kExtraEntry, &error));
  }
  if (*entry == nullptr) {
    const ZqErrSlot kept = ctx->primary;
    set_error(ctx, result_code("C4", 0x0210), name, error);
    device_trace(ctx, "zqfop302_edvmd", trace, __LINE__, error);
    ctx->primary = kept;
    if (*library != nullptr) ExZqModUnload(*library);
    *library = nullptr;
    name[0] = '\0';
    return;
  }
  (*entry)(dev->devmode.record, 0, argument, 1);
}

void free_buffer(SettingsBuffer& buffer) {
  if (buffer.handle == nullptr) return;
  ExZqMemUnlock(buffer.handle);
  ExZqMemFree(buffer.handle);
  buffer = {nullptr, nullptr};
}

bool allocate(SettingsBuffer& buffer, uint32_t size) {
  uint32_t error = 0;
  buffer.handle = ExZqMemAlloc(size, &error);
  buffer.record = buffer.handle != nullptr ? static_cast<DevMode*>(ExZqMemLock(buffer.handle, &error)) : nullptr;
  if (buffer.record != nullptr) return true;
  if (buffer.handle != nullptr) ExZqMemFree(buffer.handle);
  buffer.handle = nullptr;
  return false;
}

void free_settings(WinDevtbl* dev) {
  free_buffer(dev->devmode);
  free_buffer(dev->copies[0]);
  free_buffer(dev->copies[1]);
}

}  // namespace

bool installed_library_name(const char* name, uint8_t from_url) {
  if (from_url != 0 || name == nullptr || *name == '\0') return false;
  const std::string_view text(name);
  return text.find_first_of("/\\:") == std::string_view::npos && text != "." && text != "..";
}

void free_dialog_settings(WinDevtbl* dev) {
  if ((dev->dev_flags & kDevDialogSettings) == 0) return;
  free_buffer(dev->devmode);
  dev->dev_flags &= ~kDevDialogSettings;
}

void release_printer_resources(WinDevtbl* dev) {
  uint32_t error = 0;
  free_settings(dev);
  if (dev->info_handle != nullptr) {
    ExZqMemUnlock(dev->info_handle);
    ExZqMemFree(dev->info_handle);
  }
  dev->info_handle = nullptr;
  dev->info = nullptr;
  if (dev->printer != nullptr) ExApi_ClosePrinter(dev->printer, &error);
  dev->printer = nullptr;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfop302_edvmd(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  PrinterSettings& settings = settings_of(ditbl);
  if (dev->printer == nullptr && zqfpg395_OpenPrinter(ditbl, dev, dev->printer_name, &dev->printer, nullptr) < 0) {
    set_error(ctx, result_code("C4", 0x3211), "zqfpg395_OpenPrinter", settings.prt_error);
    device_trace(ctx, "zqfop302_edvmd", "zqfpg395_OpenPrinter", __LINE__, settings.prt_error);
    return -1;
  }
  auto failed = [&](int32_t kind, uint32_t fallback, uint32_t value, const char* callee, int32_t line) {
    printer_failure(ctx, kind, fallback, value, "zqfop302_edvmd", callee, line);
    free_settings(dev);
    dev->dev_flags &= ~kDevDialogSettings;
    return -1;
  };
  uint32_t error = 0;
  const bool from_dialog = (dev->dev_flags & kDevDialogSettings) != 0 && dev->devmode.handle != nullptr;
  if (from_dialog) {
    dev->devmode.record = static_cast<DevMode*>(ExZqMemLock(dev->devmode.handle, &error));
    if (dev->devmode.record == nullptr) return failed(-1, result_code("21", 0x0213), error, "ExZqMemLock", __LINE__);
    dev->devmode_size = dev->devmode.record->size + dev->devmode.record->driver_extra;
  } else {
    const int32_t size =
        zqfpg396_DocumentProperties(ditbl, dev, dev->owner_window, dev->printer, dev->printer_name, nullptr, nullptr, 0);
    if (size < static_cast<int32_t>(sizeof(DevMode)))
      return failed(kCallDocumentProperties, result_code("10", 0x0211), settings.prt_error, "DocumentProperties",
                    __LINE__);
    dev->devmode_size = static_cast<uint32_t>(size);
    if (!allocate(dev->devmode, dev->devmode_size))
      return failed(-1, result_code("21", 0x0213), 8, "ExZqMemAlloc", __LINE__);
  }
  if (!allocate(dev->copies[0], dev->devmode_size)) return failed(-1, result_code("21", 0x0214), 8, "ExZqMemAlloc", __LINE__);
  if (!allocate(dev->copies[1], dev->devmode_size)) return failed(-1, result_code("21", 0x0215), 8, "ExZqMemAlloc", __LINE__);

  const auto* caller = static_cast<const DevMode*>(ditbl->printer_settings);
  if ((dev->dev_flags & kDevCallerSettings) != 0 && caller != nullptr) {
    if (zqfpg396_DocumentProperties(ditbl, dev, dev->owner_window, dev->printer, dev->printer_name,
                                    dev->devmode.record, caller, kDmOutBuffer | kDmInBuffer) < 0)
      return failed(kCallDocumentProperties, result_code("10", 0x0216), settings.prt_error, "DocumentProperties",
                    __LINE__);
  } else if (!from_dialog) {
    if (zqfpg396_DocumentProperties(ditbl, dev, dev->owner_window, dev->printer, dev->printer_name,
                                    dev->devmode.record, nullptr, kDmOutBuffer) < 0)
      return failed(kCallDocumentProperties, result_code("10", 0x0212), settings.prt_error, "DocumentProperties",
                    __LINE__);
  }

  if (settings.ext_devmode_lib[0] != '\0') {
    run_extension(ctx, dev, settings.ext_devmode_lib, settings.ext_devmode_arg, settings.ext_devmode_from_url,
                  &dev->ext_library, &dev->ext_entry, "ExtDEVMODE-DLL Load Err");
  } else {
    run_extension(ctx, dev, settings.exit_devmode_lib, settings.exit_devmode_arg, settings.exit_devmode_from_url,
                  &dev->exit_library, &dev->exit_entry, "ExitMod-DLL Load Err");
  }

  for (int copy = 0; copy < 2; ++copy) {
    if (zqfpg396_DocumentProperties(ditbl, dev, dev->owner_window, dev->printer, dev->printer_name,
                                    dev->copies[copy].record, dev->devmode.record, kDmOutBuffer) < 0)
      return failed(kCallDocumentProperties, result_code("10", copy == 0 ? 0x0217 : 0x0218), settings.prt_error,
                    "DocumentProperties", __LINE__);
  }
  dev->devmode_fields = dev->devmode.record->fields;
  return 0;
}
