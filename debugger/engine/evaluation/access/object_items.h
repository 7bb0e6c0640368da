// Object references and object items, which the runtime in the debuggee
// reads and writes for the engine.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

// The class name and kind word of the reference already in `value`.
uint16_t acc_object_class(const data_ref* ref, value_object_ref* value, msg_rec** message);
// The object item's reference, followed from its object handle.
uint16_t acc_follow_object_item(const data_ref* ref, value_object_ref* value, msg_rec** message);
// Stores the value's reference into the object reference at `address`.
uint16_t acc_store_object(const item_desc* item, const data_ref* ref, uint64_t address,
                          const value_object_ref* value, msg_rec** message);

}  // namespace debugengine
