// The fixed face names of overlay text in the ANSI code page.
#include "forms/overlay/paint/text_faces.h"

#include <array>
#include <string>

#include "platform/gdi/log_font.h"

namespace backdrop::paint::faces {
namespace {

using Families = std::array<std::string, 6>;  // 111 to 113, then 211 to 213

// Converts the six special names in an order special_family relies on for its index: the 111 to
// 113 group at 0 to 2, the 211 to 213 group at 3 to 5.
Families special_families() {
  const char* const names[6] = {"ＶＺ特殊１１１", "ＶＺ特殊１１２", "ＶＺ特殊１１３",
                                "ＶＺ特殊２１１", "ＶＺ特殊２１２", "ＶＺ特殊２１３"};
  Families families;
  for (size_t i = 0; i < families.size(); ++i) families[i] = platform::gdi::ansi_face(names[i]);
  return families;
}

}  // namespace

const char* courier_new() { return "Courier New"; }

const char* mincho() {
  // The static string keeps the returned pointer valid for later callers.
  static const std::string name = platform::gdi::ansi_face("ＭＳ 明朝");
  return name.c_str();
}

const char* gothic() {
  static const std::string name = platform::gdi::ansi_face("ＭＳ ゴシック");
  return name.c_str();
}

const char* special_family(int font_type, bool two_hundreds) {
  static const Families families = special_families();
  if (font_type < 2 || font_type > 4) return nullptr;
  // The range check above keeps the index within 0 to 5; type 3 with `two_hundreds` gives 3 + 3 -
  // 2 = 4.
  return families[static_cast<size_t>((two_hundreds ? 3 : 0) + font_type - 2)].c_str();
}

}  // namespace backdrop::paint::faces
