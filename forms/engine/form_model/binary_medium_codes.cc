/*
 * Translates numeric codes into line, pitch and fill values and into colour words. The functions
 * are plain lookups that share no state. Line and pitch codes use their second value only for 255
 * and 511, while the colour functions rework the word passed in and return it.
 */
#include "forms/engine/form_model/binary_medium_codes.h"

#include "forms/engine/form_model/medium_model.h"

namespace formengine::form_model {
namespace {

constexpr uint8_t kColourCodes[17] = {0x00, 0x10, 0x04, 0x08, 0x03, 0x07, 0x0B, 0x0F, 0x17,
                                      0x11, 0x30, 0x28, 0x23, 0x27, 0x2B, 0x2F, 0x37};

// The code must be at most 16, which both callers check, as it indexes the table directly.
uint16_t coded(uint16_t word, uint16_t code) {
  return static_cast<uint16_t>(((word | kColourGiven) & ~(kColourPalette | 0x3F)) | kColourCodes[code]);
}

uint16_t palette(uint16_t word, uint16_t index) {
  return static_cast<uint16_t>(((word | kColourGiven | kColourPalette) & 0xFF00) | (index & 0xFF));
}

}  // namespace

int32_t line_code(uint16_t code, uint16_t second) {
  switch (code) {
    case 2: return 900;
    case 3: return 600;
    // A second value of 80 gives 900, the same as code 2; zero must not reach the division.
    case 255: return second != 0 ? 72000 / second : 1200;
    case 256: return 1190;
    case 257: return 907;
    case 258: return 595;
    case 511: return second / 2;
    default: return 1200;
  }
}

int32_t pitch_code(uint16_t code, uint16_t second) {
  switch (code) {
    case 1: return 720;
    case 2: return 540;
    case 3: return 450;
    case 4: return 360;
    case 5: return 300;
    // 50 gives 720, the same as code 1.
    case 255: return second != 0 ? 36000 / second : 0;
    case 256: return 722;
    case 257: return 538;
    case 258: return 453;
    case 259: return 354;
    case 260: return 297;
    case 511: return second / 4;
    default: return 0;
  }
}

uint8_t fill_code(uint16_t code, bool page) {
  switch (code) {
    case 1: return 231;
    case 2: return 224;
    case 4: return 225;
    case 5: return 227;
    case 6: return 226;
    case 7: return 228;
    case 8: return 229;
    case 9: return 230;
    case 10: return 240;
    case 3: return 246;
    default: return page ? 246 : 0;
  }
}

uint16_t page_colour(uint16_t word, uint16_t code, uint16_t second) {
  if (code <= 16) return coded(word, code);
  // Only the low byte of the index is kept, so 300 selects 44.
  if (code == 255) return palette(word, second);
  return coded(word, 0);
}

uint16_t item_colour(uint16_t word, uint16_t code, uint16_t second) {
  if (code <= 16) return coded(word, code);
  if (code == 255 && second <= 15) return palette(word, second);
  // Unlike a page, which falls back to code 0, an item loses both flags and counts as having no
  // colour given.
  return static_cast<uint16_t>(word & ~(kColourGiven | kColourPalette));
}

}  // namespace formengine::form_model
