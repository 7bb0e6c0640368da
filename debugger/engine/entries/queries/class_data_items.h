// One entry of DBQ_GCDL's list: an item of a class's data, resolved by its
// name in the class's scope list with the object as the context, described
// and read in that object, and put into the caller's memory.
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

// Fills `entry` (in a cleared CDL) for `item` of section `section`, read on
// `thread`: the item's DNM (its own name first), ONM and data block when
// the object gives its storage, else its name alone with kCdlNotReachable
// or kCdlNoStorage (34: no storage description). `object` names the class
// whose part of the object holds the item (second_name). The evaluation's
// scope list is gone afterwards. Work memory failing leaves the call (-3),
// the caller's allocator failing too (-2).
void qry_class_data_entry(const class_item& item, uint16_t section, const value_object_ref* object, uint32_t thread,
                          cdl_entry* entry);

}  // namespace debugengine
