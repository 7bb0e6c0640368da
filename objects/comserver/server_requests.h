// What other libraries hand the COM server support (QTR9MVTB, routine
// vector slot 70, called with the PCB, the request and its argument).
//   Request 8, wrapping a COBOL object as a COM object: the argument is a
//   cell that receives the new pair's dispatch object (count 0, no
//   reference held). The caller stores both words of the COBOL reference
//   in it with `adopt_cobol_object`, which also counts the reference the
//   pair holds (given back at its last Release) and adds the COM reference
//   the caller hands on.
//   Requests 16 (object context) and 20 (transaction context): the
//   argument is a CONTEXT_OBJECT_REQUEST; 0 gives the object with one
//   reference, -2 a COM failure in `result`, -1 a lack of storage.
#pragma once

#include <atomic>
#include <cstdint>

#include "objects/comserver/com_records.h"

namespace comserver {

struct CONTEXT_OBJECT_REQUEST {
  platform::com::Unknown* object;
  void* unused;
  uint32_t result;
};

inline void adopt_cobol_object(PCB* pcb, platform::com::Unknown* dispatch, const OBJECT_REFERENCE& object) {
  RecordFields& fields = fields_of(dispatch);
  fields.object = object;
  if (object.header != nullptr) {
    if (pcb->single_thread == 1) {
      ++object.header->count;
    } else {
      reinterpret_cast<std::atomic<int32_t>*>(&object.header->count)->fetch_add(1);
    }
  }
  dispatch->add_ref();
}

}  // namespace comserver
