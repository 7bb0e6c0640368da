// Plays compiled COBOL programs in tests: builds the blocks a compiler would
// emit (entry information block with its name, frame layout) and makes the
// run-time calls of a program's prologue and epilogue in their order:
//   global work area (QTR1GGWA), "HGCB" stamp, entry (QTR1PLAN with the
//   mode the work area records), the procedure division, and the exit
//   (QTR1PLAN with the mode the entry returned), which leaves the program's
//   frame through QTR0EXIT.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/core/runcore.h"

namespace testing_support {

// Resume point at which a program goes back (GOBACK) without running on.
inline constexpr int32_t kGobackPoint = 1;

// A program's frame data: the frame record, then the frame block and the
// resume table that the entry information block locates.
struct ProgramFrame {
  CBL_FRAME cbl;
  FRAME_BLOCK frame_block;
  RESUME_TABLE resume_table;
  int32_t resume_points[2];
  int32_t exit_mode;
  // What a program compiled for multithreading passes as its work area:
  // the work area and its GCB.
  void* work_area_pair[2];
};

// The compiled description of one program.
struct ProgramImage {
  ENTRY_INFORMATION_BLOCK block;
  char name[64];
  uint32_t work_area_size = sizeof(HGCB) + 64;
  uintptr_t main_parameter = 0;  // what the prologue puts in the frame's parameter slot
  static_assert(sizeof(RESUME_TABLE) <= 56, "room for the resume table behind the HGCB");

  explicit ProgramImage(const char* program_name, uint8_t format_level = 70, uint8_t code_set = CODE_SET_ANSI) : block{} {
    std::strncpy(name, program_name, sizeof name - 1);
    block.name_length = static_cast<uint32_t>(std::strlen(name));
    block.name_offset = offsetof(ProgramImage, name) - offsetof(ProgramImage, block);
    block.control_area_first_byte = 0x20;
    block.frame_block_kind = 0x40;
    block.control_area_offset = offsetof(HGCB, control_area);
    block.resume_table_offset = offsetof(ProgramFrame, resume_table);
    block.frame_block_offset = offsetof(ProgramFrame, frame_block);
    block.attributes = ENTRY_RESUME_IN_FRAME | ENTRY_MULTITHREAD;
    block.code_set = code_set;
    block.format_level = format_level;
    block.frame_size = sizeof(ProgramFrame);
    block.name_hash = 0;
    if (format_level < 64) {
      // Older output keeps the control area and the resume table in the
      // work area.
      block.attributes &= static_cast<uint8_t>(~ENTRY_RESUME_IN_FRAME);
      block.resume_table_offset = kWorkAreaResumeTable;
    }
  }
  static constexpr uint32_t kWorkAreaResumeTable = (sizeof(HGCB) + 7) & ~7u;
  ProgramImage(const ProgramImage&) = delete;
  ProgramImage& operator=(const ProgramImage&) = delete;
};

// What the procedure division sees while it runs.
struct ProgramContext {
  PROGRAM_CONTROL_AREA* area;
  HGCB* work_area;
  ProgramFrame* frame;
  int resume_point;  // 0 at the start, else the point the run-time resumed at
};


inline HGCB* program_work_area(ProgramImage& image) {
  HGCB* work_area = nullptr;
  QTR1GGWA(&image.block, 0, &work_area, image.work_area_size);
  return work_area;
}

// Calls the program as compiled code would and returns what its call
// returns. `body` is the procedure division: it gets the ProgramContext and
// returns the program's value. It is taken by reference and never copied:
// the run-time may leave the frames in between without unwinding them, as
// it leaves compiled programs. Not inlined: its frame holds the contexts the
// run-time jumps to.
template <typename Body>
[[gnu::noinline]] uint64_t call_program(ProgramImage& image, Body&& body, uint32_t argument_bytes = 0) {
  ProgramFrame frame{};
  std::memcpy(frame.cbl.mark, "CBL ", 4);
  frame.cbl.main_parameter = image.main_parameter;
  frame.resume_points[0] = kGobackPoint;
  frame.resume_table.points = frame.resume_points;
  frame.resume_table.count = 1;

  HGCB* work_area = program_work_area(image);
  std::memcpy(work_area->eye_catcher, "HGCB", 4);
  if ((image.block.attributes & ENTRY_RESUME_IN_FRAME) == 0) {
    auto* table = reinterpret_cast<RESUME_TABLE*>(reinterpret_cast<char*>(work_area) + image.block.resume_table_offset);
    *table = frame.resume_table;
  }
  PROGRAM_CONTROL_AREA* area = &work_area->control_area;
  frame.cbl.control_area = area;
  if (work_area->active & 0x80) QTR1PLAN(area, 32, 0, 0, 0, 0, 0);

  if (setjmp(frame.cbl.exit_context) != 0) return frame.cbl.result;
  frame.work_area_pair[0] = work_area;
  void* reference = (image.block.attributes & ENTRY_MULTITHREAD) ? static_cast<void*>(frame.work_area_pair)
                                                                 : static_cast<void*>(work_area);
  frame.exit_mode = QTR1PLAN(area, work_area->entry_mode, reinterpret_cast<intptr_t>(&image.block),
                             reinterpret_cast<intptr_t>(reference), 0, reinterpret_cast<intptr_t>(&frame.cbl),
                             argument_bytes);
  work_area->entry_mode = 4;
  work_area->active = 0x80;

  ProgramContext context{area, work_area, &frame, 0};
  context.resume_point = setjmp(frame.cbl.resume_context);
  uint64_t value = context.resume_point == kGobackPoint ? 0 : body(context);

  // Epilogue: GOBACK with the value.
  work_area->active = 0;
  uint32_t pair[2] = {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
  // Older compiled code passes the value itself instead of the pair.
  uint8_t level = image.block.format_level;
  bool value_form = frame.exit_mode == 8 ? level < 64 : level < 48;
  intptr_t exit_argument = value_form ? static_cast<intptr_t>(value) : reinterpret_cast<intptr_t>(pair);
  QTR1PLAN(area, frame.exit_mode, exit_argument, argument_bytes, 0, 0, 0);
  return frame.cbl.result;  // not reached: the exit leaves through QTR0EXIT
}

}  // namespace testing_support
