// The record requests of files served by the file manager: the five
// entries the access-method layer puts into an open file's RPL (READ,
// WRITE, REWRITE, DELETE, START), each one exchange with the file manager
// under its mutex.
#pragma once

#include <cstdint>
#include <vector>

#include "files/drivers/recdrivers.h"

// (RCB, or the PCB for WRITE; RPL) -> 0, or -1 with the result in the RPL.
RECDRIVERS_API int32_t QTR5VIOSU_yredsys(void* first, RPL* rpl);
RECDRIVERS_API int32_t QTR5VIOSU_ywrtsys(void* first, RPL* rpl);
RECDRIVERS_API int32_t QTR5VIOSU_yrwtsys(void* first, RPL* rpl);
RECDRIVERS_API int32_t QTR5VIOSU_ydelsys(void* first, RPL* rpl);
RECDRIVERS_API int32_t QTR5VIOSU_ystrsys(void* first, RPL* rpl);

namespace recdrivers {

AccessRoutineTable file_manager_record_routines();

// The START relation (parameter 24) of the RPL's options.
uint8_t start_relation(const RPL* rpl);
// The key description list of a START on a partial key: it ends at the
// component where the START's key length is reached, that component cut to
// the rest (in the RPL's list itself; `component` and `own_length` let the
// caller put the length back).
struct KeyListCut {
  uint32_t length;
  uint8_t* component;
  uint8_t own_length;
};
KeyListCut cut_key_list(RPL* rpl);

// The advancing bytes of a text WRITE (parameter 27); none for an
// advancing kind the layer does not know.
struct AdvancingBytes {
  uint8_t bytes[3];
  uint8_t length;
  // The parameter's number as the file manager reads it (least significant
  // byte first).
  uint32_t value() const;
};
AdvancingBytes advancing_of(const RPL* rpl);
std::vector<uint8_t> advancing_bytes(const RPL* rpl);

}  // namespace recdrivers
