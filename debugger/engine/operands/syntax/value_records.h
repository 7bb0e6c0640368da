// Value records: the value of an item, a literal or an intermediate result.
// The first 32-bit word is the value kind, which fixes the layout; the
// variable kinds carry their n data bytes right after their fixed part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

enum value_kind : uint32_t {
  kValueInt32 = 0x4001,
  kValueUnsigned32 = 0x4011,
  kValueInt64 = 0x4002,
  kValueUnsigned64 = 0x4012,
  kValueFloat = 0x4020,
  kValueDouble = 0x4021,
  kValueFloat16 = 0x4022,
  kValueText = 0x4080,
  kValueNational = 0x4081,
  kValueBytes = 0x4082,
  kValueFigurative = 0x4101,
  kValueZoned = 0x4111,
  kValueExternalFloat = 0x4112,
  kValueBoolean = 0x4114,
  kValueObjectRef = 0x4201,
};

struct value_int32 {
  uint32_t kind;
  void* next;  // not used
  int32_t value;
};
struct value_int64 {
  uint32_t kind;
  void* next;
  int64_t value;
};
struct value_float {
  uint32_t kind;
  void* next;
  float value;
};
struct value_double {
  uint32_t kind;
  void* next;
  double value;
};
struct value_float16 {
  uint32_t kind;
  uint8_t value[16];
};
struct value_text {
  uint32_t kind;
  uint8_t unused[3];
  uint8_t code_set;  // the session's EBCDIC switch when it was made
  uint16_t all;      // 1: written with ALL
  uint16_t unused_2;
  uint32_t length;
};
struct value_national {
  uint32_t kind;
  uint8_t unused;
  uint8_t code_set;
  uint8_t form;      // 1: written in hexadecimal
  uint8_t content;   // 1: a national literal of single-byte characters
  uint16_t all;
  uint16_t unused_2;
  uint32_t length;
};
struct value_bytes {
  uint32_t kind;
  uint8_t unused[4];
  uint16_t all;
  uint16_t unused_2;
  uint32_t length;
};
struct value_figurative {
  uint32_t kind;
  uint32_t word;
  uint16_t figurative;  // 0 ZERO, 1 SPACE, 2 HIGH-VALUE, 3 LOW-VALUE, 4 QUOTE, 5 NULL
  uint16_t unused;
};
// 0x4111 zoned digits, 0x4112 external floating point, 0x4114 boolean.
struct value_digits {
  uint32_t kind;
  uint8_t unused[3];
  uint8_t code_set;
  uint8_t form_flags;
  uint8_t unused_2;
  uint16_t mantissa_digits;
  uint16_t scale;
  uint16_t all;
  uint32_t length;
};
struct value_object_ref {
  uint32_t kind;
  uint32_t word;
  name_record* class_name;  // shared with every copy
  void* second_name;        // shared with every copy
  uint32_t kind_word;
  uint64_t reference;
  uint32_t gone;            // 1: the object no longer exists
};

// The value kinds a value record may have.
bool is_value_kind(uint32_t kind);
// The record's size: its fixed part, and its data bytes for the variable
// kinds. A kind that is no value kind answers 0.
size_t value_record_size(const void* record);

}  // namespace debugengine
