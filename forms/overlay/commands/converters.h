// The element converters of the printer-command conversion: each lets a
// decoder of backdropcore read its element (and the attributes in front of
// it) and writes the element's ESC Q and FS commands into the scratch
// writer. Each answers the bytes written, the decoder's negative result
// unchanged, or -4 when the commands do not fit in the scratch area.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/overlay/commands/command_writer.h"
#include "forms/overlay/overlay.h"

namespace backdrop::commands {

// One converter call: the element cursor and the bytes left behind it, the
// scratch writer, the walk's attributes, the printer's dots per inch (160,
// 240 or 400) and the draw state.
struct ConverterCall {
  const uint8_t** cursor;
  int32_t* remaining;
  CommandWriter* out;
  OverlayPrimitiveAttributes* attributes;
  uint16_t resolution;
  OverlayDrawState* state;
};

// The text converter's extras.
struct TextCall {
  OverlayTextElement* element;
  uint8_t edition;          // medium edition 0 or 1
  int16_t codeType;         // the read's code type
  MiconvContext* conversion;
};

int32_t fovdline(const ConverterCall& call);
int32_t fovdsegline(const ConverterCall& call);
int32_t fovdrect(const ConverterCall& call);
int32_t fovdcircle(const ConverterCall& call);
int32_t fovdellipse(const ConverterCall& call);
int32_t fovdruled(const ConverterCall& call, uint8_t edition);
int32_t fovdarchatch(const ConverterCall& call);
int32_t fovdcharacter(const ConverterCall& call, const TextCall& text);

// The image hook: converts a raster image element into the work areas
// itself, moving *current on to the node that holds the write position.
int32_t fovdimage(const ConverterCall& call, OverlayWorkArea** current, uint8_t* image_scratch);

// The result of a converter from its writer: the bytes written, or -4 when
// a write was refused.
inline int32_t written(const ConverterCall& call) {
  return call.out->ok() ? static_cast<int32_t>(call.out->size()) : kOverlayTooSmall;
}

}  // namespace backdrop::commands
