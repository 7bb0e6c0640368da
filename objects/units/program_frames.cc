// Entering and leaving a program through the runtime's services, in the
// order compiled programs call them.

#include <cstring>
#include <utility>

#include "objects/units/program_unit.h"
#include "objects/units/unit_names.h"
#include "objects/units/unit_tables.h"

namespace object_units {
namespace {

enum : int32_t { kActiveEntry = 32 };
constexpr uint8_t kActive = 0x80;

intptr_t word(const void* address) { return reinterpret_cast<intptr_t>(address); }

// Rounds up to a multiple of 8 and leaves multiples alone: 13 gives 16, and 16 stays 16.
uint32_t aligned(size_t size) { return static_cast<uint32_t>((size + 7) & ~size_t{7}); }

}  // namespace

uint32_t ProgramUnit::name_offset(std::string_view name) const {
  return pool_offset(ccb_, name, "program " + name_);
}

uint32_t ProgramUnit::exception_record_offset() { return aligned(sizeof(HGCB)); }
uint32_t ProgramUnit::working_storage_offset() {
  return aligned(exception_record_offset() + sizeof(EXCEPTION_HANDLER_RECORD));
}

ProgramUnit::ProgramUnit(std::string name, uint32_t working_storage)
    : ProgramUnit(std::move(name), working_storage, {}, {}) {}

// Members are built in the order the class declares them, so `ccb_` is complete before
// `handler_table_` reads it; reordering the declarations would break that. The name is copied into
// `name_`, not moved, because the handler table and the body still read the parameter.
ProgramUnit::ProgramUnit(std::string name, uint32_t working_storage, const std::set<std::string>& named_classes,
                         const std::vector<std::string>& declaratives)
    : name_(name),
      ccb_(name_pool(named_classes)),
      handler_table_(object_units::handler_table(declaratives, ccb_, "program " + name)),
      work_area_size_(aligned(working_storage_offset() + working_storage)) {
  size_t name_at = aligned(sizeof(ENTRY_INFORMATION_BLOCK));
  // Whole 8-byte words, rounded up, which also aligns the block. `name_at` is a multiple of 8, so
  // a 10-character name adds 17 / 8 = 2 words after it.
  blocks_.assign((name_at + name.size() + 7) / 8, 0);
  auto* block = reinterpret_cast<ENTRY_INFORMATION_BLOCK*>(blocks_.data());
  copy_name(reinterpret_cast<char*>(blocks_.data()) + name_at, name);
  block->name_length = static_cast<uint32_t>(name.size());
  block->name_offset = static_cast<uint32_t>(name_at);
  block->control_area_first_byte = 0x20;
  block->frame_block_kind = 0x40;
  block->control_area_offset = offsetof(HGCB, control_area);
  block->resume_table_offset = kResumeTableOffset;
  block->frame_block_offset = kFrameBlockOffset;
  block->attributes = ENTRY_RESUME_IN_FRAME | ENTRY_MULTITHREAD;
  block->code_set = CODE_SET_ANSI;
  block->format_level = 70;
  block->frame_size = sizeof(UnitFrame);
  block->name_hash = name_hash(name);
}

UnitContext enter_program(ProgramUnit& unit, UnitFrame& frame) {
  std::memcpy(frame.cbl.mark, "CBL ", 4);
  HGCB* work_area = nullptr;
  QTR1GGWA(unit.block(), 0, &work_area, unit.work_area_size());
  std::memcpy(work_area->eye_catcher, "HGCB", 4);
  PROGRAM_CONTROL_AREA* area = &work_area->control_area;
  frame.cbl.control_area = area;
  // A set byte means an earlier entry has not reached `leave_program` yet. The test has to come
  // before `active` is set below, or every entry would look like a recursive one.
  if (work_area->active & kActive) QTR1PLAN(area, kActiveEntry, 0, 0, 0, 0, 0);

  auto* base = reinterpret_cast<char*>(work_area);
  auto* record = reinterpret_cast<EXCEPTION_HANDLER_RECORD*>(base + ProgramUnit::exception_record_offset());
  // The record lies in the work area, not in the frame that `run_program` zeroes, and only its
  // handler table is written here. That pointer is null when the unit's table is empty.
  record->handler_table = unit.handler_table();
  frame.resume_points[0] = kGobackPoint;
  frame.resume_table.points = frame.resume_points;
  frame.resume_table.count = 1;
  frame.resume_table.exception_handlers = record;
  frame.work_area_pair[0] = work_area;
  frame.work_area_pair[1] = unit.gcb();
  // `entry_mode` goes in as the work area holds it and becomes 4 only after the call, so the
  // service can tell a first entry from a later one. The mode it returns is kept in the frame, and
  // each activation leaves with its own.
  frame.exit_mode = QTR1PLAN(area, work_area->entry_mode, word(unit.block()), word(frame.work_area_pair),
                             word(unit.ccb()), word(&frame.cbl), 0);
  work_area->entry_mode = 4;
  work_area->active = kActive;

  UnitContext program{};
  program.area = area;
  program.exception_record = record;
  program.frame = &frame;
  program.work_area = work_area;
  program.working_storage = base + ProgramUnit::working_storage_offset();
  return program;
}

void leave_program(const UnitContext& program, uint64_t value) {
  // Cleared before the exit service because that call does not come back; left set, the next entry
  // would take the active path.
  program.work_area->active = 0;
  uint32_t pair[2] = {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
  QTR1PLAN(program.area, program.frame->exit_mode, word(pair), 0, 0, 0, 0);
  __builtin_unreachable();  // the exit service returns the program's call
}

}  // namespace object_units
