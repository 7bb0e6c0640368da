// A device context's clipping region: selected, combined, read back and
// narrowed to a rectangle.
#include "platform/gdi/device_context.h"

#include <algorithm>

#include "platform/gdi/display_list.h"

namespace platform::gdi {

// Keeps the clip as a region this context owns in clip_, where null means no clipping, and passes
// changes to the display list too, if there is one. Narrowing to a rectangle maps it to device
// space and goes through the general combine.
RegionKind DeviceContext::select_clip_region(const Region* region) {
  if (display_list_) display_list_->clip_region(region, RegionOp::kCopy);
  if (region == nullptr) {
    clip_.reset();
    return RegionKind::kSimple;
  }
  clip_ = std::make_unique<Region>(*region);
  return clip_->kind_of();
}

RegionKind DeviceContext::combine_clip_region(const Region* region, RegionOp op) {
  if (region == nullptr && op != RegionOp::kCopy) return RegionKind::kError;
  if (display_list_) display_list_->clip_region(region, op);
  if (region == nullptr) {
    clip_.reset();
    return RegionKind::kSimple;
  }
  if (!clip_) {
    // No clipping means the whole surface: combining starts from it.
    clip_ = std::make_unique<Region>(Rect{0, 0, width_, height_});
  }
  return clip_->combine(*region, op);
}

// Returns 0 and leaves out untouched when nothing is clipped, so test the result before reading
// out.
int DeviceContext::get_clip_region(Region* out) const {
  if (!clip_) return 0;
  out->combine(*clip_, RegionOp::kCopy);
  return 1;
}

RegionKind DeviceContext::intersect_clip_rect(const Rect& logical) {
  // A mapping that flips an axis swaps the corners, so min and max below put them back in order.
  Point p[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
  to_device(p, 2);
  Region r(Rect{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                std::max(p[0].y, p[1].y)});
  return combine_clip_region(&r, RegionOp::kAnd);
}

}  // namespace platform::gdi
