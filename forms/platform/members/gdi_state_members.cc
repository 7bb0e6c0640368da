// Drawing members that set a device context's state, make pens, brushes and
// regions, and draw lines and rectangles, on platform/gdi. Locked only on
// the legacy platform.
#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/error_numbers.h"
#include "forms/platform/members/device_context_of.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

using namespace printplatform;
using platform::gdi::DeviceContext;
using platform::gdi::Extent;
using platform::gdi::Point;

namespace {

// The two background modes are both the arguments ExApi_SetBkMode accepts and the answers it
// gives.
constexpr int32_t kTransparent = 1;
constexpr int32_t kOpaque = 2;
constexpr int32_t kPenSolid = 0;
constexpr int32_t kPenNull = 5;
// All bits set is the same 32 bits as -1, so members that answer it pair it with
// FailureTest::kMinusOne. Zero could not mark their failure: it is the colour black and also a
// valid set of alignment flags.
constexpr uint32_t kGdiError = 0xFFFFFFFF;

}  // namespace

// The bool from set_background_opaque is turned back into a mode number, true to 2 and false to 1.
// An accepted mode therefore never answers 0, which stays free to mean failure.
PRINTPLATFORM_API int32_t ExApi_SetBkMode(void* dc, int32_t mode, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetBkMode"), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      // The check has to come before the comparison with kOpaque below, which would otherwise take
      // an unknown mode such as 3 for transparent.
      if (mode != kTransparent && mode != kOpaque) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      return c.set_background_opaque(mode == kOpaque) ? kOpaque : kTransparent;
    });
  });
}

PRINTPLATFORM_API uint32_t ExApi_SetBkColor(void* dc, uint32_t color, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetBkColor", FailureTest::kMinusOne), error, [&] {
    return on_dc<uint32_t>(dc, kGdiError, [&](DeviceContext& c) { return c.set_background_color(color); });
  });
}

// The mode set_map_mode hands back goes out as its number, while a refused mode answers 0, a
// number outside the accepted range.
PRINTPLATFORM_API int32_t ExApi_SetMapMode(void* dc, int32_t mode, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetMapMode"), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      // The range is checked before the cast, because a cast to MapMode would accept a number that
      // names no mode. Modes 1 and 8 pass; 0 and 9 set the call error and leave the context as it
      // was.
      if (mode < 1 || mode > 8) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      return static_cast<int32_t>(c.set_map_mode(static_cast<platform::gdi::MapMode>(mode)));
    });
  });
}

PRINTPLATFORM_API uint32_t ExApi_SetTextAlign(void* dc, uint32_t flags, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetTextAlign", FailureTest::kMinusOne), error, [&] {
    return on_dc<uint32_t>(dc, kGdiError, [&](DeviceContext& c) { return c.set_text_align(flags); });
  });
}

// Zero is a real answer here, left and top alignment in GDI, so the failure test looks for -1
// instead.
PRINTPLATFORM_API uint32_t ExApi_GetTextAlign(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetTextAlign", FailureTest::kMinusOne), error, [&] {
    return on_dc<uint32_t>(dc, kGdiError, [&](DeviceContext& c) { return c.text_align(); });
  });
}

// Zero counts as failure, so the number a caller keeps for ExApi_RestoreDC is a nonzero one.
PRINTPLATFORM_API int32_t ExApi_SaveDC(void* dc, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SaveDC", FailureTest::kZero), error,
                      [&] { return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) { return c.save(); }); });
}

PRINTPLATFORM_API int32_t ExApi_RestoreDC(void* dc, int32_t which, uint32_t* error) {
  return wrapped_call(legacy("ExApi_RestoreDC", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) { return c.restore(which) ? 1 : 0; });
  });
}

// The move has no failure of its own: once on_dc runs the body, the answer is 1. The position
// replaced is written out only when the caller gave a place for it.
PRINTPLATFORM_API int32_t ExApi_MoveToEx(void* dc, int32_t x, int32_t y, Point* previous, uint32_t* error) {
  return wrapped_call(legacy("ExApi_MoveToEx", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) {
      const Point before = c.move_to({x, y});
      if (previous != nullptr) *previous = before;
      return 1;
    });
  });
}

