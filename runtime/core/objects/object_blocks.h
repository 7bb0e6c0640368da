// The records of object-oriented programs that compiled classes, the runtime
// and the libraries built on objects share: the class information blocks of
// a class (one for its factory, one for its instances), their class lists,
// the object header that is an object's identity, the object's data area,
// object references and the lists of references compiled code releases.
//
// Field order and the width of every non-pointer field are the system's;
// addresses are native. Offsets in comments are those of the 32-bit record.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "runtime/core/runcore.h"

struct OBJECT_HEADER;
struct OBJECT_DATA_AREA;

// A class's data initialisation routine: called with the address of the
// class's part of a new object.
typedef void (*ClassPartInitializer)(void* part);
// A class's release routine: called with {header, data area}.
typedef void (*ClassReleaseRoutine)(void* const* pair);
struct CLASS_BLOCK;
// A class's `_<CLASS>_FACTORY` entry: the address of the class's factory block.
typedef CLASS_BLOCK* (*ClassFactoryEntry)(void);

// Class information block: `FAI` for the factory, `IAI` for instances.
struct CLASS_BLOCK {
  char eye_catcher[4];                  // 0   NUL, then "FAI" or "IAI"
  uint8_t state;                        // 4   CLASS_STATE_SET_UP once the class is set up
  uint8_t flags;                        // 5   CLASS_BLOCK_INSTANCE; bits 0x70 == 0x40: names in UTF-8
  uint8_t format_level;                 // 6
  uint8_t reserved_7;                   // 7
  void* code;                           // 8   not read by the object services
  const uint8_t* ccb;                   // 12  the module's CCB: names lie at offsets from it
  void* gcb;                            // 16
  void* module_data;                    // 20  not read by the object services
  uint32_t class_name_offset;           // 24  length byte and characters, from the CCB
  uint32_t part_size;                   // 28  this class's own part of the object data
  ClassPartInitializer initialize;      // 32  or null
  uint32_t total_size;                  // 36  written when the factory object is made
  OBJECT_HEADER* factory;               // 40  FAI only: the factory object, written then
  ClassReleaseRoutine release;          // 44  or null
  intptr_t twin_distance;               // 48  bytes from this block to its twin
  uint32_t class_count;                 // 52  entries of the class list
  uint32_t class_list_offset;           // 56  from this block
  uint32_t method_parameters_offset;    // 60  from this block
  uint32_t file_table_offset;           // 64  in the CCB, or 0
  uint32_t reference_count;             // 68  object-reference items in the class's part
  uint32_t reference_offsets_offset;    // 72  in the CCB: their 32-bit offsets from the part
  uint8_t reserved_76[8];               // 76
  uint32_t sql_table_offset;            // 84  in the CCB, or 0
};

#define CLASS_STATE_SET_UP 4
#define CLASS_BLOCK_INSTANCE 0x80
#define CLASS_NAMES_MASK 0x70
#define CLASS_NAMES_UTF8 0x40
#define CLASS_NEWER_FORMAT 48           // format levels above this one

// An entry of a class list; entry 0 is the class itself, then its ancestors.
// A variable part of `variable_length` bytes follows each entry.
struct CLASS_LIST_ENTRY {
  int32_t first;                        // 0   -1, or the index of the earlier entry of this class
  ClassFactoryEntry factory_entry;      // 4   FAI list: the class's `_<CLASS>_FACTORY`; IAI list: null
  CLASS_BLOCK* block;                   // 8   written at class set-up
  uint32_t method_count;                // 12  sorted method entries
  uintptr_t method_table;               // 16  offset from the block; made absolute at set-up
  uint32_t part_offset;                 // 20  the class's part in the data area; 0: none
  ClassPartInitializer initialize;      // 24  written at set-up
  uint32_t name_offset;                 // 28  in the CCB
  uint8_t flags;                        // 32  CLASS_ENTRY_*
  uint8_t reserved_33;                  // 33
  uint16_t variable_length;             // 34  bytes of the variable part
};

#define CLASS_ENTRY_ANCESTOR 0x80
#define CLASS_ENTRY_STOPS_HANDLER_SEARCH 0x40

