// The query requests of a data item's attribute records (39, DBQ_GDAT) and
// of a data check's state on a thread (55, DBQ_GDCE).
#pragma once

#include <cstdint>

namespace dbgrelay {

// Request 39: text DataName, u16 DataAttributeFormat, name record
// ProgramName, u32 ProgramLevel, u32 ThreadID; the reply DNM, ONM and DAT,
// each with its presence word.
uint16_t serve_item_attributes(uint32_t request, uint32_t reply, bool release);

// Request 55: u16 SubcommandID, u32 ThreadID; the reply DCE.
uint16_t serve_check_state(uint32_t request, uint32_t reply, bool release);

}  // namespace dbgrelay
