/*
 * Keeps the set of existing palettes and the palette selected into each device context, both under
 * one lock. Palettes enter the set when created and leave it when deleted, and selecting swaps a
 * context's entry and returns the old one. A missing or null entry stands for the default palette,
 * which is built on first use.
 */
#include "forms/platform/members/bitmap_state.h"

#include <map>
#include <mutex>
#include <set>

namespace printplatform {
namespace {

struct State {
  std::mutex lock;
  std::map<const platform::gdi::DeviceContext*, Palette*> selected;
  std::set<const void*> palettes;
};

State& state() {
  static auto* made = new State;  // outlives the static objects of other libraries
  return *made;
}

}  // namespace

// Without this, a later context allocated at the same address would inherit the old selection.
void forget_palette_selection(const platform::gdi::DeviceContext* dc) {
  std::lock_guard<std::mutex> guard(state().lock);
  state().selected.erase(dc);
}

Palette* create_palette(std::vector<PaletteEntry> entries) {
  auto* palette = new Palette{std::move(entries)};
  std::lock_guard<std::mutex> guard(state().lock);
  state().palettes.insert(palette);
  return palette;
}

Palette* default_palette() {
  static Palette* made = [] {
    // The 20 reserved colours of a system palette.
    static const uint8_t colours[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    std::vector<PaletteEntry> entries;
    for (const auto& c : colours) entries.push_back({c[0], c[1], c[2], 0});
    return create_palette(std::move(entries));
  }();
  return made;
}

// Compares addresses only, so a pointer to another kind of object may be passed.
bool is_palette(const void* object) {
  std::lock_guard<std::mutex> guard(state().lock);
  return state().palettes.count(object) != 0;
}

bool delete_palette(void* object) {
  // Must come before the guard: the first default_palette() call runs create_palette, which takes
  // the same non-recursive lock.
  if (object == default_palette()) return false;
  std::lock_guard<std::mutex> guard(state().lock);
  if (state().palettes.erase(object) == 0) return false;
  for (auto& [dc, selected] : state().selected) {
    // Contexts that still select the palette fall back to the default instead of keeping a
    // dangling pointer.
    if (selected == object) selected = nullptr;
  }
  delete static_cast<Palette*>(object);
  return true;
}

Palette* select_palette(const platform::gdi::DeviceContext* dc, Palette* palette) {
  // Fetched before locking, for the same reason as in delete_palette.
  Palette* fallback = default_palette();
  std::lock_guard<std::mutex> guard(state().lock);
  // A context seen for the first time gets a null entry here, so its first selection returns the
  // default palette and the next returns the first one selected.
  Palette*& slot = state().selected[dc];
  Palette* previous = slot == nullptr ? fallback : slot;
  slot = palette;
  return previous;
}

}  // namespace printplatform
