// One command of the overlay plug-in sent to the printer: the builder
// writes it behind the pass-through buffer's length word for the overlay
// `number` (always 128 on printer family 8), and the buffer goes through
// the pass-through escape when the builder wrote anything.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/platform/api_members.h"

namespace formengine {

inline constexpr int32_t kPassThroughEscape = 19;
inline constexpr uint32_t kOverlayCommandBuffer = 4096;
// The bit a builder's result sets when it failed; the low 16 bits are the
// bytes it wrote.
inline constexpr uint32_t kOverlayBuilderFailed = 0x8000;

template <typename Build>
// Sends what `build` writes for overlay `number` through the pass-through escape; nothing when it fails or is empty.
void send_overlay_command(const Ditbl* ditbl, WinDevtbl* dev, uint8_t number, Build build) {
  OverlayPluginHandle& plugin = dev->overlays->plugin;
  std::memset(dev->passthrough, 0, kOverlayCommandBuffer);
  plugin.overlayNumber = ditbl->prinf->device_type == 8 ? 128 : number;
  const uint32_t written = build(dev->passthrough + 2, &plugin);
  if ((written & kOverlayBuilderFailed) != 0 || (written & 0xFFFF) == 0) return;
  const auto length = static_cast<uint16_t>(written & 0xFFFF);
  std::memcpy(dev->passthrough, &length, sizeof length);
  uint32_t error = 0;
  ExApi_Escape(dev->draw_dc, kPassThroughEscape, length + 2, dev->passthrough, nullptr, &error);
}

}  // namespace formengine
