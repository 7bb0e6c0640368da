// The frame data of one activation of a unit (a method or a program), as
// the runtime's frame services know it: the frame record with its exit and
// resume contexts first, then the frame block and the resume table the
// information blocks locate, the unit's exception record (a method's lives
// here; a program's in its work area), SELF, the RETURNING item and the
// local object references.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/units/class_unit.h"
#include "runtime/core/objects/object_blocks.h"
#include "runtime/core/runcore.h"

namespace object_units {

// The resume point at which a unit goes back without running on (a pending
// GOBACK of the run unit passes through it).
inline constexpr int32_t kGobackPoint = 1;

struct UnitFrame {
  CBL_FRAME cbl;                        // first: the frame's base
  FRAME_BLOCK frame_block;
  RESUME_TABLE resume_table;
  int32_t resume_points[1];
  EXCEPTION_HANDLER_RECORD exception_record;
  OBJECT_REFERENCE self;
  OBJECT_REFERENCE returning;           // a method's RETURNING object reference
  int32_t returning_word;               // or its 4-byte RETURNING item
  OBJECT_REFERENCE locals[kMaxLocalReferences];
  void* object_data;                    // the receiver's data at the method's class level
  void* work_area_word;                 // the class work area, as the entry list names it
  METHOD_OBJECT_RECORD entry_list;
  void* work_area_pair[2];              // a program's work area and GCB
  int32_t exit_mode;
};

inline constexpr int32_t kFrameBlockOffset = offsetof(UnitFrame, frame_block);
inline constexpr int32_t kResumeTableOffset = offsetof(UnitFrame, resume_table);

// What a unit's statements need of it: its control area and its exception
// record (where exceptions raised by the units it calls arrive).
struct UnitState {
  PROGRAM_CONTROL_AREA* area;
  EXCEPTION_HANDLER_RECORD* exception_record;
};

// What a unit's procedure sees while it runs.
struct UnitContext : UnitState {
  UnitFrame* frame;
  HGCB* work_area;                      // the class's or the program's
  void* working_storage;                // inside the work area
  METHOD_INVOCATION_BLOCK* invocation;  // a method's: the invoker's block

  OBJECT_REFERENCE& self() const { return frame->self; }
  OBJECT_REFERENCE& returning() const { return frame->returning; }
  int32_t& returning_word() const { return frame->returning_word; }
  OBJECT_REFERENCE& local(uint32_t index) const { return frame->locals[index]; }
  void* object_data() const { return frame->object_data; }
};

}  // namespace object_units
