// The glyph scan of an external character folder: "XXXX.BMP" files are
// normal glyphs, "VXXXX.BMP" vertical ones (XXXX a hexadecimal code).
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "forms/engine/pages/page_control.h"

namespace formengine {
namespace {

// Marks, in two bitmaps of the device state, the character codes that have a bitmap file in a
// folder. Each file name is filtered by extension, stripped of a vertical prefix and parsed as
// hexadecimal.
constexpr size_t kPatternLimit = 1040;

// Four digits keep the code within 0xFFFF, and the digit check comes first because std::stoul
// would also take "0x1F" or a sign.
bool hex_code(const std::string& text, uint32_t* code) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  *code = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
  return true;
}

bool bmp_extension(const std::string& extension) {
  return extension.size() == 4 && extension[0] == '.' && std::toupper(extension[1]) == 'B' &&
         std::toupper(extension[2]) == 'M' && std::toupper(extension[3]) == 'P';
}

}  // namespace
}  // namespace formengine

using namespace formengine;

// Succeeds when at least one glyph is found; an unopenable folder gives an empty loop and -1.
extern "C" int32_t Zqccm_GlyphScan(Ditbl* ditbl, const char* folder) {
  if (folder == nullptr || std::strlen(folder) + std::strlen("/*.BMP") >= kPatternLimit) return -1;
  DeviceState& device = ditbl->device;
  std::error_code error;
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    const std::filesystem::path& path = entry.path();
    if (!bmp_extension(path.extension().string())) continue;
    std::string stem = path.stem().string();
    uint8_t* bitmap = device.glyph_normal;
    if (stem.size() == 5 && (stem[0] == 'V' || stem[0] == 'v')) {
      bitmap = device.glyph_vertical;
      stem.erase(0, 1);
    }
    uint32_t code = 0;
    if (!hex_code(stem, &code)) continue;
    // Highest bit first: "V0041.BMP" sets byte 8, mask 0x40, in the vertical map.
    bitmap[code / 8] |= static_cast<uint8_t>(0x80u >> (code % 8));
    found = true;
  }
  return found ? 0 : -1;
}
