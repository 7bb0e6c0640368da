/*
 * Keeps one mark byte per character in a buffer held by the layout settings, and turns character
 * codes into the paths of PNG files. prepare_web_glyphs sizes and clears the buffer, then runs the
 * device routine that makes the glyphs; after the write, remove_field_glyphs deletes the file
 * behind each nonzero mark. Marks and table entries are matched by index, so both steps need the
 * same table in the same order. The buffer is reused from field to field until free_glyph_info
 * releases it.
 */
#include "forms/engine/layout/web_glyphs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

// Smallest buffer allocated, so that short fields of differing lengths share one: a request for 10
// bytes gets 256, and a later one for 200 reuses it.
constexpr uint32_t kLeastGlyphInfo = 256;

}  // namespace

uint8_t* zqfchr511_GetGlyphInfoAddr(ZqErrCtx* ctx, Ditbl* ditbl, uint8_t web_gaiji, uint32_t size) {
  LayoutSettings& layout = ditbl->layout;
  if (web_gaiji == 0) {
    set_error(ctx, result_code("09", 0x00B2), "zqfchr511_GetGlyphInfoAddr");
    layout_trace(ctx, __LINE__, "zqfchr511_GetGlyphInfoAddr", "zqfchr511_GetGlyphInfoAddr");
    return nullptr;
  }
  // A reused buffer is returned with its old contents; a caller that needs empty marks clears it,
  // as prepare_web_glyphs does.
  if (layout.glyph_info != nullptr && layout.glyph_info_size >= size) return layout.glyph_info;
  free_glyph_info(ditbl);
  const uint32_t bytes = std::max(size, kLeastGlyphInfo);
  void* buffer = nullptr;
  printplatform::ZqSpgetList list[] = {{&buffer, bytes}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  // Requests above 16,777,216 bytes are refused without calling the allocator and are reported
  // like a failed allocation, with error 0.
  const MemHandle handle = size > (1u << 24) ? nullptr : ExZqMemSpget(list, &error);
  if (handle == nullptr) {
    set_error(ctx, result_code("21", 0x40B1), "ExZqMemSpget", error);
    layout_trace(ctx, __LINE__, "zqfchr511_GetGlyphInfoAddr", "ExZqMemSpget", error);
    return nullptr;
  }
  layout.glyph_info_handle = handle;
  layout.glyph_info = static_cast<uint8_t*>(buffer);
  layout.glyph_info_size = bytes;
  std::memset(layout.glyph_info, 0, bytes);
  return layout.glyph_info;
}

// Resets the size together with the pointers, since the reuse test depends on both; calling it
// without a buffer does nothing harmful.
void free_glyph_info(Ditbl* ditbl) {
  LayoutSettings& layout = ditbl->layout;
  if (layout.glyph_info_handle != nullptr) ExZqMemSpdel(layout.glyph_info_handle);
  layout.glyph_info_handle = nullptr;
  layout.glyph_info = nullptr;
  layout.glyph_info_size = 0;
}

// Reads the table's full-width height and pitch, so these must be set before the call. Both font
// names become empty, and the line bits are cleared in the field itself, which affects what is
// drawn later.
int32_t zqfchr005_webgaijiinfo(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table) {
  if (stream_device(ditbl)) {
    set_error(ctx, result_code("9P", 0x0BB1), "zqfchr005_webgaijiinfo");
    layout_trace(ctx, __LINE__, "zqfchr005_webgaijiinfo", "zqfchr005_webgaijiinfo");
    return -1;
  }
  table->kanji_each = table->ank_each = 1;
  table->kanji_prop_font = table->ank_prop_font = 0;
  table->kanji_font_h = table->ank_font_h = table->kanji_height;
  table->kanji_font_pitch = table->ank_font_pitch = table->kanji_pitch;
  table->kanji_font_name[0] = table->ank_font_name[0] = '\0';
  field->line_flags &= static_cast<uint8_t>(~(kLineUnder | kLineThickUnder | kLineStrike | kLineDoubleStrike |
                                              kLineStrikeField | kLineDoubleStrikeField));
  return 0;
}

int32_t prepare_web_glyphs(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table) {
  if (zqfchr511_GetGlyphInfoAddr(ctx, ditbl, field->web_gaiji, table->char_count) == nullptr) return -1;
  // Marks left by an earlier field would otherwise make remove_field_glyphs delete files for
  // characters of this one.
  std::memset(ditbl->layout.glyph_info, 0, ditbl->layout.glyph_info_size);
  DeviceArgs args;
  args.value = field->colour;
  args.data = field;
  args.length = sizeof *field;
  // The table is not part of the arguments, so it is set as the current one during the device
  // call. The previous table is put back before the result is looked at, hence after a failure
  // too.
  CharCtlTbl* kept = ditbl->char_table;
  ditbl->char_table = table;
  void* work = ditbl->session != nullptr ? ditbl->session->device_work : nullptr;
  const int32_t result = run_device(ctx, ditbl, work, DeviceRoutine::zqfchr_GetGlyphFile, args, "zqfchr_GetGlyphFile");
  ditbl->char_table = kept;
  return result < 0 ? -1 : 0;
}

void web_glyph_name(const CharField& field, const CharCtlEntry& entry, char* name) {
  // The mask keeps the name at four digits, which with the terminator fills the five bytes: code
  // 0x8A gives 008A.
  std::snprintf(name, 5, "%04X", two_byte_code(field, entry) & 0xFFFF);
}

bool web_glyph_file(const Ditbl* ditbl, const CharField& field, const CharCtlEntry& entry, char* path) {
  const char* folder = ditbl->layout.glyph_dir;
  if (folder[0] == '\0') return false;
  char name[5];
  web_glyph_name(field, entry, name);
  const int n = std::snprintf(path, kDevicePath, "%s/%s.PNG", folder, name);
  // snprintf returns the length the full path needs, so a value of kDevicePath or more means it
  // was cut short.
  return n > 0 && n < static_cast<int>(kDevicePath);
}

// Expects the table used when the marks were made. The count is held to the buffer's size, so a
// longer table does not read past its end.
void remove_field_glyphs(Ditbl* ditbl, const CharField& field, const CharCtlTbl& table) {
  LayoutSettings& layout = ditbl->layout;
  if (field.web_gaiji == 0 || layout.glyph_info == nullptr) return;
  const uint32_t count = std::min(table.char_count, layout.glyph_info_size);
  for (uint32_t i = 0; i < count; ++i) {
    if (layout.glyph_info[i] == 0) continue;
    // Cleared before the deletion, so a second call finds nothing to do; a deletion that fails is
    // not tried again.
    layout.glyph_info[i] = 0;
    char path[kDevicePath];
    uint32_t error = 0;
    // A file of a character met twice is already gone.
    if (web_glyph_file(ditbl, field, table.entries[i], path)) ExZqFilDeleteFile(path, &error);
  }
}

}  // namespace formengine
