// The mouse and scrolling messages and the key codes of the editing keys,
// with the numbers of the original system (movement and function keys:
// accelerators.h).
#pragma once

#include <cstdint>

namespace platform::ui {

// Mouse buttons pressed in a client area; second: x | y << 16 in pixels.
inline constexpr uint32_t kLeftButtonDownMessage = 0x0201;
inline constexpr uint32_t kRightButtonDownMessage = 0x0204;
inline constexpr uint32_t kMiddleButtonDownMessage = 0x0207;
inline constexpr intptr_t mouse_position(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF));
}

inline constexpr uint32_t kHorizontalScrollMessage = 0x0114;
// Scroll requests (low word of the first parameter of the scroll
// messages; the thumb's position in the high word).
inline constexpr uint16_t kScrollLineUp = 0;
inline constexpr uint16_t kScrollLineDown = 1;
inline constexpr uint16_t kScrollPageUp = 2;
inline constexpr uint16_t kScrollPageDown = 3;
inline constexpr uint16_t kScrollThumbPosition = 4;
inline constexpr uint16_t kScrollThumbTrack = 5;
inline constexpr uint16_t kScrollTop = 6;
inline constexpr uint16_t kScrollBottom = 7;
inline constexpr uint16_t kScrollEnd = 8;

// Key codes of the key messages.
inline constexpr uint32_t kKeyBackspace = 0x08;
inline constexpr uint32_t kKeyInsert = 0x2D;
inline constexpr uint32_t kKeyDelete = 0x2E;

}  // namespace platform::ui
