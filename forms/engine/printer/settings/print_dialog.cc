// The print dialog of the Windows printer device: shown before the printer
// is chosen when the session asks for it, preset with the session's
// printer and settings on request; its printer, settings and page ranges
// taken over.
#include <cstring>

#include "forms/engine/printer/settings/page_ranges.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

using printplatform::DevMode;
using printplatform::PrintDlgRequest;

constexpr uint32_t kFlagsNoPages = 0x0014010C;
constexpr uint32_t kFlagsWithPages = 0x00140104;
constexpr uint32_t kNoPageNumbers = 0x8;
constexpr uint16_t kLastPage = 0xFFFE;
constexpr uint32_t kRangeListBytes = 400000;
constexpr uint32_t kDevNamesBytes = 12296;

int dialog_kind(uint8_t mode) {
  if ((mode & kDialogShow) == 0) return 0;
  return (mode & kDialogCancelEnds) != 0 ? 2 : 1;
}

void free_handle(MemHandle& handle) {
  if (handle != nullptr) ExZqMemFree(handle);
  handle = nullptr;
}

// Copies a text into the DEVNAMES block at a byte offset, cut to its room.
void put_text(uint8_t* block, uint32_t offset, uint32_t room, const char* text) {
  if (text != nullptr) ExZqStrNCopy(reinterpret_cast<char*>(block + offset), text, static_cast<int32_t>(room - 1));
}

