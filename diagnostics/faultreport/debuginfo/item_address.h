// Where a COBOL data item of a program of the failed process lies, from
// its data description record: in the frame the caller gives, in a named
// program section of the module, or through a pointer item. No subscripts
// are taken and no variable table sizes are added. Engine code: run it in
// the engine session.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "diagnostics/faultreport/debuginfo/debug_modules.h"

namespace faultreport {

enum : int {
  kItemFound = 0,
  kItemNotAvailable = 8,
  kItemNoStorage = 12,
  kItemUnreadable = 16,
};

// The address of the item `record` (a data description record of
// `program`, in its unit's area) in frame `frame` (0: none) of `module`.
int rpt_dbi_item_address(debugengine::prg_node* program, const DebugModule& module, const uint8_t* record,
                         uint64_t frame, uint64_t& address);

// The data description record at reference `ref` of the program's unit,
// whole; null when it is no such record there.
const uint8_t* rec_data_record_at(debugengine::prg_node* program, debugengine::dbi_ref ref);

// The data description record of kind 22 named like the nested program
// `program` (its return item); null when there is none.
const uint8_t* rec_own_name_record(debugengine::prg_node* program);

}  // namespace faultreport
