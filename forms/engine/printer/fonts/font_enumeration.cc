// The device's font enumeration callback and the helpers the font
// selection and creation share.
#include <cstring>
#include <string>

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/platform/api_members.h"
#include "platform/gdi/font_catalog.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"

namespace formengine {
namespace {

using printplatform::LogFontA;

bool starts_with(const char* text, const std::string& word) {
  return !word.empty() && std::strncmp(text, word.c_str(), word.size()) == 0;
}

std::string ansi(const char* utf8) { return platform::os::utf8_to_ansi(utf8).value_or(std::string()); }

// Mincho or Gothic search: the first face of each kind of match is kept.
void search_word(FontTable* table, const LogFontA& font, uint32_t type, int32_t mode) {
  if (font.face_name[0] == '@' || (type & platform::gdi::kDeviceFontType) == 0) return;
  const char* face = font.face_name;
  const std::string words[2] = {mode == kFontMincho ? ansi("明朝") : ansi("ｺﾞｼｯｸ"),
                                mode == kFontMincho ? std::string() : ansi("ゴシック")};
  for (const std::string& word : words) {
    if (word.empty()) continue;
    int slot = -1;
    if (std::strcmp(face, word.c_str()) == 0) slot = 0;
    else if (starts_with(face, word)) slot = 1;
    else if (std::strstr(face, word.c_str()) != nullptr) slot = 2;
    if (slot >= 0 && table->candidates[slot].face_name[0] == '\0') table->candidates[slot] = font;
  }
}

}  // namespace

void copy_face(char* to, const char* from) {
  size_t kept = 0;
  const size_t most = platform::gdi::kLogFontFaceBytes - 1;
  while (from[kept] != '\0') {
    const size_t bytes = platform::os::ansi_lead_byte(static_cast<unsigned char>(from[kept])) &&
                                 from[kept + 1] != '\0' ? 2 : 1;
    if (kept + bytes > most) break;
    kept += bytes;
  }
  std::memmove(to, from, kept);
  std::memset(to + kept, 0, platform::gdi::kLogFontFaceBytes - kept);
}

ZqErrCtx* device_error_context(WinDevtbl* dev) {
  Zelct* session = dev->session;
  return session->error_context != nullptr ? session->error_context : &session->own_context;
}

int32_t enumerate_face(WinDevtbl* dev, const char* face, FontSearch& search, uint32_t* error) {
  search.fonttbl = dev->fonttbl;
  search.count = 0;
  search.result = 0;
  search.char_set = 0;
  return ExApi_EnumFontFamilies(dev->draw_dc, face, zqfcm319_fonts, reinterpret_cast<intptr_t>(&search), error);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfcm319_fonts(const printplatform::LogFontA* font, const printplatform::TextMetricA* metric,
                                  uint32_t type, intptr_t parameter) {
  auto* search = reinterpret_cast<FontSearch*>(parameter);
  if (search == nullptr || font == nullptr) return 0;
  FontTable* table = search->fonttbl;
  switch (search->mode) {
    case kFontCollect:
      // The first font, or a Shift-JIS font over one of another set.
      if (search->count == 0 ||
          (font->char_set == kShiftJisCharset && table->current.char_set != kShiftJisCharset))
        table->current = *font;
      ++search->count;
      return 1;
    case kFontMincho:
    case kFontGothic:
      search_word(table, *font, type, search->mode);
      ++search->count;
      return 1;
    case kFontProbe:
      ++search->count;
      search->char_set = metric != nullptr ? metric->char_set : font->char_set;
      if ((type & platform::gdi::kOutlineFontType) != 0) search->result = kProbeTrueType;
      else if ((type & platform::gdi::kDeviceFontType) != 0) search->result = kProbeDevice;
      else if ((type & platform::gdi::kRasterFontType) != 0) search->result = kProbeRaster;
      return 0;
    default: return 0;
  }
}
