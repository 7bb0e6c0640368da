// What the compiled programs of cobol_frames.cc do inside their COBOL
// frames: give back a COBOL object's reference, call a member of a COBOL
// object for a COM client, and turn the exception a call left pending into
// the client's exception information.
#pragma once

#include <cstdint>

#include "objects/comserver/server_objects.h"
#include "objects/units/unit_frame.h"

namespace comserver {

// The results of QTR9CBDM, which the dispatch object turns into HRESULTs.
enum : int32_t {
  kCallDone = 0,
  kCallTypeMismatch = -1,
  kCallNoStorage = -2,
  kCallMemberNotFound = -3,
  kCallBadCount = -4,
  kCallNoResult = -5,
  kCallRaised = -6,
  kCallNamedArguments = -7,
  kCallNoRunUnit = -8,
};

// One reference of the object goes; at 0 the object service deletes it,
// which runs its finalisation.
void release_object(PCB* pcb, OBJECT_REFERENCE* object);

// Request 8: the member `block.member` of the dispatch record's COBOL
// object, called in the frame of `unit`.
int32_t call_member(PCB* pcb, object_units::UnitContext& unit, MEMBER_CALL_BLOCK& block);

// After a call: nothing pending gives kCallDone. A pending exception is
// taken off the frame's record and its object loses the record's
// reference; with `info` the client's exception information is filled
// (kCallRaised, or kCallNoStorage when its texts cannot be had), without
// it the result is kCallRaised. `unicode`: the class's names are UTF-8.
int32_t report_exception(PCB* pcb, const object_units::UnitState& unit, platform::com::ExceptionInfo* info,
                         bool unicode);

}  // namespace comserver
