// The overlay selection of each page start: which overlays the page
// prints, whether they are loaded again or kept, and the sequence check of
// the overlay modes.
#include <algorithm>
#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

// Asked of the mode of the page before, not of the new one. Where Zqcdv_OvlSelect tests it, a page
// put out in mode 2 or 4 gets no release request when its overlay is dropped or replaced.
bool mode_keeps(uint8_t mode) { return mode == 2 || mode == 4; }

// Clearing first pads a short name with zeros and removes what is left of a longer one, which
// same_name relies on. A name of eight characters fills the field without a terminator, so it has
// to be read by length.
void take_name(OverlaySlot& slot, const char* name, uint8_t number) {
  std::memset(slot.name, 0, sizeof slot.name);
  std::memcpy(slot.name, name, strnlen(name, sizeof slot.name));
  slot.number = number;
}

// Compares eight zero-padded bytes, so names that differ after the eighth character count as the
// same: OVERLAY01 and OVERLAY02 both match a slot holding OVERLAY0.
bool same_name(const OverlaySlot& slot, const char* name) {
  char padded[8] = {};
  std::memcpy(padded, name, strnlen(name, sizeof padded));
  return std::memcmp(slot.name, padded, sizeof padded) == 0;
}

// Takes up to 16 names on the SIA device, else the first into slot 0.
uint8_t take_names(Ditbl* ditbl, OverlayBlock& block, const Ovname* names) {
  // Twenty names on the SIA device are cut to 16, the size of the slot array. The other devices
  // take one without looking at the count, so the caller must have made sure that a name exists.
  const int count = ditbl->prinf->device_type == kTypeSia ? std::min<int>(names->count, kOverlayBlockSlots) : 1;
  for (int i = 0; i < count; ++i) take_name(block.slots[i], names->names[i], static_cast<uint8_t>(i + 1));
  return static_cast<uint8_t>(count);
}

}  // namespace

// Once a page was put out in mode 2 or 3, the next page checked may not use another mode: 2 then 5
// fails, while 0 then 3 passes and is marked as a change. Returns -1 only when the error is not
// deferred; previous_mode then stays, so a repeated call fails again.
int32_t zqfwr018_ovsqchk(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work) {
  DeviceState& device = ditbl->device;
  OverlayBlock& block = work->overlay;
  const uint8_t mode = device.overlay_mode;
  if ((block.previous_mode == 2 || block.previous_mode == 3) && mode != block.previous_mode) {
    const uint32_t code = result_code("9C", 0x30B0);
    if (device.overlay_defer == 0) {
      set_error(ctx, code, "zqfwr018_ovsqchk", mode);
      ZqLogEnt_CallTrace(ctx->log, __FILE__, __LINE__, "zqfwr018_ovsqchk", ctx, nullptr, 0);
      return -1;
    }
    // The first deferred error is the one kept; later ones still drop their page's overlay but
    // leave the code and value alone.
    if (device.deferred_code == 0) {
      device.deferred_code = code;
      device.deferred_value = mode;
    }
    device.overlay_flags |= kOverlayDeferred;
    device.overlay_flags &= ~(kOverlayLoad | kOverlayRelease | kOverlayUnchanged);
    block.print_count = block.shown_count = 0;
  } else if (mode != block.previous_mode) {
    device.overlay_flags |= kOverlayModeChanged;
    block.mode_before = block.previous_mode;
    // What the last page kept of an unchanged overlay (a metafile, the
    // printer's copy) belongs to the mode it was put out in: in the new
    // mode the overlay is put out again.
    if ((device.overlay_flags & kOverlayUnchanged) != 0) {
      device.overlay_flags &= ~kOverlayUnchanged;
      device.overlay_flags |= kOverlayLoad;
    }
  }
  block.previous_mode = mode;
  return 0;
}

