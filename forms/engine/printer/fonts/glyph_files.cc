// The glyphs of web external characters: the session's glyph library
// (bound once by its bare name and entry) writes a character's glyph as a
// PNG file into the session's glyph folder; its refusals become the
// session's result codes.
#include "forms/engine/printer/fonts/glyph_files.h"

#include "forms/engine/layout/glyph_folder.h"
#include "forms/engine/layout/web_glyphs.h"
#include "forms/engine/printer/fonts/glyph_request.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/printer/figures/ruled_lines.h"
#include "forms/platform/api_members.h"
#include "platform/os/libraries/dynamic_library.h"

namespace formengine {
namespace {

constexpr const char* kRoutine = "zqfchr_GetGlyphFile";

int32_t fail(ZqErrCtx* ctx, uint32_t code, const char* callee, int32_t line, uint32_t value = 0) {
  set_error(ctx, code, nullptr, value);
  device_trace(ctx, kRoutine, callee, line, value);
  return -1;
}

int32_t bind_glyph_library(ZqErrCtx* ctx, const PrinterSettings& settings, WinDevtbl* dev) {
  if (dev->glyph_entry != nullptr) return 0;
  uint32_t error = 0;
  if (dev->glyph_library == nullptr) {
    // Only a library of the installation, never a path the settings give.
    if (installed_library_name(settings.glyph_library, 0))
      dev->glyph_library = platform::os::load_installed_library(
          settings.glyph_library, reinterpret_cast<const void*>(&bind_glyph_library), &error);
    if (dev->glyph_library == nullptr) return fail(ctx, result_code("9O", 0x02B0), "ExZqModLoad", __LINE__, error);
  }
  if (settings.glyph_entry[0] != '\0') dev->glyph_entry = ExZqModGetAddress(dev->glyph_library, settings.glyph_entry, &error);
  if (dev->glyph_entry == nullptr) {
    release_glyph_library(dev);
    return fail(ctx, result_code("9O", 0x02B1), "ExZqModGetAddress", __LINE__, error);
  }
  return 0;
}

// The result code of the library's reason for a refusal; 0 for the reasons
// that only say there was nothing to write.
uint32_t refusal_code(uint32_t reason) {
  switch (reason) {
    case 1: return result_code("09", 0x02B0);
    case 2: return result_code("9Q", 0x02B0);
    case 3: return result_code("9R", 0x02B0);
    case 4: return result_code("09", 0x02B1);
    case 5: return result_code("18", 0x02B0);
    case 6:
    case 7: return 0;
    case 8: return result_code("21", 0x02B8);
    case 9: return result_code("09", 0x02B2);
    default: return result_code("09", 0x02B3);
  }
}

}  // namespace

int32_t make_field_glyphs(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const CharField& field, CharCtlTbl* table) {
  uint8_t* info = zqfchr511_GetGlyphInfoAddr(ctx, ditbl, field.web_gaiji, table->char_count);
  if (info == nullptr) return -1;
  // The glyphs take the field's colour; the device's text keeps its own.
  const uint8_t colour = dev->colour_index;
  dev->colour_index = field.colour;
  // The glyph's height in twips: the full-width height of the field.
  const int32_t height = static_cast<int32_t>(table->kanji_height / 5);
  int32_t result = 0;
  for (uint32_t i = 0; i < table->char_count && result == 0; ++i) {
    char name[5];
    web_glyph_name(field, table->entries[i], name);
    const GlyphCharacter character{name, two_byte_code(field, table->entries[i]), i, height};
    const int32_t made = zqfchr_GetGlyphFile(ctx, ditbl, dev, &character);
    if (made < 0) {
      device_trace(ctx, "zqfchr_GetGlyphFile", "zqfchr_GetGlyphFile", __LINE__);
      result = -1;
    }
    info[i] = made == 1 ? 1 : 0;
  }
  dev->colour_index = colour;
  return result;
}

void release_glyph_library(WinDevtbl* dev) {
  if (dev->glyph_library != nullptr) ExZqModUnload(dev->glyph_library);
  dev->glyph_library = nullptr;
  dev->glyph_entry = nullptr;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfchr_GetGlyphFile(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const GlyphCharacter* character) {
  if (bind_glyph_library(ctx, settings_of(ditbl), dev) != 0) return -1;
  const char* folder = zqfchr520_GetGlyphDir(ctx, ditbl);
  if (folder == nullptr) {
    device_trace(ctx, kRoutine, "zqfchr520_GetGlyphDir", __LINE__);
    return -1;
  }
  GlyphFont font{};
  font.resolution = static_cast<int32_t>(ditbl->prinf->x_resolution);
  font.height = character->height;
  font.colour = session_colour(dev, dev->colour_index);
  font.background[0] = font.background[1] = font.background[2] = 255;
  GlyphRequest request{};
  request.version = kGlyphRequestVersion;
  request.kind = kGlyphKindPng;
  request.folder = folder;
  request.name = character->name;
  request.code = character->code;
  request.glyph_reference = character->glyph_reference;
  request.font = &font;
  const int32_t made = reinterpret_cast<GlyphEntry>(dev->glyph_entry)(&request);
  if (request.warning != 0) device_trace(ctx, kRoutine, "GlyphWarning", __LINE__, request.warning);
  if (made != 0) return 1;
  const uint32_t code = refusal_code(request.reason);
  if (code == 0) {
    device_trace(ctx, kRoutine, "GlyphNothing", __LINE__, request.reason);
    return 0;
  }
  release_glyph_library(dev);
  return fail(ctx, code, "GlyphLibrary", __LINE__, request.reason);
}
