// What the drawing layer keeps no field for and the members keep beside the
// device contexts: logical palettes and the one selected into each context
// (every device here is true colour, so a palette only names its colours;
// selecting and realising it changes nothing drawn).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/device_context.h"

namespace printplatform {

// A context being deleted selects no palette any more.
void forget_palette_selection(const platform::gdi::DeviceContext* dc);

struct PaletteEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t flags;
};

struct Palette {
  std::vector<PaletteEntry> entries;
};

Palette* create_palette(std::vector<PaletteEntry> entries);
Palette* default_palette();
bool is_palette(const void* object);
// False for the default palette and for an object that is no palette.
bool delete_palette(void* object);
// The palette selected before (the default palette at first).
Palette* select_palette(const platform::gdi::DeviceContext* dc, Palette* palette);

}  // namespace printplatform