// Only the end point is passed. The line starts at the context's current position, which
// ExApi_MoveToEx sets, so the order of those calls decides what is drawn.
PRINTPLATFORM_API int32_t ExApi_LineTo(void* dc, int32_t x, int32_t y, uint32_t* error) {
  return wrapped_call(legacy("ExApi_LineTo", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) { return c.line_to({x, y}) ? 1 : 0; });
  });
}

// The context gets the four edges and nothing else, so the pen and brush must be selected into it
// before this call.
PRINTPLATFORM_API int32_t ExApi_Rectangle(void* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                          uint32_t* error) {
  return wrapped_call(legacy("ExApi_Rectangle", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) { return c.rectangle({left, top, right, bottom}) ? 1 : 0; });
  });
}

// Works as ExApi_MoveToEx does: the new origin is set first, then the one it replaced is copied
// out if `previous` is not null.
PRINTPLATFORM_API int32_t ExApi_SetViewportOrgEx(void* dc, int32_t x, int32_t y, Point* previous, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetViewportOrgEx", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) {
      const Point before = c.set_viewport_origin({x, y});
      if (previous != nullptr) *previous = before;
      return 1;
    });
  });
}

PRINTPLATFORM_API int32_t ExApi_SetWindowOrgEx(void* dc, int32_t x, int32_t y, Point* previous, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetWindowOrgEx", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) {
      const Point before = c.set_window_origin({x, y});
      if (previous != nullptr) *previous = before;
      return 1;
    });
  });
}

// Unlike the origin members, this one can be refused: set_viewport_extent answers a bool, which
// becomes 1 or 0. It is also handed `previous` directly, null included, instead of returning the
// old value for copying here.
PRINTPLATFORM_API int32_t ExApi_SetViewportExtEx(void* dc, int32_t cx, int32_t cy, Extent* previous,
                                                 uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetViewportExtEx", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) { return c.set_viewport_extent({cx, cy}, previous) ? 1 : 0; });
  });
}

PRINTPLATFORM_API int32_t ExApi_SetWindowExtEx(void* dc, int32_t cx, int32_t cy, Extent* previous, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetWindowExtEx", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) { return c.set_window_extent({cx, cy}, previous) ? 1 : 0; });
  });
}

// The points are converted in place, so a caller that still needs the logical coordinates must
// copy them first. The count is of points, not of bytes or coordinates: a rectangle given by two
// corners has a count of 2.
PRINTPLATFORM_API int32_t ExApi_LPtoDP(void* dc, Point* points, int32_t count, uint32_t* error) {
  return wrapped_call(legacy("ExApi_LPtoDP", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) {
      c.to_device(points, count);
      return 1;
    });
  });
}

// Solid and null pens only, as the drawing layer draws.
PRINTPLATFORM_API void* ExApi_CreatePen(int32_t style, int32_t width, uint32_t color, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreatePen", FailureTest::kZero), error, [&]() -> void* {
    // Other styles are refused rather than drawn as solid lines, so a caller asking for style 1
    // gets null and kErrorInvalidParameter.
    if (style != kPenSolid && style != kPenNull) {
      set_call_error(kErrorInvalidParameter);
      return nullptr;
    }
    // After the check above just two styles remain, so whatever is not null is solid. A new style
    // needs a change in both places.
    return platform::gdi::create_pen(style == kPenNull ? platform::gdi::PenStyle::kNull : platform::gdi::PenStyle::kSolid,
                                     width, color);
  });
}

PRINTPLATFORM_API void* ExApi_CreateSolidBrush(uint32_t color, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateSolidBrush", FailureTest::kZero), error,
                      [&]() -> void* { return platform::gdi::create_solid_brush(color); });
}

PRINTPLATFORM_API void* ExApi_CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                            uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateRectRgn", FailureTest::kZero), error,
                      [&]() -> void* { return platform::gdi::create_rect_region({left, top, right, bottom}); });
}

// The void pointer is cast without a check, so it must be null or a region, such as one from
// ExApi_CreateRectRgn. A null stays null through the cast and reaches select_clip_region. The
// region is passed as const, and the kind of region that results goes out as its number.
PRINTPLATFORM_API int32_t ExApi_SelectClipRgn(void* dc, void* region, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SelectClipRgn"), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) {
      return static_cast<int32_t>(c.select_clip_region(static_cast<const platform::gdi::Region*>(region)));
    });
  });
}
