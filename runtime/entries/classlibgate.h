// libclasslibgate.so: QTR9SCLS, the entry through which an INVOKE on a system
// class reaches the library of that class, and QTR9CLIB, the system class
// "*COB-BINDTABLE": a table of data-item descriptions built with REGISTER
// and BIND methods and read back with GET- methods.
#pragma once

#include <stdint.h>

#include "runtime/core/objects/method_descriptor.h"
#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/runcore.h"

#define CLASSLIBGATE_API extern "C" __attribute__((visibility("default")))

// Built by compiled code. Records that hold addresses keep the system's
// field order and widths, with native addresses (offsets in comments are
// those of the 32-bit record).

// The addresses an invocation passes: its method, its using list, the
// RETURNING item (or null) and the USING parameters in order.
struct InvocationBlock {
  METHOD_DESCRIPTOR* method;
  const uint8_t* using_list;            // a UsingListDescriptor
  void* returning;
  void* parameters[1];                  // as many as the using list counts
};

// UsingListDescriptor (byte-exact): the USING count (32 bits) at 0, the
// RETURNING flag byte at 4 (0x80: present), then from 8 one
// ParameterDescriptor per USING parameter and that of the RETURNING item.
#define USING_LIST_RETURNING 0x80
#define USING_LIST_FIRST 8
// ParameterDescriptor (byte-exact, variable length): its length (16 bits)
// at 0, the class code at 2, the attribute flags at 3 (0x08 signed), a
// further attribute byte at 4, the object-reference flags at 5 (0x80 typed),
// the digit count (signed) at 6, the scale (16 bits) at 8, the item's length
// (32 bits) at 12 and an offset from the data base (32 bits) at 16: the
// length field of classes 146, 148 and 44, the class name (length byte and
// characters) of a typed object reference.
#define PARAMETER_SIGNED 0x08
#define PARAMETER_TYPED 0x80

// Class codes.
#define CLASS_BINARY 1
#define CLASS_BINARY_BIG_ENDIAN 2
#define CLASS_ALPHANUMERIC 130
#define CLASS_NATIONAL 132
#define CLASS_POINTER 135
#define CLASS_OBJECT_REFERENCE 141

// The table of a "*COB-BINDTABLE" instance (its class part).
struct BindFormFlags {
  uint8_t verb;                         // BIND_FORM_REGISTER or BIND_FORM_BIND
  uint8_t length;                       // BIND_FORM_VARYING or BIND_FORM_LARGE_DATA
  uint8_t indicator;                    // BIND_FORM_INDICATOR
  uint8_t zero;
};
#define BIND_FORM_REGISTER 0x80
#define BIND_FORM_BIND 0x40
#define BIND_FORM_VARYING 0x80
#define BIND_FORM_LARGE_DATA 0x40
#define BIND_FORM_INDICATOR 0x80

struct BindItem {
  void* address;
  const uint8_t* descriptor;            // its ParameterDescriptor
};
struct BindEntry {
  BindItem value;
  BindItem length;                      // -VARYING or -LARGE-DATA
  BindItem large_data;                  // -LARGE-DATA
  BindItem indicator;                   // -INDICATOR
  BindItem identifier;                  // BIND
  uint8_t* identifier_copy;             // BIND with an alphanumeric or national identifier
};
struct BindTable {
  uint32_t capacity;
  uint32_t count;
  BindFormFlags* forms;
  BindEntry* entries;
};

// GET- results.
#define BIND_GET_DONE 0
#define BIND_GET_NO_ENTRY 3001
#define BIND_GET_NO_FORM 3002

// QTR9CLIB requests.
#define CLIB_INSTANCE_METHOD 0
#define CLIB_FACTORY_METHOD 1

CLASSLIBGATE_API intptr_t QTR9SCLS(PROGRAM_CONTROL_AREA* area, intptr_t request, InvocationBlock* block);
CLASSLIBGATE_API intptr_t QTR9CLIB(PROGRAM_CONTROL_AREA* area, intptr_t request, InvocationBlock* block);
