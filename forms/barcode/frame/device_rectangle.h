// The frame of the two-dimensional entries that draw into a rectangle and
// write the occupied area back: the caller's rectangle in device units,
// normalised, the drawing, and the caller's mapping restored on every path.
#pragma once

#include <algorithm>
#include <cstdint>

#include "forms/barcode/frame/map_mode_switch.h"
#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

// Calls draw(device rectangle, occupied area out) -> error code; on 0 the
// occupied area, in the caller's units, replaces *rect. Returns the code.
template <typename Draw>
uint16_t DrawInDeviceUnits(platform::gdi::DeviceContext* dc, BarCodeRect* rect, Draw draw) {
  namespace gdi = platform::gdi;
  gdi::Point corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  gdi::MapMode caller_mode = switch_map_mode(dc, gdi::MapMode::kText, corners, 2);
  gdi::Rect device{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                   std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  gdi::Rect occupied{};
  uint16_t code = draw(device, occupied);
  gdi::Point area[2] = {{occupied.left, occupied.top}, {occupied.right, occupied.bottom}};
  switch_map_mode(dc, caller_mode, area, 2);
  if (code == 0) *rect = {area[0].x, area[0].y, area[1].x, area[1].y};
  return code;
}

}  // namespace barsymbols
