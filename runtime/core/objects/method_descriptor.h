// The method descriptor compiled code builds for every INVOKE of a system
// class: the same record reaches the class dispatcher (QTR9SCLS), the bind
// table class and the OLE classes. It holds addresses, so it keeps the
// field order and the widths of its other fields with native 8-byte
// addresses; the offsets in the comments are those of the 32-bit record.
#pragma once

#include <stdint.h>

#include "runtime/core/objects/object_blocks.h"

struct METHOD_DESCRIPTOR {
  uint8_t call_flags;                   // 0   METHOD_CALL_BOUND
  uint8_t name_flags;                   // 1   METHOD_NAME_*, METHOD_BOUND_KIND_*, METHOD_RETURNING_UNSET
  uint8_t status;                       // 2   METHOD_FAILED, set by the class
  uint8_t unused_3;                     // 3
  const char* name;                     // 4
  uint32_t name_length;                 // 8   bytes
  OBJECT_HEADER* target;                // 12  the receiving object of an instance call (null: NULL)
  uint32_t unused_16;                   // 16
  int32_t dispatch_id;                  // 20  member number of a bound call
  const uint8_t* class_name;            // 24  length byte, then the name (the dispatcher selects by it)
  const uint16_t* types;                // 28  one VARTYPE per parameter (bound calls)
};

// call_flags: the call is bound through type information (the DISPID and
// the parameter types are given; no name lookup).
inline constexpr uint8_t METHOD_CALL_BOUND = 0x10;
// name_flags.
inline constexpr uint8_t METHOD_NAME_FROM_ITEM = 0x80;    // a data item: trailing blanks are not part of the name
inline constexpr uint8_t METHOD_NAME_NATIONAL = 0x10;     // two bytes a character
inline constexpr uint8_t METHOD_BOUND_KIND_MASK = 0x60;   // the invoke kind of a bound call
inline constexpr uint8_t METHOD_BOUND_KIND_GET = 0x20;
inline constexpr uint8_t METHOD_BOUND_KIND_PUT = 0x40;
inline constexpr uint8_t METHOD_BOUND_KIND_PUT_REFERENCE = 0x60;
inline constexpr uint8_t METHOD_RETURNING_UNSET = 0x01;   // the RETURNING item holds no valid reference yet
// status: the invocation failed and the failure was reported.
inline constexpr uint8_t METHOD_FAILED = 0x80;
