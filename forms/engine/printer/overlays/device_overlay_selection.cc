// The overlay control table of the printer device filled from the engine
// core's overlay selection of the page.
#include <cstring>

#include "forms/engine/printer/overlays/device_overlay.h"

namespace formengine {
namespace {

// The session's whole overlay name whose first 8 characters the slot
// holds; null when the list has none.
const char* whole_name(const Ovname* names, const OverlaySlot& slot) {
  if (names == nullptr) return nullptr;
  for (uint16_t i = 0; i < names->count && i < kOverlaySlots; ++i) {
    char padded[sizeof slot.name] = {};
    std::memcpy(padded, names->names[i], strnlen(names->names[i], sizeof padded));
    if (std::memcmp(padded, slot.name, sizeof padded) == 0) return names->names[i];
  }
  return nullptr;
}

}  // namespace

void take_overlay_selection(Ditbl* ditbl, WinDevtbl* dev) {
  if (ditbl->session == nullptr || dev->ovlctl == nullptr) return;
  const OverlayBlock& block = ditbl->session->work.overlay;
  OverlayControl& table = *dev->ovlctl;
  table.count = block.print_count;
  table.previous_mode = block.mode_before;
  if (block.print_count == 0) return;
  table.current = block.current < kOverlayEntries ? block.current : 0;
  for (int i = 0; i < kOverlayEntries && i < kOverlayBlockSlots; ++i) {
    const OverlaySlot& slot = block.slots[i];
    OverlayEntry& entry = table.entries[i];
    if (slot.name[0] == '\0') continue;
    const char* name = whole_name(ditbl->ovname, slot);
    const size_t length = name != nullptr ? strnlen(name, sizeof entry.name - 1) : strnlen(slot.name, sizeof slot.name);
    std::memcpy(entry.name, name != nullptr ? name : slot.name, length);
    entry.name[length] = '\0';
    entry.number = slot.number;
  }
}

}  // namespace formengine