// Looks the page's first name up among the registered slots. A match selects its slot and is
// marked unchanged; a new name takes the next free slot and is loaded.
int32_t zqfwr017_ovseach(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work) {
  DeviceState& device = ditbl->device;
  OverlayBlock& block = work->overlay;
  const char* name = ditbl->ovname->names[0];
  for (uint8_t i = 0; i < block.registered; ++i) {
    if (same_name(block.slots[i], name)) {
      block.current = i;
      device.overlay_flags |= kOverlayUnchanged;
      return 0;
    }
  }
  // A capacity of 0 counts as 1, so that there is room for the new name, and one above 16 is held
  // to the slot array.
  const uint8_t capacity = std::min<uint8_t>(std::max<uint8_t>(ditbl->prinf->cache_capacity, 1), kOverlayBlockSlots);
  // A full cache is emptied as a whole. With capacity 2 holding A and B, the name C clears both
  // and becomes slot 0, leaving one registered.
  if (block.registered >= capacity) {
    device.overlay_flags |= kOverlayLoad | kOverlayRelease;
    for (OverlaySlot& slot : block.slots) slot = OverlaySlot{};
    block.registered = 0;
  }
  take_name(block.slots[block.registered], name, static_cast<uint8_t>(block.registered + 1));
  block.current = block.registered++;
  block.print_count = 1;
  device.overlay_flags |= kOverlayLoad;
  return zqfwr018_ovsqchk(ctx, ditbl, work);
}

int32_t Zqcdv_OvlSelect(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work) {
  DeviceState& device = ditbl->device;
  OverlayBlock& block = work->overlay;
  const Prinf* prinf = ditbl->prinf;
  const Ovname* names = ditbl->ovname;
  const bool sia = prinf->device_type == kTypeSia;
  if (sia && names->count > 0) block.sia_first_name = static_cast<uint8_t>(names->names[0][16]);
  if ((prinf->overlay_options & kOverlayOptionNoImdOverlay) != 0 && device.device_class == 1) {
    block.print_count = 0;
    return 0;
  }
  const uint8_t mode = device.overlay_mode;
  if (device.fit_check != 0 && mode != 6) return 0;
  // The flags describe this page's overlays.
  device.overlay_flags &= ~(kOverlayLoad | kOverlayRelease | kOverlayUnchanged | kOverlayDeferred |
                            kOverlayModeChanged);
  // Both values describe the last page and must be read here, because the counts and previous_mode
  // are overwritten further down.
  const bool printed_before = block.print_count > 0;
  const bool keeps = mode_keeps(block.previous_mode);
  const bool usable = names->count > 0 &&
                      !(device.page.print_format == 3 && (prinf->overlay_options & kOverlayOptionLineMode) == 0);
  const bool cache = (prinf->overlay_options & kOverlayOptionNoCache) == 0 && device.overlay_cache != 0;
  // These modes load their overlays on each page without comparing names with the last page.
  if (mode == 2 || mode == 4 || mode >= 7) {
    if (!usable) {
      block.print_count = block.shown_count = 0;
      if (printed_before && !keeps) device.overlay_flags |= kOverlayRelease;
      return 0;
    }
    device.overlay_flags |= kOverlayLoad;
    if (printed_before && !keeps) device.overlay_flags |= kOverlayRelease;
    block.print_count = block.shown_count = take_names(ditbl, block, names);
    block.current = 0;
    return zqfwr018_ovsqchk(ctx, ditbl, work);
  }
  if (!usable) {
    block.print_count = block.shown_count = 0;
    // With the cache on, the registered overlays stay for later pages, so a page without overlay
    // does not release them.
    if (printed_before && !cache && !keeps) device.overlay_flags |= kOverlayRelease;
    return 0;
  }
  if (sia) {
    block.print_count = block.shown_count = take_names(ditbl, block, names);
    block.current = 0;
    return 0;
  }
  if (cache) return zqfwr017_ovseach(ctx, ditbl, work);
  if (!same_name(block.slots[0], names->names[0])) {
    device.overlay_flags |= kOverlayLoad;
    if (!keeps) device.overlay_flags |= kOverlayRelease;
    take_name(block.slots[0], names->names[0], 1);
  } else if ((prinf->overlay_options & kOverlayOptionReload) != 0) {
    device.overlay_flags |= kOverlayLoad;
    if (prinf->device_type == 5) device.overlay_flags |= kOverlayRelease;
  } else {
    device.overlay_flags |= kOverlayUnchanged;
  }
  block.print_count = block.shown_count = 1;
  block.current = 0;
  // The sequence check comes last because it corrects what was set above: a mode change turns
  // unchanged into load, and a deferred error takes back the flags and the counts.
  return zqfwr018_ovsqchk(ctx, ditbl, work);
}

}  // namespace formengine
