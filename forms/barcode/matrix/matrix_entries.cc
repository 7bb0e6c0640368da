// The QR Code family entries: argument checks, the TwoDCodeRequest and the
// switch to device units around the matrix code engine.
#include <cstdlib>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/map_mode_switch.h"
#include "forms/barcode/frame/size_limits.h"
#include "forms/barcode/matrix/matrix_engine.h"
#include "forms/barcode/frame/request.h"

namespace barsymbols {
namespace {

using platform::gdi::Mapping;
using platform::gdi::MapMode;
using platform::gdi::Point;

// Called after kind_known, so the last arm stands for kind 4 alone. Kind 1 stops at version 14,
// kind 2 at 40 and kind 4 at 4.
bool version_in_range(uint32_t kind, int32_t v) {
  int32_t top = kind == 1 ? 14 : kind == 2 ? 40 : 4;
  return v >= 1 && v <= top;
}

// Kind 4 takes 0 but not 30, the other kinds 30 but not 0. Whether a version offers the level is
// not looked at here.
bool level_allowed(uint32_t kind, int32_t level) {
  if (kind == 4) return level == 0 || level == 7 || level == 15 || level == 25;
  return level == 7 || level == 15 || level == 25 || level == 30;
}

// Fills the request from the options and items; `caller` is the caller's
// mapping, through which module sizes in logical units become device units.
bool build_request(uint32_t kind, int32_t count, const TwoDCodeItem* items,
                   const TwoDCodeOptions* o, const Mapping& caller, TwoDCodeRequest& r) {
  r.kind = kind;
  // The option fields are copied whether or not their flags are set; the checks below look at a
  // field only when its flag is on.
  if (o != nullptr) {
    r.flags = o->flags;
    r.version = o->version;
    r.error_correction = o->error_correction;
    r.rotation = o->rotation;
    r.append_position = o->append_position;
    r.append_total = o->append_total;
    if (o->flags & k2DFlagModuleSize) {
      // A mapping can shift the origin and turn an axis round, so a length is the distance between
      // two mapped points, without its sign. The subtraction is done in 64 bits because two
      // int32_t coordinates can lie further apart than an int32_t holds.
      Point origin = caller.to_device({0, 0});
      Point corner = caller.to_device({o->module_width, o->module_height});
      int64_t width = std::abs(int64_t(corner.x) - origin.x);
      int64_t height = std::abs(int64_t(corner.y) - origin.y);
      // A module beyond the largest given length is out of range like one
      // below a device unit.
      if (width < 1 || height < 1 || width > kLargestGivenLength || height > kLargestGivenLength)
        return false;
      r.module_width = int32_t(width);
      r.module_height = int32_t(height);
    }
    if ((o->flags & k2DFlagVersion) && !version_in_range(kind, o->version)) return false;
    if ((o->flags & k2DFlagErrorCorrection) && !level_allowed(kind, o->error_correction))
      return false;
    if (o->flags & k2DFlagStructuredAppend) {
      if (kind == 4) return false;
      int32_t pos = o->append_position, total = o->append_total;
      if (total < 2 || total > 16) return false;
      // With a total of 3, positions 1 to 3 and -4 to -1 pass, while 0, 4 and -5 are refused.
      if (pos >= 1 ? pos > total : (pos < -4 || pos > -1)) return false;
    }
    if ((o->flags & k2DFlagRotation) && o->rotation != 0 && o->rotation != 90 &&
        o->rotation != 180 && o->rotation != 270)
      return false;
  }
  r.size = 88;
  r.item_count = count;
  r.items = items;
  // Must come before the first look at items[0]: the count has to be known to be at least 1.
  if (count < 1 || count > 200) return false;
  // A single item of mode 0 leaves the choice of modes to the engine (form 0). In any other
  // request each item must name a mode from 1 to 4, so a mode 0 item among several is refused.
  if (count == 1 && items[0].mode == 0) {
    r.form = 0;
    if (items[0].length < 1 || items[0].data == nullptr) return false;
  } else {
    r.form = 1;
    for (int32_t i = 0; i < count; ++i)
      if (items[i].length < 1 || items[i].data == nullptr || items[i].mode < 1 ||
          items[i].mode > 4)
        return false;
  }
  // The parity is the XOR of all bytes of all items, taken before the data is split, so each
  // member of the series carries the same value. Bytes 0x41 and 0x42 give 0x03.
  r.parity = 0;
  if (r.flags & k2DFlagStructuredAppend)
    for (int32_t i = 0; i < count; ++i)
      for (int32_t k = 0; k < items[i].length; ++k) r.parity ^= items[i].data[k];
  return true;
}

// Keeps out kind 3, for instance, which version_in_range would otherwise treat like kind 4.
bool kind_known(uint32_t kind) { return kind == 1 || kind == 2 || kind == 4; }

}  // namespace
}  // namespace barsymbols