// The start of the variable part of a class-list entry.
struct CLASS_LIST_EXTENSION {
  uint32_t further_methods;             // 36
  uint32_t special_count;               // 40  format levels above 48: methods named "_..."
  uintptr_t special_table;              // 44  offset, made absolute at set-up (0 when none)
  uint32_t property_count;              // 48
  uintptr_t property_table;             // 52
};

struct OBJECT_HEADER {
  char eye_catcher[4];                  // 0   "OCAE" in use; first byte "F" once released
  uint8_t flags;                        // 4   OBJECT_*
  uint8_t reserved_5[3];                // 5
  int32_t count;                        // 8   references; 0 in an object that is not counted
  OBJECT_DATA_AREA* data;               // 12  null once the data is released
  int32_t usage;                        // 16  method invocations in progress
  void* block;                          // 20  the control block holding the header
  void* lock;                           // 24  the object's lock record
  uint32_t holds;                       // 28  holds taken through the user lock subroutines
};

#define OBJECT_IN_USE 0x80
#define OBJECT_FACTORY 0x40
#define OBJECT_HAS_LOCK 0x20

struct OBJECT_DATA_AREA {
  OBJECT_HEADER* header;                // 0
  CLASS_BLOCK* block;                   // 4   FAI of a factory object, IAI of an instance
  CLASS_LIST_ENTRY* class_list;         // 8   that block's class list
  // 12: the class parts, at the offsets of the class list
};

// Where the first class part of a data area starts (12 on the original).
#define OBJECT_DATA_HEAD ((uint32_t)sizeof(OBJECT_DATA_AREA))

struct OBJECT_REFERENCE {
  OBJECT_HEADER* header;                // 0   null: NULL
  uint32_t class_index;                 // 4   the class-list entry the object is seen through
};

// A group of a reference release list: `items` 32-bit offsets from `base`,
// each locating an OBJECT_REFERENCE.
struct REFERENCE_RELEASE_GROUP {
  void* base;
  uint32_t items;
  const uint32_t* offsets;
  uint32_t keep;                        // 0: clear each reference after releasing it
};
struct REFERENCE_RELEASE_LIST {
  uint32_t count;
  REFERENCE_RELEASE_GROUP groups[1];    // `count` groups
};

// The request of the object storage service for codes 0 and 8.
struct OBJECT_STORAGE_REQUEST {
  uint32_t name_length;                 // bytes (UTF-16)
  const char16_t* name;
  uint32_t data_size;
  OBJECT_HEADER* header;                // result
};

// An entry of a method table (one table per class-list entry; entry 0's
// table lists the class's own and inherited methods).
struct METHOD_ENTRY {
  uint32_t name_offset;                 // 0   in the block's CCB: a length byte, then the name
  void* code;                           // 4   the method's code
  uint32_t class_index;                 // 8   the class-list entry whose code implements it
  uint32_t parameter_offset;            // 12  its parameter description (block offset 60)
};

// A method's signature in the signature table of the class that defines it
// (block offset 60; METHOD_ENTRY.parameter_offset locates it there): the
// method's name, its USING parameters, whether it has a RETURNING item, then
// one item description per parameter and one for the RETURNING item. The
// runtime's checks of INVOKE parameters read them; classes only carry them.
struct METHOD_SIGNATURE {
  uint32_t name_offset;                 // 0   in the CCB
  uint32_t parameters;                  // 4   USING items
  uint32_t returning;                   // 8   SIGNATURE_RETURNING
  // 12: the item descriptions (SIGNATURE_ITEM)
};
struct SIGNATURE_ITEM {
  uint32_t attributes;                  // 0   SIGNATURE_ITEM_KIND in the low byte, the item class in the next
  uint32_t flags;                       // 4   SIGNATURE_ANY_LENGTH; 8 for the 4-byte binaries; object references'
  uint32_t digits;                      // 8   0x900 for a 9-digit binary
  uint32_t length;                      // 12  bytes; 0 for ANY LENGTH
};
static_assert(sizeof(METHOD_SIGNATURE) == 12 && sizeof(SIGNATURE_ITEM) == 16, "byte-exact signature records");
#define SIGNATURE_RETURNING 0x80
#define SIGNATURE_ITEM_KIND 0x10
#define SIGNATURE_ANY_LENGTH 0x1000
#define ITEM_CLASS_BINARY 0x01
#define ITEM_CLASS_ALPHANUMERIC 0x82
#define ITEM_CLASS_POINTER 0x87
#define ITEM_CLASS_OBJECT_REFERENCE 0x8D

