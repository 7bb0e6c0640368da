// The fields of a program record, decoded from either form: the current one
// (32-bit length, name at 60) or the old one of version 10.3 (16-bit length,
// name at 36, 16-bit list counts and offsets).
#pragma once

#include <cstdint>

namespace debugengine {

struct record_list {
  int32_t count;
  uint32_t offset;  // from the record start; 0 when absent
};

struct program_fields {
  int64_t length;
  uint8_t kind;
  int8_t depth;
  int16_t id;
  uint8_t flags;       // bit 7 recursive, bit 6 name flag
  uint8_t charset;     // bits 0-3 class, bit 7 variant
  uint8_t attributes;  // bit 7 attr_c, bit 6 attr_d
  uint8_t attr_e_byte; // bit 0 attr_e
  uint8_t state;       // bit 4 not debuggable, bit 2 national data
  uint8_t national;    // bits 3-5 group, bits 6-7 national form
  record_list entries, second, third, sections;
  int32_t name_length;
  uint32_t name_offset;
};

inline constexpr uint32_t kProgramHead = 60;
inline constexpr uint32_t kOldProgramHead = 36;

// Decodes the head at `record` (the caller has checked that the head's bytes
// are there: kProgramHead or kOldProgramHead).
program_fields decode_program_record(const uint8_t* record, bool old_form);

}  // namespace debugengine
