// The device work area of a session: the attributes of the field being
// written that the command stream sets and the device writers read, the
// page origin and the current print position, the text defaults and the
// overlay block. One per session, inside the session block.
#pragma once

#include <cstdint>

#include "forms/engine/devices/device_state.h"

namespace formengine {

inline constexpr uint32_t kWorkDataBuffer = 4096;
inline constexpr uint32_t kWorkLinkBuffer = 1024;
inline constexpr int32_t kNoWidthLimit = 412724;

// Bits of the flag byte shared by codes 10 and 32.
inline constexpr uint8_t kEmphasisBits = 0x03;
inline constexpr uint8_t kLineDecorationMask = 0xDC;  // bits 2, 3, 4, 6, 7

// The font kinds of codes 12 (half-width) and 14 (full-width) as the work
// area keeps them: half-width 1 the OCR face (on PDF the extended Gothic
// one) and 3 the Gothic face; full-width 1 the Gothic face (what a bold
// field asks for), 2 the others.
inline constexpr uint8_t kHalfKindOcr = 1;
inline constexpr uint8_t kHalfKindGothic = 3;
inline constexpr uint8_t kFullKindGothic = 1;

// Work flags of the SIA stream device, set by line writes: bit 0 while the
// caller's own line goes to the device, bit 2 once a line has gone.
inline constexpr uint8_t kWorkLineInProgress = 0x01;
inline constexpr uint8_t kWorkLineWritten = 0x04;

struct ColourWord {
  uint8_t set;
  uint8_t flag_bits;   // bits 0-3
  uint16_t high;
  uint16_t low;
};

struct DeviceWork {
  int32_t fld_width;
  uint8_t fld_kind;              // 1 national, 2 alphanumeric
  uint8_t code_kind;
  uint32_t kanji_pitch;
  uint32_t ank_pitch;
  uint32_t kanji_size;           // 1/10 point
  uint32_t ank_size;
  uint8_t kanji_style;
  uint8_t ank_style;
  int32_t kanji_rotation;
  int32_t ank_rotation;
  uint8_t kanji_rot90;
  uint8_t ank_rot90;
  uint8_t kanji_font_kind;       // code 14
  uint8_t ank_font_kind;         // code 12
  char kanji_face[32];
  char ank_face[32];
  uint8_t flag_byte;             // emphasis (10) and line decorations (32)
  uint8_t line_attribute;
  uint8_t decoration;            // bits 0-5
  int32_t vertical_position;
  int32_t saved_vertical;
  int32_t line_height;
  int32_t line_pitch;
  ColourWord colours[2];         // codes 72/73 and 88/89
  int16_t points[2][2];
  int16_t rectangle[4];
  uint8_t two_bit_switch;
  uint32_t mask;
  int32_t value4;
  int32_t value13;
  int32_t value15;
  int32_t value48;
  uint8_t value98[2];
  int32_t value102;
  int32_t value103;
  int32_t value104;
  int32_t value105;
  int32_t value109;
  uint8_t line_definition[20];
  uint8_t layout[64];
  uint8_t partition[64];
  uint8_t block16[16];
  uint8_t block192[192];
  uint8_t* buffer108;            // the caller's buffer for code 108, when there is one
  uint32_t buffer108_size;
  uint32_t buffer108_length;
  // Code 108 without a caller's buffer: the link target of the next text,
  // in the session's text code.
  uint8_t link_text[kWorkLinkBuffer];
  uint32_t link_length;
  uint8_t data[2][kWorkDataBuffer];
  uint32_t data_length[2];
  // Codes 114 and 115: the field and data being written, for the messages.
  uint32_t field_ref;
  uint32_t data_ref;
  uint32_t data_ref_length;
  // Page origin and current position, 1/7200 inch.
  int32_t origin_x;
  int32_t origin_y;
  int32_t cur_x;
  int32_t cur_y;
  int32_t partition_offset;
  uint32_t resolution_unit;      // r of the button images
  // Text defaults (page set-up).
  uint16_t full_ratio;
  uint16_t half_ratio;
  uint16_t steps[8];
  uint16_t line_unit;
  uint8_t media_mode;
  uint8_t work_flags;            // kWorkLine* (SIA device)
  char text_buffers[2][512];
  OverlayBlock overlay;
};

}  // namespace formengine
