// The maker's special faces of the extra planes 2 to 4: the faces whose
// digits begin with ２ for fields that want Gothic or already use that
// family, then the faces beginning with １ that serve every field; the "@"
// forms where the field's face is an "@" face drawn horizontally.
#include <string>

#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "platform/os/codepages/code_page.h"

namespace formengine {
namespace {

std::string ansi(const char* utf8) { return platform::os::utf8_to_ansi(utf8).value_or(std::string()); }

struct PlaneFaces {
  const char* first;
  const char* second;
};

const PlaneFaces* faces_of_plane(uint8_t plane) {
  static const PlaneFaces kFaces[] = {
      {"ＶＺ特殊２１２", "ＶＺ特殊１１２"},
      {"ＶＺ特殊２１１", "ＶＺ特殊１１１"},
      {"ＶＺ特殊２１３", "ＶＺ特殊１１３"},
  };
  return plane >= 2 && plane <= 4 ? &kFaces[plane - 2] : nullptr;
}

// Whether the field's kanji face is the special face of plane 3.
bool special_family(const WinDevtbl* dev, const ZqCharRun* run) {
  if (run != nullptr && run->kanji_font.special_family != 0) return true;
  static const std::string face = ansi("ＶＺ特殊２１１");
  const char* current = dev->kanji_face != nullptr ? dev->kanji_face : "";
  if (current[0] == '@') ++current;
  return face == current;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_CrtYmkFont(Ditbl* ditbl, WinDevtbl* dev, const char* face, FontRequest* request) {
  if (try_face(ditbl, dev, face, request)) return 0;
  device_trace(device_error_context(dev), "zqfwr_CrtYmkFont", face, __LINE__);
  return -1;
}

extern "C" int32_t zqfwr350_YmkFont(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest* request) {
  const PlaneFaces* faces = faces_of_plane(dev->current_plane);
  if (faces == nullptr) {
    device_trace(device_error_context(dev), "zqfwr350_YmkFont", "zqfwr_YmkGtcFont", __LINE__, dev->current_plane);
    return -1;
  }
  const std::string at = run != nullptr && run->kanji_font.horizontal_at != 0 ? "@" : "";
  if (special_family(dev, run) || dev->field_gothic == 1) {
    if (zqfwr_CrtYmkFont(ditbl, dev, (at + ansi(faces->first)).c_str(), request) == 0) return 0;
  }
  if (zqfwr_CrtYmkFont(ditbl, dev, (at + ansi(faces->second)).c_str(), request) == 0) return 0;
  device_trace(device_error_context(dev), "zqfwr350_YmkFont", "zqfwr350_YmkFont", __LINE__);
  return -1;
}
