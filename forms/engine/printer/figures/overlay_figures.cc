// Figures drawn by the overlay drawing library: styled and slanted lines
// and rounded or styled boxes, in twips on the draw context. The library
// is bound once per device by its module number.
#include <cstring>
#include <utility>

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/figures/ruled_lines.h"
#include "forms/engine/session/engine_strings.h"
#include "forms/overlay/overlay_drawing.h"
#include "forms/platform/api_members.h"
#include "platform/os/libraries/dynamic_library.h"

namespace formengine {
namespace {

using ExtLineEntry = int32_t (*)(void*, int32_t, int32_t, int32_t, int32_t, OverlayLineAttr*, MngObjectRecord*);
using ExtRectangleEntry = int32_t (*)(void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, OverlayLineAttr*,
                                      const OverlayBoxAttr*, MngObjectRecord*);

// A twip is 1/1440 inch, so five units of 1/7200 inch make one.
constexpr int32_t kTwipsPer7200 = 5;

// The attribute blocks as the library's callers lay them out: 72 and 28
// bytes, zeroed, the library's records at their start.
union LineAttributes {
  // Zeroing goes through the byte array, so the space after the record is cleared as well.
  OverlayLineAttr attr;
  uint8_t bytes[72];
};
union BoxAttributes {
  OverlayBoxAttr attr;
  uint8_t bytes[28];
};
// A record that outgrew its block would escape the zeroing in part, so the build stops instead.
static_assert(sizeof(OverlayLineAttr) <= 72 && sizeof(OverlayBoxAttr) <= 28);

// Division drops the remainder toward zero: 14 becomes 2 and -14 becomes -2.
int32_t twips(int32_t position) { return position / kTwipsPer7200; }

// Translates a line style into the library's record, for lines and box borders alike. Everything
// not set here stays zero.
void fill_line_attributes(const Ditbl* ditbl, const WinDevtbl* dev, const LineStyle& style, LineAttributes& out) {
  std::memset(out.bytes, 0, sizeof out.bytes);
  OverlayLineAttr& a = out.attr;
  const int32_t width = twips(style.width);
  // A width under one device pixel is passed as 0. At 300 pixels per inch, 20 units are 4 twips,
  // and 4 * 300 / 1440 gives 0; 25 units are 5 twips, which reach one pixel and stay 5. The
  // product is 64-bit so that a large width cannot overflow it.
  a.width = int64_t{width} * ditbl->prinf->x_resolution / 1440 < 1 ? 0 : width;
  // The library numbers kinds 3 and 4 the other way round; other kinds pass unchanged.
  switch (style.kind) {
    case 3: a.kind = 4; break;
    case 4: a.kind = 3; break;
    default: a.kind = style.kind;
  }
  a.endStyle = style.end_style == 0 ? 3 : style.end_style == 1 ? 2 : 1;
  a.colour = session_colour(dev, style.colour);
  if (style.kind == 8) {
    // The five dash lengths fill slots 0 to 4 and the offset goes into slot 5, all in twips.
    for (int i = 0; i < 5; ++i) a.pattern[i] = twips(style.dashes[i]);
    a.pattern[5] = twips(style.dash_offset);
    a.patternCount = style.dash_count;
  }
  if (style.kind == 10) a.waveSize = twips(style.gap);
  const PrinterSettings& settings = ditbl->printer;
  if (settings.overlay_line_options[0] == 1) a.edgeLine |= 0x01;
  if (settings.overlay_line_options[1] == 1) a.geometricPen = 1;
}

// Each result stands for a whole pattern and cannot be built by combining bits: pattern 3, which
// sides_of_pattern draws without its bottom, gives 48, although 16 and 32 go with the patterns
// lacking the top and the right side. Patterns outside 3 to 10 give 0, where all four sides are
// drawn.
int32_t open_sides(uint16_t pattern) {
  switch (pattern) {
    case 3: return 48;
    case 4: return 16;
    case 5: return 32;
    case 6: return 64;
    case 7: return 35;
    case 8: return 33;
    case 9: return 67;
    case 10: return 65;
    default: return 0;
  }
}

}  // namespace

// Clearing the entries matters as much as unloading: zqfvd024_loadoverlaylib takes two non-null
// entries as proof that the library is bound. A second call finds a null handle and does nothing
// more.
void unload_overlay_library(WinDevtbl* dev) {
  if (dev->overlay_library != nullptr) platform::os::free_library(dev->overlay_library);
  dev->overlay_library = nullptr;
  dev->ext_line = dev->ext_rectangle = nullptr;
}

// A line through the library: positions in twips, y up from the top of
// the printable area as the twips mapping has it.
int32_t overlay_line(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const LineItem* line) {
  // The cancel check comes first, so a cancelled page does not cause the library to be loaded.
  if (figure_cancelled(ctx, ditbl, dev, 0x12A1, "zqfvd021_ksn")) return -1;
  if (zqfvd024_loadoverlaylib(ctx, ditbl, dev) != 0) return -1;
  LineAttributes attributes;
  fill_line_attributes(ditbl, dev, line->style, attributes);
  const auto entry = reinterpret_cast<ExtLineEntry>(dev->ext_line);
  // The origin is added before the conversion, so rounding happens once, on the sum. With no
  // origin, y 7200 becomes -1440. The library answers 0 for failure, the reverse of the routines
  // here.
  if (entry(dev->draw_dc, twips(line->x1 + dev->origin_x), -twips(line->y1 + dev->origin_y),
            twips(line->x2 + dev->origin_x), -twips(line->y2 + dev->origin_y), &attributes.attr, nullptr) == 0) {
    set_error(ctx, result_code("09", 0x02B1), "Fodrawline");
    device_trace(ctx, "zqfvd021_ksn", "foExtLine", __LINE__);
    return -1;
  }
  return 0;
}

int32_t overlay_box(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const BoxItem* box, bool shaded_already) {
  if (figure_cancelled(ctx, ditbl, dev, 0x12A2, "zqfvd022_box")) return -1;
  if (zqfvd024_loadoverlaylib(ctx, ditbl, dev) != 0) return -1;
  const PrinterSettings& settings = ditbl->printer;
  int32_t left = twips(box->left + dev->origin_x), right = twips(box->right + dev->origin_x);
  int32_t top = twips(box->top + dev->origin_y), bottom = twips(box->bottom + dev->origin_y);
  // Corners may arrive in either order. They are sorted while y still grows downwards, before the
  // call negates it.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);

  uint32_t error = 0;
  void* dc = dev->draw_dc;
  // A box already shaded in pixels gets kind 0 here, which skips the brush selection and leaves
  // fill at 0.
  uint8_t kind = shaded_already ? 0 : box->shading_kind;
  int32_t fill = 0;
  void* solid = nullptr;
  void* previous_brush = nullptr;
  if (kind != 0) {
    // The shading brushes are monochrome patterns, which GDI paints in the context's text and
    // background colours, so the shading colour has to be set as text colour.
    ExApi_SetTextColor(dc, session_colour(dev, box->shading_colour), &error);
    // A code becomes a brush kind unless vd_by_overlay is 1; then 255 stays and the density is
    // passed instead. Code 247 thus means brush 1 in the first case and a fill of 50 in the
    // second.
    if (kind == 255 && settings.vd_by_overlay != 1) kind = shade_of_code(box->shading_code).kind;
    if (kind == 255) {
      fill = shade_of_code(box->shading_code).density;
    } else if (kind >= 1 && kind <= 10) {
      solid = kind == 10 ? ExApi_CreateSolidBrush(session_colour(dev, box->shading_colour), &error) : nullptr;
      // If the solid brush for kind 10 could not be made, the device's own brush 10 takes its
      // place.
      previous_brush = ExApi_SelectObject(dc, solid != nullptr ? solid : dev->brushes[kind].brush, &error);
      fill = kFillSelectedBrush;
    }
  }
  const int32_t flags = settings.vd_by_overlay == 1 && settings.vd_overlay_keep == 0 ? 1 : 0;
  LineAttributes line;
  fill_line_attributes(ditbl, dev, box->line, line);
  BoxAttributes sides;
  std::memset(sides.bytes, 0, sizeof sides.bytes);
  sides.attr.openSides = open_sides(box->sides);
  for (int i = 0; i < 4; ++i) sides.attr.cornerRadius[i] = static_cast<uint16_t>(twips(box->radii[i]));
  const auto entry = reinterpret_cast<ExtRectangleEntry>(dev->ext_rectangle);
  // The result is kept until the brush is put back and deleted, so a failed drawing cleans up too.
  const int32_t drawn = entry(dc, left, -top, right, -bottom, fill, flags, &line.attr, &sides.attr, nullptr);
  // The old brush must go back first, since GDI does not delete an object still selected into a
  // context.
  if (previous_brush != nullptr) ExApi_SelectObject(dc, previous_brush, &error);
  if (solid != nullptr) ExApi_DeleteObject(solid, &error);
  if (drawn == 0) {
    set_error(ctx, result_code("09", 0x02B1), "Fodrawrectangle");
    device_trace(ctx, "zqfvd022_box", "foExtRectangle", __LINE__);
    return -1;
  }
  return 0;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd024_loadoverlaylib(ZqErrCtx* ctx, Ditbl*, WinDevtbl* dev) {
  // Both overlay routines call this for each figure; once the entries are bound it returns at
  // once.
  if (dev->ext_line != nullptr && dev->ext_rectangle != nullptr) return 0;
  const char* name = ExZqModGetName(dev->module, kOverlayLibraryId);
  if (name == nullptr || *name == '\0') {
    set_error(ctx, result_code("9A", 0x02B1), "ExZqModGetName", 126);
    device_trace(ctx, "zqfvd024_loadoverlaylib", "ExZqModGetName", __LINE__, kOverlayLibraryId);
    return -1;
  }
  uint32_t error = 0;
  dev->overlay_library = platform::os::load_installed_library(name, reinterpret_cast<const void*>(&unload_overlay_library), &error);
  if (dev->overlay_library == nullptr) {
    set_error(ctx, result_code("9A", 0x02B1), "ExZqModLoad", error);
    device_trace(ctx, "zqfvd024_loadoverlaylib", "ExZqModLoad", __LINE__, error);
    return -1;
  }
  dev->ext_line = platform::os::find_symbol(dev->overlay_library, engine_string(kOverlayLineString));
  // The second entry is looked up only if the first was found, so the single null test below
  // covers both.
  dev->ext_rectangle = dev->ext_line == nullptr ? nullptr
                                                : platform::os::find_symbol(dev->overlay_library,
                                                                            engine_string(kOverlayRectangleString));
  if (dev->ext_rectangle == nullptr) {
    // Drops a half-bound library and its entries, so a later figure starts the binding afresh.
    unload_overlay_library(dev);
    set_error(ctx, result_code("9A", 0x02B2), "ExZqModGetAddress", 127);
    device_trace(ctx, "zqfvd024_loadoverlaylib", "ExZqModGetAddress", __LINE__, 127);
    return -1;
  }
  return 0;
}