// The binding request of method lookup (QTR2BIND, slot 48), built by
// compiled code.
struct BIND_REQUEST {
  uint8_t by_name;                      // 0   BIND_BY_NAME; clear: by position
  uint8_t name_attributes;              // 1   BIND_NAME_*
  uint16_t compiled;                    // 2   used by compiled code
  const char* name;                     // 4
  uint32_t name_length;                 // 8   bytes
  OBJECT_HEADER* header;                // 12  the object invoked on; null: NULL
  uint32_t class_index;                 // 16  by position: in, the table's entry; out: from the method entry
  uint32_t method_index;                // 20  by position: the method entry's index
  void* code;                           // 24  out: the method's code
  uint32_t parameter_offset;            // 28  out
  uint32_t unused;                      // 32
};
#define BIND_BY_NAME 0x80
#define BIND_NAME_FROM_ITEM 0x80        // trailing blanks are not part of the name
#define BIND_NAME_NATIONAL 0x10
#define BIND_NAME_PROPERTY 0x60         // 0x40 or 0x20: a property method

// What a parameter or receiving item declares of the object it takes
// (QTR2CFMA): flags, then the class name (length-prefixed) as an offset from
// the control area's name pool (codes 0 and 12) or an address (code 8).
struct CONFORMANCE_DESCRIPTOR {
  uint8_t flags;                        // 0   CONFORM_*
  uint8_t reserved_1[3];                // 1
  uintptr_t class_name;                 // 4
};
#define CONFORM_UNSUPPORTED 0x80
#define CONFORM_FACTORY 0x40
#define CONFORM_EXACTLY 0x20

struct CONFORMANCE_REQUEST {
  const OBJECT_REFERENCE* reference;
  uint32_t* class_index;                // receives the class index of a conforming reference
  const CONFORMANCE_DESCRIPTOR* descriptor;
};

// QTR2ANYL: a parameter declared ANY LENGTH.
struct ANY_LENGTH_REQUEST {
  uint32_t* length;                     // receives the argument's length
  const void* caller_arguments;         // the caller's ARGUMENT_DESCRIPTION
  uint32_t parameter;                   // from 1
  void** address;                       // RETURNING: receives the allocated item
};
// The caller's description of the arguments it passes.
struct ARGUMENT_DESCRIPTION {
  int32_t returning_fixed;              // 0   not negative: the RETURNING item has a fixed length
  uint8_t reserved_4[12];               // 4
  const uint8_t* table;                 // 16  the argument table, or null
};
// The argument table: a count at offset 4, entries from offset 12; each entry
// starts with its own 16-bit length and holds the argument's length at its
// offset 12.
#define ARGUMENT_TABLE_COUNT 4
#define ARGUMENT_TABLE_ENTRIES 12
#define ARGUMENT_ENTRY_LENGTH 12

// What the runtime's own failures offer the exception service (QTR1EXCP
// code 0): the kind of failure and the control area of the program.
struct EXCEPTION_OFFER {
  uint32_t kind;                        // 2 conformance, 4/5 ANY LENGTH or method, 6 NULL reference
  PROGRAM_CONTROL_AREA* area;
};

// RAISE (QTR1EXCP code 8): whose handler record receives the exception
// object.
struct RAISE_REQUEST {
  uint8_t reserved_0[2];                // 0
  uint8_t flags;                        // 2   RAISE_OWN_RECORD; clear: the caller's
  uint8_t reserved_3;                   // 3
  const OBJECT_REFERENCE* exception;    // 4
};
#define RAISE_OWN_RECORD 0x80

// Another library raises an exception object into the current program
// (QTR1EXCP code 24).
struct LIBRARY_RAISE_REQUEST {
  struct EXCEPTION_HANDLER_RECORD* record;
  const OBJECT_REFERENCE* exception;
};

