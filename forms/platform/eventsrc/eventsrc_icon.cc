#include "forms/platform/eventsrc/eventsrc_icon.h"

namespace eventsrc {
namespace {

namespace ui = platform::ui;

constexpr ui::IconColour kPalette[] = {
    {'k', 0x000000}, {'b', 0x1F5FBF}, {'w', 0xFFFFFF}, {'g', 0x1E6E2E}, {'G', 0x3CC850},
};

// 32 by 32; '.' is transparent.
constexpr const char* kRows[] = {
    "................................",
    "................................",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
    "....kbbbbbbbbbbbbbbbbbbbbbbk....",
    "....kbbbbbbbbbbbbbbbbbbbbbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwkkkkkkkkkkkkkwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwkkkkkkkkkkkkkwwbbk....",
    "....kbbbwwwwwgggggggwwwwwbbk....",
    "....kbbbwwwwwgGGGGGgwwwwwbbk....",
    "....kbbbwwwwwgGGGGGgwwwwwbbk....",
    "....kbbbwwkkkgGGGGGgkkkwwbbk....",
    "....kbbbwwwwwgGGGGGgwwwwwbbk....",
    "....kbbbwwwwwgggggggwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwkkkkkkkkkkkkkwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbwwwwwwwwwwwwwwwwwbbk....",
    "....kbbbbbbbbbbbbbbbbbbbbbbk....",
    "....kbbbbbbbbbbbbbbbbbbbbbbk....",
    "....kkkkkkkkkkkkkkkkkkkkkkkk....",
    "................................",
    "................................",
};

const ui::IconImage kImage{32, 32, kPalette, sizeof kPalette / sizeof kPalette[0], kRows};

}  // namespace

const ui::Icon& switcher_icon() {
  static const char module = 0;
  static const ui::Icon icon{&module, "#128", false, &kImage};
  return icon;
}

}  // namespace eventsrc
