// Checked access to the bytes of one section image and to the converted
// header, and the byte orders of a conversion: a read takes big-endian file
// integers, a write the tables' integers in the machine's order (unless they
// keep the file's); the output's order is `ConvSettings.native_values`.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/fields/record_walkers.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {

// 1 when the input's integers are little-endian.
inline uint8_t input_native(const ConvSettings* settings) {
  return settings->direction == kWriteDirection && settings->keep_big_endian == 0 ? 1 : 0;
}

// The 16-bit number at `at`: the machine's order when `native` is 1, else swapped.
inline uint16_t load16(const uint8_t* at, uint8_t native) {
  uint16_t value;
  fcget16(at, &value, native);
  return value;
}
// The 32-bit number at `at`: the machine's order when `native` is 1, else swapped.
inline uint32_t load32(const uint8_t* at, uint8_t native) {
  uint32_t value;
  fcget32(at, &value, native);
  return value;
}
// Stores `value` at `at`: the machine's order when `native` is 1, else swapped.
inline void store16(uint8_t* at, uint16_t value, uint8_t native) { fcget16(&value, at, native); }

// A section's bytes; every read is checked against its length.
struct SectionBytes {
  const uint8_t* data = nullptr;
  uint32_t length = 0;

  bool holds(uint32_t at, uint32_t width) const { return data != nullptr && at <= length && width <= length - at; }
  bool byte(uint32_t at, uint8_t* value) const {
    if (!holds(at, 1)) return false;
    *value = data[at];
    return true;
  }
  bool int16(uint32_t at, uint8_t native, uint16_t* value) const {
    if (!holds(at, 2)) return false;
    *value = load16(data + at, native);
    return true;
  }
};

// The section of entry `index` (input j, output 100 + j).
inline SectionBytes section_bytes(const FormDefContext* context, int index) {
  const SectionEntry& entry = context->entries[index];
  return {entry.data, entry.data == nullptr ? 0u : entry.length};
}

// A byte of the converted header (output entry 100); 0 past its end.
inline uint8_t header_byte(const FormDefContext* context, uint32_t at) {
  uint8_t value = 0;
  section_bytes(context, kOutputEntryBase).byte(at, &value);
  return value;
}

// Header byte 33 bit 0: item and group references in 2-byte units.
inline bool unit_mode(const FormDefContext* context) { return (header_byte(context, kHeaderDirectoryFlags) & 1) != 0; }
// Header byte 33 bit 6: section directory variant A.
inline int variant_bit(const FormDefContext* context) { return (header_byte(context, kHeaderDirectoryFlags) >> 6) & 1; }

// True for a class 0 definition whose version byte names the PMD layout.
inline bool pmd_file(const ConvSettings* settings) {
  return settings->definition_class == 0 && fccIsPmdFile(settings->version) == 1;
}
// The code kind of the conversion's source.
inline uint8_t source_kind(const ConvSettings* settings) { return settings->code_pair >> 4; }
// The code kind of the conversion's target.
inline uint8_t target_kind(const ConvSettings* settings) { return settings->code_pair & 0x0F; }
// True when the target code kind is UCS-2 (kind 5 or 6).
inline bool ucs2_target(const ConvSettings* settings) { return target_kind(settings) == 5 || target_kind(settings) == 6; }

// The blank a target code kind pads with (the first byte of a UCS-2 blank
// in the target's order comes from `ucs2_blank`).
inline uint8_t single_blank(uint8_t target) { return target <= 2 ? 0x40 : 0x20; }

// Records `code` in the error block and returns it (-903 unless given).
inline int32_t refuse(FormDefError* error, int32_t code = kUnconvertible) {
  record_error(error, code);
  return code;
}

// Output appended at the walk's position, each step checked against the
// room left: -253 or -353 when it would not fit, nothing written past it.
// True when `count` more bytes fit the output.
inline bool has_room(const WalkOutput* output, uint32_t count) { return count <= output->capacity - output->produced; }
// Where the next output byte goes.
inline uint8_t* output_at(WalkOutput* output) { return output->data + output->produced; }
// Appends `count` bytes; 0, or the overflow code when they do not fit.
inline int32_t append(WalkOutput* output, const uint8_t* bytes, uint32_t count, const ConvSettings* settings,
                      FormDefError* error) {
  if (!has_room(output, count)) return refuse(error, overflow_code(settings));
  if (count > 0) std::memmove(output_at(output), bytes, count);
  output->produced += count;
  return 0;
}
// Appends `count` bytes of `value`; 0, or the overflow code when they do not fit.
inline int32_t append_fill(WalkOutput* output, uint8_t value, uint32_t count, const ConvSettings* settings,
                           FormDefError* error) {
  if (!has_room(output, count)) return refuse(error, overflow_code(settings));
  std::memset(output_at(output), value, count);
  output->produced += count;
  return 0;
}

// Converts `width` bytes at `input` as one field of `type` and appends the
// result; 0 or the conversion flags, or a negative code.
inline int32_t append_field(const uint8_t* input, uint32_t width, uint16_t type, WalkOutput* output,
                            ConvSettings* settings, FormDefError* error) {
  const FieldRow row{static_cast<uint16_t>(width), 0, 1, type};
  if (width > 0xFFFF) return refuse(error);
  const int32_t result =
      fcconvrecord(input, output_at(output), output->capacity - output->produced, 1, &row, settings, error);
  if (result < 0) return result;
  output->produced += settings->output_length;
  return result;
}

// Appends the alignment bytes of `kind` for an output whose absolute
// length is `total`.
inline int32_t append_padding(WalkOutput* output, uint32_t total, uint32_t kind, ConvSettings* settings,
                              FormDefError* error) {
  uint8_t bytes[256];
  const int32_t result = fcpad(bytes, total, kind, settings);
  if (result < 0) return refuse(error, result);
  return append(output, bytes, settings->output_length, settings, error);
}

}  // namespace formdefs
