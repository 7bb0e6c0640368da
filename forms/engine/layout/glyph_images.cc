/*
 * Draws a character as an image in its cell. zqfchr400_GaijiBitMap works out the cell from the
 * table's current entry, picks the image file and passes a rectangle to zqfchr402_BitMapPrint,
 * which has the device read, draw and release it. The media lock is held around those three device
 * steps. The table's `cur_x` moves on only when nothing failed.
 */
#include "forms/engine/layout/glyph_images.h"

#include <cstdio>
#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/layout/web_glyphs.h"

namespace formengine {
namespace {

constexpr int32_t kBitmapKind = 10;
constexpr int32_t kPngKind = 15;

// The image is released even after a failed draw, but a failed release is traced only when the
// draw succeeded. When the read fails, nothing is released.
int32_t zqfchr402_BitMapPrint(ZqErrCtx* ctx, Ditbl* ditbl, const GlyphImageDraw& draw) {
  void* work = ditbl->session != nullptr ? ditbl->session->device_work : nullptr;
  if (zqfmd001_vdget(ctx, ditbl, work, draw.file, draw.letter == 'a' ? kPngKind : kBitmapKind) < 0) {
    layout_trace(ctx, __LINE__, "zqfchr402_BitMapPrint", "zqfmd001_vdget");
    return -1;
  }
  const int32_t drawn = zqfmd005_vdwrt(ctx, ditbl, work, &draw);
  if (drawn < 0) layout_trace(ctx, __LINE__, "zqfchr402_BitMapPrint", "zqfmd005_vdwrt");
  if (zqfmd007_vddel(ctx, ditbl, work, &draw) < 0 && drawn >= 0) {
    layout_trace(ctx, __LINE__, "zqfchr402_BitMapPrint", "zqfmd007_vddel");
    return -1;
  }
  return drawn < 0 ? -1 : 0;
}

}  // namespace

// With the folder "/g", code 0xF040 gives "/g/F040.BMP", or "/g/VF040.BMP" at 90 degrees. snprintf
// returns the full length even when it cuts the text, which is how a path that is too long shows.
bool glyph_image_file(const Ditbl* ditbl, const CharField& field, uint32_t code, char* path) {
  const char* folder = ditbl->device.glyph_folder;
  const size_t length = std::strlen(folder);
  const char* separator = length > 0 && folder[length - 1] == '/' ? "" : "/";
  const int n = std::snprintf(path, kDevicePath, "%s%s%s%04X.BMP", folder, separator,
                              field.kanji_rotation == 90 ? "V" : "", code & 0xFFFF);
  return n > 0 && n < static_cast<int>(kDevicePath);
}

int32_t zqfchr400_GaijiBitMap(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table, uint32_t code) {
  const CharCtlEntry& e = table->entries[table->run_start];
  const int32_t x = table->cur_x - (e.advance == 0 ? e.dot_corr : 0) + char_cell_offset(*table);
  const int32_t y = char_piece_top(ditbl, *field, *table, 1);
  const bool web = (e.img & kCharWebGaiji) != 0;
  // A web external character whose glyph was not made draws nothing.
  const uint32_t index = table->run_start;
  const LayoutSettings& layout = ditbl->layout;
  // `glyph_info` runs parallel to the table's entries; a null array, an index past its size or a
  // value other than 1 counts as not made.
  const bool made =
      !web || (layout.glyph_info != nullptr && index < layout.glyph_info_size && layout.glyph_info[index] == 1);
  if ((field->rotation & 3) == 0 && made) {
    char file[kDevicePath];
    if (web ? !web_glyph_file(ditbl, *field, e, file) : !glyph_image_file(ditbl, *field, code, file)) {
      set_error(ctx, result_code("42", 0x12A0), "zqfchr400_GaijiBitMap");
      layout_trace(ctx, __LINE__, "zqfchr400_GaijiBitMap", "zqfchr400_GaijiBitMap");
      return -1;
    }
    const DeviceWork* work = ditbl->session != nullptr ? &ditbl->session->work : nullptr;
    const int32_t ox = work != nullptr ? work->origin_x : 0;
    const int32_t oy = work != nullptr ? work->origin_y : 0;
    // With x 7200, a page origin of 720 and a glyph width of 400, left is 6480 and right 6880.
    const GlyphImageDraw draw{web ? 'a' : 'A', file, x - ox, y - oy, x + static_cast<int32_t>(e.glyph_w) - ox,
                              y + static_cast<int32_t>(table->kanji_height) - oy};
    ExZqModMediaLock();
    const int32_t result = zqfchr402_BitMapPrint(ctx, ditbl, draw);
    // Released before the result is tested, so the error return does not leave the lock held.
    ExZqModMediaUnlock();
    if (result != 0) {
      layout_trace(ctx, __LINE__, "zqfchr400_GaijiBitMap", "zqfchr402_BitMapPrint");
      return -1;
    }
  }
  table->cur_x += static_cast<int32_t>(e.advance != 0 ? e.advance : e.glyph_w);
  return 0;
}

}  // namespace formengine
