// The sequential driver of files kept in Btrieve (QTR5VSQB): each file, or
// each member of a concatenation, is one Btrieve file without keys (kind
// ESDS). OPEN and CLOSE go to the access method QTR5VISB through
// routine-vector slot 39; READ (Step Next), WRITE (Insert) and REWRITE
// (Update) call Btrieve through the routine table the access method put
// into the member's RPL, with the program's record area as data buffer.
#pragma once

#include <cstdint>

#include "files/drivers/btrieve/indexed_driver.h"
#include "files/drivers/methods/loaded_sequential.h"

namespace btreedriver {

// A member's ACB and RPL, each with the access method's part behind it.
using BtrieveMember = BtrieveKeyUnit;
using BtrieveSequentialArea = recdrivers::LoadedSequentialArea<BtrieveMember>;

inline BtrieveSequentialArea* btrieve_sequential_area(const FileControlBlock* file) {
  return static_cast<BtrieveSequentialArea*>(file->work_area);
}

// The frame's description of the driver.
extern const recdrivers::NativeDriver kBtrieveSequentialDriver;

// The OPEN results of a member's ACB (request 44 answered non-zero); an
// absent OPTIONAL file opened INPUT is open with 7 "*UNCIN OP*".
bool map_btrieve_sequential_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb,
                                 bool* optional_absent);

}  // namespace btreedriver
