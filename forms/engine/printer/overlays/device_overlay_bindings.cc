// The libraries of form overlays, each bound at its first use and kept
// while the device is open: the overlay loader (module 17) with its plug-in
// (module 18's name with the mode letter), the printer overlay library
// (module 26) and the driver form library (module 27). A failed binding is
// cleared, so that the next page tries again.
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/device/library_binding.h"
#include "forms/engine/session/engine_strings.h"

namespace formengine {
namespace {

constexpr int32_t kLoaderId = 17;
constexpr int32_t kPluginId = 18;
constexpr int32_t kResidentId = 26;
constexpr int32_t kFormLibraryId = 27;
constexpr uint32_t kModuleNotFound = 126;
constexpr const char* kResidentNames[] = {"Pr_SetOverlay", "Pr_ClearOverlay", "Pr_SetScale", "Pr_ClearScale"};

using PrintLoad = int32_t (*)(const char*, int32_t, int32_t*, OverlayPluginHandle*);

// One library bound by `bind` into the device's overlay state: 0, or -1
// with `code` and the failing call's label.
template <typename Bind>
int32_t bind_library(ZqErrCtx* ctx, WinDevtbl* dev, const char* routine, uint32_t code, Bind bind) {
  OverlayDevice* ovl = overlay_device(dev);
  if (ovl == nullptr) return overlay_failed(ctx, result_code("21", 0x02A4), routine, "ExZqMemAlloc", __LINE__, 0);
  uint32_t error = 0;
  const char* label = nullptr;
  if (bind(ovl, &error, &label) == 0) return 0;
  return overlay_failed(ctx, code, routine, label, __LINE__, error);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd350_ovlld(ZqErrCtx* ctx, WinDevtbl* dev) {
  const auto bind = [&](OverlayDevice* ovl, uint32_t* error, const char** label) {
    return bind_module_strings(dev->module, kLoaderId, kOverlayLoaderStrings, kLoaderEntries, &ovl->loader,
                               ovl->loader_entries, error, label);
  };
  return bind_library(ctx, dev, "zqfvd350_ovlld", result_code("9A", 0x02B0), bind);
}

extern "C" int32_t zqfvd301_dllld(ZqErrCtx* ctx, Ditbl*, WinDevtbl* dev, char letter) {
  OverlayDevice* ovl = dev->overlays;
  const char* name = ExZqModGetName(dev->module, kPluginId);
  if (name == nullptr || *name == '\0')
    return overlay_failed(ctx, result_code("9A", 0x02B0), "zqfvd301_dllld", "ExZqModGetName", __LINE__,
                          kModuleNotFound);
  ovl->system_error = 0;
  const int32_t result =
      reinterpret_cast<PrintLoad>(ovl->loader_entries[kFoPrintLoad])(name, letter, &ovl->system_error, &ovl->plugin);
  if (result == 0) return 0;
  return overlay_failed(ctx, result_code("9A", 0x02B0), "zqfvd301_dllld", "Foprintload", __LINE__,
                        static_cast<uint32_t>(ovl->system_error));
}

extern "C" int32_t zqfvd351_devovlld(ZqErrCtx* ctx, WinDevtbl* dev) {
  const auto bind = [&](OverlayDevice* ovl, uint32_t* error, const char** label) {
    return bind_module(dev->module, kResidentId, kResidentNames, kResidentEntries, &ovl->resident,
                       ovl->resident_entries, error, label);
  };
  return bind_library(ctx, dev, "zqfvd351_devovlld", result_code("9E", 0x02B0), bind);
}

extern "C" int32_t zqfvd355_csold(ZqErrCtx* ctx, WinDevtbl* dev) {
  const auto bind = [&](OverlayDevice* ovl, uint32_t* error, const char** label) {
    return bind_module_strings(dev->module, kFormLibraryId, kDriverFormStrings, kFormEntries, &ovl->form_library,
                               ovl->form_entries, error, label);
  };
  return bind_library(ctx, dev, "zqfvd355_csold", result_code("9A", 0x02B3), bind);
}
