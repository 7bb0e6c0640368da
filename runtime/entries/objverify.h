// libobjverify.so: QTR9OCHK, which compiled programs call to check that an
// automation object (of the system class "*OLE") supports an interface or
// belongs to a class, both named by their identifiers. The library links no
// other deliverable: it reaches the core through the caller's control area.
#pragma once

#include <stdint.h>

#include "runtime/core/runcore.h"

#define OBJVERIFY_API extern "C" __attribute__((visibility("default")))

// Built by compiled code; field order and widths as the system's, addresses
// native (offsets in comments are those of the 32-bit record).
struct OBJECT_CHECK_REQUEST {
  void* const* reference_item;          // 0   its first word is the object (its header), or null
  uint8_t mode;                         // 4   OBJECT_CHECK_CLASS; clear: an interface check
  uint8_t reserved_5[3];
  const uint8_t* expected_id;           // 8   16 bytes: the interface or class identifier
  const char* expected_name;            // 12  UTF-8, for messages
  uint32_t expected_name_length;        // 16  bytes
};
#define OBJECT_CHECK_CLASS 0x80

// Messages of a failed check (one insert: the expected name); the run unit
// then ends with the same number.
#define OBJECT_CHECK_NO_MEMORY 937
#define OBJECT_CHECK_FAILED 222

OBJVERIFY_API void QTR9OCHK(PROGRAM_CONTROL_AREA* area, const OBJECT_CHECK_REQUEST* request);
