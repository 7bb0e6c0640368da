// Data names of operands resolved into operands of form 2: the item's
// descriptor chain, its numeric attributes and a data reference holding
// the program, the frame and invocation status of its scope-list entry,
// the description record and the storage address. Based items are reached
// through their pointer, object instance data through the runtime, EDIT-
// attribute items through a pointer qualification.
//
// Every routine answers 0, 1 with a message handed back, or 100. The
// object context is the object reference value of the left side of a "::"
// operation, or null.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

struct frm_frame;

// Messages of the resolution.
enum : uint16_t {
  kNotDataItem = 33,
  kNoStorageDescription = 34,
  kItemUnavailableMarked = 4355,
  kItemUnavailable = 4356,
  kPointerTargetNotName = 4358,
  kClassNotFound = 4390,
  kLengthItemZero = 4397,
};

// Data reference flags (ref_flags[0]).
inline constexpr uint8_t kRefThroughAlias = 0x20;
inline constexpr uint8_t kRefObjectItem = 0x40;

// A message with the inserts of `form`: 1 the qualified data name of
// `node`, 2 the program's name and then that name, other forms none. Null
// on memory shortage.
msg_rec* cnv_make_message(uint16_t number, int form, prg_node* program, const expr_node* node);
// Hands the message back: 1, or 100 when it cannot be made.
uint16_t cnv_hand_back(msg_rec** place, uint16_t number, int form, prg_node* program, const expr_node* node);

// The data name `node` (kind 4, or an OF / IN node) into *operand.
uint16_t cnv_resolve_reference(const expr_node* node, const value_object_ref* object, operand_rec* operand,
                               msg_rec** message, uint8_t descriptor_only);
// The based item or EDIT- item on the right of "->" from the pointer
// `left`.
uint16_t cnv_resolve_pointer_ref(const operand_rec* left, const expr_node* node, const value_object_ref* object,
                                 operand_rec* operand, msg_rec** message, uint8_t descriptor_only);

// The item's address from its storage description.
uint16_t cnv_storage_address(prg_node* program, const frm_frame* frame, const uint8_t* record, const expr_node* node,
                             uint64_t* address, msg_rec** message);
// The address of an item of the context object's instance data.
uint16_t cnv_object_data_address(const uint8_t* record, prg_node* program, const value_object_ref* object,
                                 const expr_node* node, uint64_t* address, msg_rec** message);
// The address of a based item from the value of its pointer.
uint16_t cnv_based_item_address(const data_ref* pointer, const uint8_t* record, prg_node* program,
                                const expr_node* node, const value_object_ref* object, uint64_t* address,
                                msg_rec** message);
// base + the item's storage offset (and its OCCURS offset inside a
// table); a null base gives a null address.
uint16_t cnv_add_item_offset(uint64_t base, prg_node* program, const uint8_t* record, const expr_node* node,
                             const value_object_ref* object, uint64_t* address, msg_rec** message);
// The stand-in item of EXCEPTION-OBJECT outside an exception handler: an
// object reference of 8 bytes.
uint16_t cnv_exception_object_item(prg_node* program, data_ref** ref, item_desc** desc);
// The stand-in item of a class name whose class is not loaded: an object
// item of 8 bytes.
uint16_t cnv_class_placeholder_item(prg_node* program, data_ref** ref, item_desc** desc);

}  // namespace debugengine