// The dialog preset with the session's printer and its settings record.
int32_t preset(Ditbl* ditbl, WinDevtbl* dev, MemHandle* devmode_out, MemHandle* devnames_out) {
  const PrinterSettings& settings = settings_of(ditbl);
  uint32_t error = 0;
  void* printer = nullptr;
  const char* name = settings.chosen_printer;
  auto open = [&](const char* printer_name) {
    return prt_timed(ditbl, "OpenPrinter", [&] { return ExApi_OpenPrinter(printer_name, &printer, nullptr, &error); });
  };
  if (name == nullptr || *name == '\0' || open(name) == 0) {
    printer = nullptr;
    if (ExZqPrtGetDefault(dev->printer_name, kPrinterNameBuffer, &error) == 0 || open(dev->printer_name) == 0)
      return -1;
    name = dev->printer_name;
  }
  MemHandle devmode = nullptr;
  MemHandle info = nullptr;
  MemHandle devnames = nullptr;
  auto fail = [&] {
    free_handle(devmode);
    free_handle(info);
    free_handle(devnames);
    ExApi_ClosePrinter(printer, &error);
    return -1;
  };
  auto properties = [&](DevMode* output, uint32_t mode) {
    return prt_timed(ditbl, "DocumentProperties", [&] {
      return ExApi_DocumentProperties(dev->owner_window, printer, name, output, nullptr, mode, &error);
    });
  };
  const int32_t size = properties(nullptr, 0);
  if (size < static_cast<int32_t>(sizeof(DevMode))) return fail();
  devmode = ExZqMemAlloc(static_cast<uint32_t>(size), &error);
  auto* record = devmode != nullptr ? static_cast<DevMode*>(ExZqMemLock(devmode, &error)) : nullptr;
  if (record == nullptr || properties(record, printplatform::kDmOutBuffer) < 0) return fail();
  dev->devmode_fields = record->fields;
  uint32_t needed = 0;
  auto get_printer = [&](uint8_t* buffer, uint32_t size) {
    return prt_timed(ditbl, "GetPrinter", [&] { return ExApi_GetPrinter(printer, 2, buffer, size, &needed, &error); });
  };
  get_printer(nullptr, 0);
  info = needed != 0 ? ExZqMemAlloc(needed, &error) : nullptr;
  auto* level2 = info != nullptr ? static_cast<uint8_t*>(ExZqMemLock(info, &error)) : nullptr;
  if (level2 == nullptr || get_printer(level2, needed) == 0) return fail();
  const auto* printer_info = reinterpret_cast<const printplatform::PrinterInfo2*>(level2);
  devnames = ExZqMemAlloc(kDevNamesBytes, &error);
  auto* names = devnames != nullptr ? static_cast<uint8_t*>(ExZqMemLock(devnames, &error)) : nullptr;
  if (names == nullptr) return fail();
  std::memset(names, 0, kDevNamesBytes);
  auto* head = reinterpret_cast<printplatform::DevNames*>(names);
  head->driver_offset = 8;
  head->device_offset = 4104;
  head->output_offset = 8200;
  put_text(names, 8, 4096, printer_info->driver_name);
  put_text(names, 4104, 4096, name);
  put_text(names, 8200, kDevNamesBytes - 8200, printer_info->port_name);
  ExZqMemUnlock(devnames);

  // The paper and bin map of that printer; the form settings of the
  // session are applied to the record by the page layer.
  CapabilityMap map{};
  if (query_capability_map(name, &map, ditbl, &error) == 0) {
    build_paper_bin_map(map, dev->paper_bin_map);
    zqfpg_ApplyForm(ditbl, dev, record, &map);
    free_capability_map(&map);
  }
  ExZqMemUnlock(info);
  ExZqMemFree(info);
  ExApi_ClosePrinter(printer, &error);
  ExZqMemUnlock(devmode);
  *devmode_out = devmode;
  *devnames_out = devnames;
  return 0;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

// 1 OK, 0 cancelled, -1 failed.
extern "C" int32_t zqfop393_DisplayPrintDialog(Ditbl* ditbl, WinDevtbl* dev) {
  PrinterSettings& settings = settings_of(ditbl);
  PrintDlgRequest request{};
  request.options = printplatform::kDialogReturnDevMode | printplatform::kDialogReturnDevNames;
  if ((settings.dlg_mode & kDialogPreset) != 0) {
    MemHandle devmode = nullptr, devnames = nullptr;
    if (preset(ditbl, dev, &devmode, &devnames) == 0) {
      request.dev_mode = devmode;
      request.dev_names = devnames;
    }
  }
  request.owner = dev->owner_window;
  MemHandle ranges = nullptr;
  uint32_t error = 0;
  const bool pages = settings.pre_mode != 1 && settings.pre_mode != 2 && settings.draw_mode == 1;
  if (pages) {
    request.dialog_flags = kFlagsWithPages;
    request.from_page = 1;
    request.to_page = kLastPage;
    request.min_page = 1;
    request.max_page = kLastPage;
    request.min_page_ex = 1;
    request.max_page_ex = kHighestPage;
    request.page_range_count = 1;
    request.page_range_capacity = kDialogRangeCapacity;
    ranges = ExZqMemAlloc(kRangeListBytes, &error);
    request.page_ranges =
        ranges != nullptr ? static_cast<printplatform::PrintPageRange*>(ExZqMemLock(ranges, &error)) : nullptr;
    if (request.page_ranges == nullptr) {
      ZqErrCtx* ctx = ditbl->error_context;
      if (ctx != nullptr) device_trace(ctx, "zqfop393_DisplayPrintDialog", "ExZqMemAlloc or ExZqMemLock", __LINE__, error);
      free_handle(ranges);
      free_handle(request.dev_mode);
      free_handle(request.dev_names);
      return -1;
    }
    request.page_ranges[0] = {1, kHighestPage};
  } else {
    request.dialog_flags = kFlagsNoPages;
  }
  char failed[32] = {};
  const int32_t result = ExApi_PrintDlgDisp(&request, &error, failed);
  dev->devmode_fields = 0;
  auto release = [&] {
    if (ranges != nullptr) {
      ExZqMemUnlock(ranges);
      free_handle(ranges);
    }
  };
  if (result != 1) {
    if (result == 0 && ditbl->error_context != nullptr)
      device_trace(ditbl->error_context, "zqfop393_DisplayPrintDialog", failed, __LINE__, error);
    release();
    free_handle(request.dev_mode);
    free_handle(request.dev_names);
    return result == 0 ? -1 : 0;
  }
  ExZqStrNCopy(dev->dialog_printer, request.printer_name, kDialogNameBuffer - 1);
  dev->dialog_printer[kDialogNameBuffer - 1] = '\0';
  settings.chosen_printer = dev->dialog_printer;
  free_handle(request.dev_names);
  if (request.dev_mode != nullptr) {
    dev->dev_flags |= kDevDialogSettings;
    dev->devmode.handle = request.dev_mode;
    dev->devmode.record = nullptr;
  }
  if ((request.dialog_flags & kNoPageNumbers) == 0 && (request.print_range & 0x2) != 0) {
    PrintInfTbl* info = ditbl->session != nullptr ? ditbl->session->printer_info : nullptr;
    if (info != nullptr) record_page_ranges(request, info->page_map, sizeof info->page_map);
  }
  release();
  return 1;
}

namespace formengine {

int32_t dialog_step(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  PrinterSettings& settings = settings_of(ditbl);
  dev->dev_flags &= ~(kDevCallerSettings | kDevDialogRanges);
  if ((ditbl->flags & kOptionCallerSettings) != 0) {
    if (ditbl->printer_settings != nullptr) dev->dev_flags |= kDevCallerSettings;
    return 0;
  }
  const int kind = dialog_kind(settings.dlg_mode);
  if (kind == 0) return 0;
  if (settings.ext_devmode_lib[0] != '\0') {
    settings.ext_devmode_lib[0] = '\0';
    device_trace(ctx, "zqfop020_open", "ExtDEVMODE-Show PrintDialog", __LINE__);
  }
  if (settings.exit_devmode_lib[0] != '\0') {
    settings.exit_devmode_lib[0] = '\0';
    device_trace(ctx, "zqfop020_open", "ExitModProc-Show PrintDialog", __LINE__);
  }
  unload_extension_libraries(dev);
  const int32_t shown = zqfop393_DisplayPrintDialog(ditbl, dev);
  if (shown == 1) {
    if ((settings.dlg_mode & kDialogNoRanges) == 0) dev->dev_flags |= kDevDialogRanges;
    return 0;
  }
  if (kind == 1) return 0;
  if (shown < 0 && (settings.pre_mode == 1 || settings.pre_mode == 2)) return 0;
  set_error(ctx, result_code("9L", 0x0210), "zqfop020_open");
  device_trace(ctx, "zqfop020_open", "zqfop393_DisplayPrintDialog", __LINE__);
  free_dialog_settings(dev);
  unload_extension_libraries(dev);
  free_device(dev);
  return -1;
}

}  // namespace formengine
