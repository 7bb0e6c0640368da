// floatconv: numeric conversions and powers for compiled programs, datamanip
// (numeric SEARCH ALL keys) and intrinsics (double to work format).
//
// Forms (two-letter codes of the entry names QTR2<source><target>):
//   BI binary integer, two's complement, little-endian, 2/4/8/12/16 bytes
//      chosen by a width code (1..5);
//   ED zoned decimal, one digit per byte, sign in the zone of the last byte;
//   ID packed decimal, D / 2 + 1 bytes, sign in the last half-byte;
//   IF IEEE single (4 bytes) or double (8 bytes), little-endian;
//   EF external floating: sign, n mantissa characters, "E", exponent sign,
//      two exponent digits (n + 5 bytes).
//
// Every conversion entry takes (control area, descriptor), reads the
// descriptor without changing it, writes only the target item, keeps no state
// and returns kConversionDone or kConversionSizeError. The target is written
// in every case; the caller decides whether to use it after a size error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The calling program's control area. Its layout belongs to the runtime
// core; floatconv reads only its code-set byte.
struct PROGRAM_CONTROL_AREA;

// Describes the source and the target of one conversion. Built by the caller.
// The three bytes after an address describe that operand; which of them an
// entry reads depends on the forms involved:
//   binary, zoned, packed: Scale (value = integer x 10^-Scale), Digits (D),
//                          Type (binary width code 1..5);
//   external floating:     Scale (F, digits after the point), Digits (n,
//                          mantissa positions), Type (EF_* flags);
//   internal floating:     the four bytes Scale..Type read as one signed
//                          32-bit Length: 4 = single, anything else = double.
// Addresses are native, so the record is 32 bytes with explicit padding.
struct NumericOperandDescriptor {
  const void* source;     // the source item
  int16_t sourceScale;    // decimal scale, or F of an external floating source
  int8_t sourceDigits;    // D of a zoned or packed source, n of an EF source
  uint8_t sourceType;     // width code of a binary source, flags of an EF source
  uint32_t reserved1;     // padding, never read
  void* target;           // the target item
  int16_t targetScale;    // decimal scale, or F of an external floating target
  int8_t targetDigits;    // D of a binary, zoned or packed target, n of an EF target
  uint8_t targetType;     // width code of a binary target, flags of an EF target
  uint32_t reserved2;     // padding, never read
};
static_assert(sizeof(NumericOperandDescriptor) == 32);
static_assert(offsetof(NumericOperandDescriptor, sourceScale) == 8);
static_assert(offsetof(NumericOperandDescriptor, sourceType) == 11);
static_assert(offsetof(NumericOperandDescriptor, target) == 16);
static_assert(offsetof(NumericOperandDescriptor, targetScale) == 24);
static_assert(offsetof(NumericOperandDescriptor, targetType) == 27);

// The Length view of a floating operand: Scale, Digits and Type as one
// little-endian signed 32-bit number.
inline int32_t source_length(const NumericOperandDescriptor& d) {
  int32_t length;
  std::memcpy(&length, &d.sourceScale, sizeof length);
  return length;
}
inline int32_t target_length(const NumericOperandDescriptor& d) {
  int32_t length;
  std::memcpy(&length, &d.targetScale, sizeof length);
  return length;
}
inline void set_source_length(NumericOperandDescriptor& d, int32_t length) {
  std::memcpy(&d.sourceScale, &length, sizeof length);
}
inline void set_target_length(NumericOperandDescriptor& d, int32_t length) {
  std::memcpy(&d.targetScale, &length, sizeof length);
}

// Binary width codes.
enum : uint8_t {
  BI_WIDTH_2 = 1,
  BI_WIDTH_4 = 2,
  BI_WIDTH_8 = 3,
  BI_WIDTH_12 = 4,
  BI_WIDTH_16 = 5,
};

// Flags of an external floating operand.
enum : uint8_t {
  EF_POINT = 0x80,              // the mantissa holds a point character (n counts it)
  EF_PLUS_AS_SPACE = 0x40,      // a positive mantissa shows a space, not "+"
  EF_EXP_PLUS_AS_SPACE = 0x20,  // a positive exponent shows a space, not "+"
  EF_COMMA_POINT = 0x10,        // the point character is ","
};

// Results of the conversion entries.
enum : int32_t {
  kConversionDone = 0,
  kConversionSizeError = 16,  // too many digits, or an infinite or NaN source
};

// The argument block of the power entries: three addresses.
struct PowerOperands {
  const double* base;
  const void* exponent;  // int32_t for QTR3PWFB, double for QTR3PWFF
  double* result;
};

// Results of the power entries.
enum : int32_t {
  kPowerDone = 0,
  kPowerUndefined = -1,  // no defined value; the result is 0
};

// Callers that bound entries by number on the original system used these
// ordinals; ELF binds by name, so they are kept only as documentation of the
// interface (and for any table that maps numbers to names).
enum FloatconvOrdinal : int {
  kOrdinalQTR2EFBI = 1,
  kOrdinalQTR2EFIF = 2,
  kOrdinalQTR2BIEF = 3,
  kOrdinalQTR2IFBI = 4,
  kOrdinalQTR2IFID = 5,
  kOrdinalQTR2IFED = 6,
  kOrdinalQTR2IFEF = 7,
  kOrdinalQTR2BIIF = 8,
  kOrdinalQTR2IDIF = 9,
  kOrdinalQTR2EDIF = 10,
  kOrdinalQTR3PWFB = 11,
  kOrdinalQTR3PWFF = 12,
};

#define FLOATCONV_EXPORT extern "C" __attribute__((visibility("default")))

// Into internal floating; always kConversionDone.
FLOATCONV_EXPORT int32_t QTR2BIIF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);
FLOATCONV_EXPORT int32_t QTR2EDIF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);
FLOATCONV_EXPORT int32_t QTR2IDIF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);
FLOATCONV_EXPORT int32_t QTR2EFIF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);

// Internal floating into binary, zoned and packed (rounded half up).
FLOATCONV_EXPORT int32_t QTR2IFBI(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);
FLOATCONV_EXPORT int32_t QTR2IFED(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);
FLOATCONV_EXPORT int32_t QTR2IFID(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);

// External floating output (QTR2BIEF always kConversionDone).
FLOATCONV_EXPORT int32_t QTR2BIEF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);
FLOATCONV_EXPORT int32_t QTR2IFEF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);

// External floating into binary (truncated).
FLOATCONV_EXPORT int32_t QTR2EFBI(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor*);

// Powers: double ** int32 and double ** double. The control area is not read.
FLOATCONV_EXPORT int32_t QTR3PWFB(const PROGRAM_CONTROL_AREA*, const PowerOperands*);
FLOATCONV_EXPORT int32_t QTR3PWFF(const PROGRAM_CONTROL_AREA*, const PowerOperands*);

#undef FLOATCONV_EXPORT
