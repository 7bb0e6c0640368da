// The single commands of the printer-command plug-in: overlay start and
// end, register and register end, clear, call, resolution and paper. Each
// writes into the caller's buffer (at most 11 bytes, which the callers
// always have) and answers the bytes written, or -6 with nothing written.
#include "forms/overlay/commands/command_writer.h"
#include "forms/overlay/plugins/plugin_api.h"

using backdrop::commands::CommandWriter;

namespace {

constexpr uint32_t kLongestBuilt = 11;
constexpr uint16_t kBadArgument16 = static_cast<uint16_t>(kOverlayBadArgument);

bool valid_overlay(uint32_t number) { return number >= 1 && number <= 255; }

uint16_t written(const CommandWriter& w) { return static_cast<uint16_t>(w.size()); }

// ESC Q with the given parameters and final byte, or -6 without a buffer.
uint16_t build(uint8_t* buffer, std::initializer_list<int32_t> parameters, uint8_t final_byte) {
  if (buffer == nullptr) return kBadArgument16;
  CommandWriter w(buffer, kLongestBuilt);
  w.esc_q(parameters, final_byte);
  return written(w);
}

}  // namespace

BACKDROP_PLUGIN_API uint16_t p_foprintove1(uint8_t* buffer, uint16_t overlay_number) {
  if (!valid_overlay(overlay_number)) return kBadArgument16;
  return build(buffer, {1, overlay_number}, 'j');
}

BACKDROP_PLUGIN_API uint16_t p_foprintove0(uint8_t* buffer) { return build(buffer, {0}, 'j'); }

BACKDROP_PLUGIN_API uint16_t p_foprintovcm1(uint8_t* buffer, OverlayPluginHandle* handle) {
  if (handle == nullptr || !valid_overlay(handle->overlayNumber)) return kBadArgument16;
  return build(buffer, {1, handle->overlayNumber}, 'l');
}

// The loader hands the overlay number too; the register end needs none.
BACKDROP_PLUGIN_API uint16_t p_foprintovcm0(uint8_t* buffer, uint16_t) { return build(buffer, {0}, 'l'); }

BACKDROP_PLUGIN_API uint16_t p_foprintovcl(uint8_t* buffer, OverlayPluginHandle*) { return build(buffer, {0}, 'k'); }

BACKDROP_PLUGIN_API uint16_t p_foprintcovcm1(uint8_t* buffer, uint16_t code, OverlayPluginHandle* handle) {
  if (handle == nullptr || !valid_overlay(handle->overlayNumber)) return kBadArgument16;
  return build(buffer, {static_cast<uint8_t>(code), handle->overlayNumber}, 'm');
}

// Nothing when bit 0 of the handle's flags says the conversion takes the
// resolution from the device.
BACKDROP_PLUGIN_API uint16_t p_foprintdch(uint8_t* buffer, uint16_t resolution, OverlayPluginHandle* handle) {
  if (handle != nullptr && (handle->flags & 0x01) != 0) return 0;
  return build(buffer, {resolution}, 'A');
}

// ESC Q0;0;0;0!@ with each digit raised by its value.
BACKDROP_PLUGIN_API uint16_t p_foprintpaper(uint8_t* buffer, uint8_t value1, uint8_t value2, uint8_t value3,
                                            uint8_t value4) {
  if (buffer == nullptr) return kBadArgument16;
  const uint8_t digit = '0';
  CommandWriter w(buffer, kLongestBuilt);
  w.raw({backdrop::commands::kEsc, 'Q', static_cast<uint8_t>(digit + value1), ';', static_cast<uint8_t>(digit + value2),
         ';', static_cast<uint8_t>(digit + value3), ';', static_cast<uint8_t>(digit + value4), '!', '@'});
  return written(w);
}
