// References into the group bodies, moved with the bodies' heads.
#include "forms/engine/formdefs/fields/group_bodies.h"

#include "forms/engine/formdefs/fields/section_access.h"

namespace formdefs {

uint16_t move_body_reference(uint16_t value, bool flagged, const ConvSettings* settings,
                             const FormDefContext* context) {
  const uint16_t flag = flagged ? (value & 0x8000) : 0;
  uint32_t offset = flagged ? (value & 0x7FFFu) : value;
  const bool units = unit_mode(context);
  if (units) offset *= 2;
  // Count the bodies of the input's section 12 that start before the offset.
  const SectionBytes bodies = section_bytes(context, 12);
  const uint8_t native = input_native(settings);
  const bool reading = settings->direction != kWriteDirection;
  uint32_t moved = 0;
  if (offset != 0) {
    uint32_t at = 0;
    uint32_t before = 0;
    uint16_t body_length = 0;
    while (at < offset && bodies.int16(at, native, &body_length) && body_length != 0xFFFF && body_length != 0) {
      at += body_length;
      ++before;
    }
    if (at == offset) {
      const uint32_t shift = kBodyHeadGrowth * before;
      if (reading) {
        moved = offset + shift;
      } else if (offset >= shift) {
        moved = offset - shift;
      }
    }
  }
  if (units) moved /= 2;
  // An offset that the field cannot hold reaches no body either.
  const uint32_t field = flagged ? 0x7FFFu : 0xFFFFu;
  if (moved > field) moved = 0;
  return static_cast<uint16_t>(flag | moved);
}

}  // namespace formdefs
