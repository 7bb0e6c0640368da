/*
 * Takes points through a mapping-mode change by way of device units, and takes extents and origins
 * through a mode that has none in one shared variable. A switch away and the switch back form a
 * pair: another switch out of an extents mode in between overwrites what the first one saved.
 */
#include "forms/barcode/frame/map_mode_switch.h"

namespace barsymbols {

using platform::gdi::MapMode;

namespace {

struct SavedMapping {
  platform::gdi::Extent window_extent{1, 1};
  platform::gdi::Extent viewport_extent{1, 1};
  platform::gdi::Point window_origin{};
  platform::gdi::Point viewport_origin{};
};
SavedMapping saved_mapping;

bool has_extents(MapMode m) { return m == MapMode::kIsotropic || m == MapMode::kAnisotropic; }

}  // namespace

MapMode switch_map_mode(platform::gdi::DeviceContext* dc, MapMode mode,
                        platform::gdi::Point* points, int count) {
  if (count > 0) dc->to_device(points, count);
  MapMode previous = dc->map_mode();
  if (has_extents(previous)) {
    const auto& m = dc->mapping();
    saved_mapping = {m.window_extent(), m.viewport_extent(), m.window_origin(),
                     m.viewport_origin()};
  }
  dc->set_map_mode(mode);
  if (has_extents(mode)) {
    // If nothing has been saved yet, these are the initial 1 by 1 extents.
    dc->set_window_extent(saved_mapping.window_extent);
    dc->set_viewport_extent(saved_mapping.viewport_extent);
    dc->set_window_origin(saved_mapping.window_origin);
    dc->set_viewport_origin(saved_mapping.viewport_origin);
  }
  if (count > 0) dc->to_logical(points, count);
  return previous;
}

}  // namespace barsymbols
