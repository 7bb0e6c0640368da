// The records compiled code hands to the OLE classes (INVOKE on *OLE,
// *OLE-ARRAY and *OLE-EXCEPTION) and the conversion requests of QTR9OCNV.
// Records that hold addresses keep the field order and the widths of their
// other fields, with native (8-byte) addresses; the offsets in comments are
// those of the 32-bit original. The argument list holds no address and is
// byte-exact, and so is each ITEM_ATTRIBUTE in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "objects/automation/item_attribute.h"
#include "platform/com/dispatch_call.h"
#include "runtime/core/objects/method_descriptor.h"
#include "runtime/core/objects/object_blocks.h"

namespace automation {



// Byte-exact: a head of 12 bytes, then one ITEM_ATTRIBUTE per USING
// parameter and one for the RETURNING item, each leading to the next by its
// own length.
struct ARGUMENT_LIST {
  uint32_t unused_0;                    // 0
  uint32_t count;                       // 4   USING parameters
  uint8_t flags;                        // 8   OLE_RETURNING_GIVEN
  uint8_t unused_9[3];                  // 9
};
static_assert(sizeof(ARGUMENT_LIST) == 12);
inline constexpr uint8_t OLE_RETURNING_GIVEN = 0x80;

struct INVOKE_REQUEST {
  METHOD_DESCRIPTOR* method;            // 0
  const ARGUMENT_LIST* arguments;       // 4
  void* returning;                      // 8   the RETURNING item (an OBJECT_REFERENCE for the factory methods)
  void* parameters[1];                  // 12  one data address per USING item, in order
};

// QTR9OCNV requests 8, 12 and 16: one item and one variant.
struct CONVERSION_REQUEST {
  const ITEM_ATTRIBUTE* attribute;      // 0
  void* data;                           // 4
  platform::com::Variant* variant;      // 8
  const uint8_t* name_pool;             // 12  class names of object references
  uint8_t code_set;                     // 16  OLE_CODE_SET_ANSI or OLE_CODE_SET_UNICODE
  uint8_t option;                       // 17
  uint8_t narrow_national_space;        // 18  1: the national space is U+0020
  uint8_t big_endian;                   // 19  1: national data is big-endian
};
inline constexpr uint8_t OLE_CODE_SET_UNICODE = 2;
inline constexpr uint8_t OLE_OPTION_WRAP_COBOL_OBJECT = 0x80;

// QTR9OCNV requests 20 and 24: a whole argument list and a call's arguments.
struct ARGUMENTS_CONVERSION_REQUEST {
  const ARGUMENT_LIST* arguments;       // 0
  void* pointers;                       // 4   20: a cell for the new pointer array; 24: the pointer array
  platform::com::DispatchParameters* parameters;  // 8
  uint32_t failed_argument;             // 12  out: from 1
  const uint8_t* name_pool;             // 16
  uint8_t code_set;                     // 20
  uint8_t option;                       // 21
  uint8_t narrow_national_space;        // 22
  uint8_t big_endian;                   // 23
};

// QTR9OCNV request 28: frees what request 20 made.
struct AREA_RELEASE_REQUEST {
  void** pointers;                      // 0
  const ARGUMENT_LIST* arguments;       // 4
};

enum : int32_t {
  OCNV_INTO_PRESET_VARIANT = 8,
  OCNV_INTO_ITEM = 12,
  OCNV_INTO_NEW_VARIANT = 16,
  OCNV_INTO_PARAMETER_AREA = 20,
  OCNV_INTO_DISPATCH_PARAMETERS = 24,
  OCNV_FREE_PARAMETER_AREA = 28,
};

// The codes of QTR9OLE0, QTR9OARY and QTR9OEXP.
enum : int32_t {
  OLE_CODE_INSTANCE = 0,
  OLE_CODE_CLASS = 1,
  OLE_CODE_PROCESS_END = 4,
  OLE_CODE_NEW_OBJECT = 8,
};

// QTR9OEXP code 8: an exception object made from a COM result.
struct EXCEPTION_FROM_RESULT {
  uint32_t result;
  platform::com::ExceptionInfo* info;   // or null
  OBJECT_REFERENCE* target;
};

// Attribute codes the classes read besides those of the conversions.
enum : uint8_t {
  ITEM_CODE_ALPHANUMERIC_EDITED = 44,
  ITEM_CODE_ALPHANUMERIC_TOO = 0x81,
  ITEM_CODE_ALPHANUMERIC = 0x82,
  ITEM_CODE_NATIONAL = 0x84,
  ITEM_CODE_POINTER = 0x87,
  ITEM_CODE_OBJECT_REFERENCE = 0x8D,
  ITEM_CODE_ALPHANUMERIC_VARYING = 0x92,
  ITEM_CODE_NATIONAL_VARYING = 0x94,
};

// The attribute blocks of a list: parameter i (from 0), and the RETURNING
// item's after the last parameter; null when a block on the way gives a
// length shorter than a block, longer than kMaxAttributeLength, or not a
// whole number of words (the blocks hold 32-bit fields).
inline constexpr int16_t kMaxAttributeLength = 256;
inline const ITEM_ATTRIBUTE* attribute_at(const ARGUMENT_LIST* list, uint32_t index) {
  const auto* at = reinterpret_cast<const uint8_t*>(list) + sizeof(ARGUMENT_LIST);
  for (uint32_t i = 0;; ++i) {
    int16_t length;
    std::memcpy(&length, at, sizeof length);
    if (length < static_cast<int16_t>(sizeof(ITEM_ATTRIBUTE)) || length > kMaxAttributeLength ||
        length % alignof(ITEM_ATTRIBUTE) != 0) {
      return nullptr;
    }
    if (i == index) return reinterpret_cast<const ITEM_ATTRIBUTE*>(at);
    at += length;
  }
}

}  // namespace automation
