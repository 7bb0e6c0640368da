/*
 * Describes the icon as text, one letter per pixel, and hands it out as shared objects. The
 * palette turns the letters into colours; the image ties palette and rows together, and the icon
 * points to the image.
 */
#include "files/tools/window/main/program_icon.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

// A letter used in the rows needs an entry here; the dot has none because it stands for
// transparency.
constexpr ui::IconColour kPalette[] = {
    {'k', 0x000000}, {'s', 0x9A9A9A}, {'d', 0xD8D8D8}, {'o', 0xE07B1A},
};

// 32 by 32; '.' is transparent.
constexpr const char* kRows[] = {
    "................................",
    "................................",
    "................................",
    ".....kkkkkkkkkkkkkkkkkkkkkk.....",
    ".....kssssssssssssssssssssk.....",
    ".....ksddddddddddddddddddsk.....",
    ".....ksddddddddddddddddddsk.....",
    ".....ksddddddddddddddddddsk.....",
    ".....ksddddddkkkkkkddddddsk.....",
    ".....ksddddddkkkkkkddddoook.....",
    ".....ksdddddddddddddddooook.....",
    ".....ksddddddddddddddoooosk.....",
    ".....ksdddddddddddddoooodsk.....",
    ".....ksddddddddddddooooddsk.....",
    ".....kssssssssssssoooossssk.....",
    ".....ksddddddddddooooddddsk.....",
    ".....ksdddddddddoooodddddsk.....",
    ".....ksddddddddooooddddddsk.....",
    ".....ksdddddddoooodddddddsk.....",
    ".....ksddddddooookkddddddsk.....",
    ".....ksdddddooookkkddddddsk.....",
    ".....ksddddooooddddddddddsk.....",
    ".....ksdddoooodddddddddddsk.....",
    ".....ksddooooddddddddddddsk.....",
    ".....ksdoooodddddddddddddsk.....",
    ".....ksdoooddddddddddddddsk.....",
    ".....ksddddddddddddddddddsk.....",
    ".....kssssssssssssssssssssk.....",
    ".....kkkkkkkkkkkkkkkkkkkkkk.....",
    "................................",
    "................................",
    "................................",
};

}  // namespace

const ui::IconImage& program_icon_image() {
  // The size must agree with the drawing: 32 strings of 32 characters. The palette count follows
  // the array, so a new colour needs no change here.
  static const ui::IconImage image{32, 32, kPalette, sizeof kPalette / sizeof kPalette[0], kRows};
  return image;
}

const ui::Icon& program_icon() {
  // Built on the first call and kept until the program ends, so callers may hold the reference. It
  // carries no instance, unlike the icon of the window class, but shares the same image.
  static const ui::Icon icon{nullptr, "RivezeIcon", false, &program_icon_image()};
  return icon;
}

}  // namespace filetoolwin