// A program's exception handler record, in its frame data (compiled code).
struct EXCEPTION_HANDLER_RECORD {
  uint8_t reserved_0[28];               // 0   compiled code's
  uint8_t state;                        // 28  EXCEPTION_*
  uint8_t predefined;                   // 29  index of the pending predefined exception
  uint8_t passed_on;                    // 30  EXCEPTION_PASSED_ON
  uint8_t reserved_31;                  // 31
  OBJECT_HEADER* exception;             // 32  the pending exception object, or null
  uint32_t class_index;                 // 36  of the exception object's reference
  void* handler;                        // 40  the handler chosen, or null
  uint8_t reserved_44[4];               // 44
  const uint8_t* handler_table;         // 48  HANDLER_TABLE_* layout, or null
};
#define EXCEPTION_OBJECT_PENDING 0x80
#define EXCEPTION_HANDLED 0x40
#define EXCEPTION_PASSED_ON 0x80
// The handler table: a 32-bit count, then 12-byte entries: a flags byte
// (bits 0xE0 == 0x80: takes exception objects that are instances), three
// bytes, the class name's offset in the name pool, the handler's offset from
// the code base.
#define HANDLER_TABLE_ENTRY_BYTES 12
#define HANDLER_FOR_INSTANCES 0x80
#define HANDLER_KIND_MASK 0xE0

// What QTR1EXCP tells the debugger of an exception (record 208).
struct EXCEPTION_NOTICE {
  uint16_t code;                        // 208
  uint16_t zero;
  uint16_t kind;                        // 1 an exception object, 0 a predefined exception
  uint16_t index;                       // the predefined exception's index
  const char* name;                     // the predefined exception's name, or null
  uint32_t zero_2;
  uintptr_t return_address;             // into the innermost COBOL program
};

// The invocation block a method entry receives first (the invoker's
// INVOKE block).
struct METHOD_INVOCATION_BLOCK {
  uint8_t flags;                        // 0   METHOD_CALL_*
  uint8_t zero[3];                      // 1
  OBJECT_HEADER* header;                // 4   the receiver
  uint32_t class_index;                 // 8   the receiver's class level
  // 12  0 from the invoker; a method returning an object reference stores
  // the reference's class level here (the header's address is its result).
  uint32_t returned_level;
  const void* argument_descriptor;      // 16  the invoker's ARGUMENT_DESCRIPTION, or null
};
#define METHOD_CALL_WANTS_VALUE 0x80    // compiled code's INVOKE with a RETURNING item
#define METHOD_CALL_BY_RUNTIME 0x40     // a finalizer's call by the runtime
#define METHOD_CALL_NO_VALUE 0x40       // set on return: the method delivered no value
typedef intptr_t (*MethodEntry)(METHOD_INVOCATION_BLOCK* block, intptr_t second);

RUNCORE_API intptr_t QTR1IOBJ(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API void QTRYCORFC(OBJECT_HEADER* header, int32_t delta, PROGRAM_CONTROL_AREA* area);
RUNCORE_API void QTR1RFOR(intptr_t, intptr_t, OBJECT_REFERENCE* const* request);
RUNCORE_API intptr_t QTR1LOBJ(intptr_t, int32_t code, OBJECT_REFERENCE* reference, void** out);
RUNCORE_API intptr_t QTR1IORF(intptr_t first, intptr_t code, intptr_t list, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API intptr_t QTR1DOBJ(intptr_t rcb, intptr_t code, intptr_t argument, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API intptr_t QTR1ORTB(intptr_t rcb, intptr_t mode, intptr_t data_area, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API intptr_t QTR0CFNL(intptr_t control_area, intptr_t entry, intptr_t argument, intptr_t, intptr_t, intptr_t,
                              intptr_t, intptr_t);
RUNCORE_API intptr_t QTR1MOBJ(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API void QTR1INIT(intptr_t, intptr_t, const void* template_list, void* base);
// Method binding, conformance and ANY LENGTH parameters; object exceptions.
RUNCORE_API intptr_t QTR2BIND(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API intptr_t QTR2CFMA(intptr_t first, intptr_t code, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t,
                              intptr_t);
RUNCORE_API int32_t QTR2ANYL(PROGRAM_CONTROL_AREA* area, int32_t code, const ANY_LENGTH_REQUEST* request);
RUNCORE_API intptr_t QTR1EXCP(intptr_t first, intptr_t code, intptr_t argument, intptr_t, intptr_t, intptr_t,
                              intptr_t, intptr_t);
