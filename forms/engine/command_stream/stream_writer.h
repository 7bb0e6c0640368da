// The writer of the device command stream and the routines it needs
// beside the records: the colour number of a field and the button images.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

namespace formengine {

// What code 95 asks the device to draw: a button image file in a square.
struct ButtonDraw {
  int32_t kind;         // drawing kind 103
  const char* file;
  int32_t left;
  int32_t top;
  int32_t side;
};

// What an image control write asks the device to draw: an image file in
// a box of the page (1/7200 inch from the page origin) with its draw
// flags (0x01 keep the aspect, 0x02 centre, 0x04 scale to the box, 0x100
// a fixed image, 0x200 the media type 6 option).
struct ImageFileDraw {
  int32_t kind;         // drawing kind 86
  const char* file;
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  uint32_t flags;
};
inline constexpr int32_t kImageFileDrawKind = 86;

// The built-in image of a button kind (1 to 4) and size class (0 small,
// 1 medium, 2 large): a BMP file of 446, 1,214 or 2,702 bytes.
const uint8_t* button_image(int kind, int size_class, uint32_t* length);
// The size class of a resolution unit: 0 below 150, 1 below 480, else 2.
int button_size_class(uint32_t unit);

}  // namespace formengine

using formengine::Ditbl;
using formengine::DeviceWork;

extern "C" {
// Carries out a device command stream record by record: 0, or -1 at an invalid or failed record.
int32_t zqfwr000_write(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work, const void* buffer, uint32_t length);
// Code 95: writes the button image of the kind once per session and size,
// then draws it at the current position.
int32_t ZqCtl_button(ZqErrCtx* ctx, Ditbl* ditbl, DeviceWork* work, int32_t kind);
// Deletes the button image files this session made.
void ZqCtl_ButtonDelete(Ditbl* ditbl);
// The colour number of a field's colour word: -1 when it sets none.
int32_t Zqccm_ColourNumber(uint16_t colour_word);
}
