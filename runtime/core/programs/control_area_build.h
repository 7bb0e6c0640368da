// Builds the program control area and the frame block of a program or
// method from the description its compiler emitted.
#pragma once

#include "runtime/core/runcore.h"

namespace runcore {

// `reference` is the work area, or for a program compiled for
// multithreading the pair {work area, GCB}. Returns the control area.
PROGRAM_CONTROL_AREA* build_program_control_area(PCB* pcb, RCB* rcb, const ENTRY_INFORMATION_BLOCK* block,
                                                 void* reference, CBL_FRAME* frame, void* ccb);

PROGRAM_CONTROL_AREA* build_method_control_area(PCB* pcb, RCB* rcb, const METHOD_INFORMATION_BLOCK* method,
                                                const METHOD_OBJECT_RECORD* record, CBL_FRAME* frame, void* ccb);

// A later entry of a method: its frame block in the new frame.
FRAME_BLOCK* build_method_frame_block(PROGRAM_CONTROL_AREA* area, const METHOD_INFORMATION_BLOCK* method,
                                      const METHOD_OBJECT_RECORD* record, CBL_FRAME* frame);

// A later entry of a program: its frame block in the new frame.
FRAME_BLOCK* build_frame_block(PROGRAM_CONTROL_AREA* area, const ENTRY_INFORMATION_BLOCK* block, void* work_area,
                               CBL_FRAME* frame);

}  // namespace runcore
