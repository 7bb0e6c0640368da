// The printer-command overlay of a page at its page set: the overlay call
// before the page ends and the end of the overlay register after it, each
// one command of the overlay plug-in sent through the pass-through escape;
// and the register's last end when the device closes.
#include "forms/engine/printer/jobs/cycle_steps.h"

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/overlays/overlay_command.h"

namespace formengine {
namespace {

// Whether the page's overlay goes as printer commands and a command of the
// bound plug-in is to follow it.
OverlayDevice* command_overlay(const Ditbl* ditbl, WinDevtbl* dev, LoaderEntry entry) {
  const uint8_t flags = ditbl->device.overlay_flags;
  if ((flags & kOverlayDeferred) != 0 || ditbl->device.overlay_mode != kOvlCommands ||
      (flags & (kOverlayLoad | kOverlayUnchanged)) == 0)
    return nullptr;
  OverlayDevice* ovl = dev->overlays;
  return ovl != nullptr && ovl->loader_entries[entry] != nullptr && dev->passthrough != nullptr ? ovl : nullptr;
}

}  // namespace

void page_overlay_call(Ditbl* ditbl, WinDevtbl* dev) {
  OverlayDevice* ovl = command_overlay(ditbl, dev, kFoPrintCovcm1);
  if (ovl == nullptr) return;
  const auto copies = static_cast<int32_t>(ditbl->device.page.copies & 0xFF);
  send_overlay_command(ditbl, dev, current_overlay(dev).number, [&](uint8_t* at, OverlayPluginHandle* handle) {
    return OVERLAY_ENTRY(ovl, kFoPrintCovcm1, foprintcovcm1)(at, copies, handle);
  });
}

void page_overlay_end(Ditbl* ditbl, WinDevtbl* dev) {
  OverlayDevice* ovl = command_overlay(ditbl, dev, kFoPrintOvcm0);
  if (ovl == nullptr) return;
  send_overlay_command(ditbl, dev, current_overlay(dev).number, OVERLAY_ENTRY(ovl, kFoPrintOvcm0, foprintovcm0));
}

void closing_overlay_end(Ditbl* ditbl, WinDevtbl* dev) {
  OverlayDevice* ovl = dev->overlays;
  if (ditbl->device.overlay_mode != kOvlCommands || ovl == nullptr || ovl->plugin.module == nullptr ||
      ovl->loader_entries[kFoPrintOvcm0] == nullptr || dev->passthrough == nullptr || dev->draw_dc == nullptr)
    return;
  send_overlay_command(ditbl, dev, 1, OVERLAY_ENTRY(ovl, kFoPrintOvcm0, foprintovcm0));
}

}  // namespace formengine