using namespace barsymbols;

uint32_t F2DCodeGetFunc() { return 7; }

int32_t F2DCodeDraw(Hdc hdc, BarCodeRect* rect, uint32_t kind, int32_t item_count,
                    const TwoDCodeItem* items, const TwoDCodeOptions* options, uint16_t* error) {
  if (hdc == nullptr || rect == nullptr || items == nullptr || item_count <= 0) {
    if (error != nullptr) *error = kErr2DParameter;
    return 0;
  }
  // Without a place for the error code the call ends here, before the device context is touched.
  if (error == nullptr) return 0;
  *error = kErrNone;
  // Taken before the switch below: build_request needs the caller's own mapping to convert the
  // module size.
  Mapping caller = hdc->mapping();
  Point corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  MapMode caller_mode = switch_map_mode(hdc, MapMode::kText, corners, 2);
  // Failures after the switch leave through here, so the caller gets its map mode back along with
  // the code. The rectangle is not written on this way out.
  auto finish = [&](uint16_t code) {
    switch_map_mode(hdc, caller_mode, corners, 2);
    *error = code;
    return 0;
  };
  if (!kind_known(kind)) return finish(kErrParameter);
  TwoDCodeRequest request;
  if (!build_request(kind, item_count, items, options, caller, request))
    return finish(kErr2DParameter);
  // Puts the smaller coordinates first, as the mapping may have turned an axis round; the width
  // and height below are then never negative.
  if (corners[0].x > corners[1].x) std::swap(corners[0].x, corners[1].x);
  if (corners[0].y > corners[1].y) std::swap(corners[0].y, corners[1].y);
  request.x = corners[0].x;
  request.y = corners[0].y;
  // Corners at -2,000,000,000 and 2,000,000,000 lie 4,000,000,000 apart, which only the 64-bit
  // difference can show to be too large.
  int64_t width = int64_t(corners[1].x) - corners[0].x;
  int64_t height = int64_t(corners[1].y) - corners[0].y;
  if (width > INT32_MAX || height > INT32_MAX) return finish(kErrLayout);
  request.width = int32_t(width);
  request.height = int32_t(height);
  if (uint16_t code = matrix_code_draw(hdc, &request)) return finish(code);
  // Success restores the mode itself instead of through finish, since the rectangle is then filled
  // from the corners as they stand after the switch back.
  switch_map_mode(hdc, caller_mode, corners, 2);
  *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return 1;
}

// Leaves the map mode alone, unlike F2DCodeDraw, and hands the mapping to the engine instead.
// `size` must have room for two values, which are written only on success.
int32_t FGet2DCodeSize(Hdc hdc, uint32_t kind, int32_t item_count, const TwoDCodeItem* items,
                       const TwoDCodeOptions* options, int32_t* size, uint16_t* error) {
  if (hdc == nullptr || items == nullptr || item_count <= 0) {
    if (error != nullptr) *error = kErr2DParameter;
    return 0;
  }
  if (error == nullptr) return 0;
  *error = kErrNone;
  if (!kind_known(kind)) {
    *error = kErrParameter;
    return 0;
  }
  TwoDCodeRequest request;
  // With no rectangle to fill, the symbol's size can only follow from a given module size, so that
  // flag is required here.
  if (size == nullptr || !build_request(kind, item_count, items, options, hdc->mapping(), request) ||
      !(request.flags & k2DFlagModuleSize)) {
    *error = kErr2DParameter;
    return 0;
  }
  if (uint16_t code = matrix_code_size(hdc, hdc->mapping(), &request)) {
    *error = code;
    return 0;
  }
  size[0] = request.symbol_width;
  size[1] = request.symbol_height;
  return 1;
}
