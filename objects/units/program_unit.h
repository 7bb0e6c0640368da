// A program written as a compiled COBOL program: its entry information
// block and call-list block, built once from its name, and its entry and
// exit. An exported program entry hands its procedure to `run_program`,
// which returns the program's value (its RETURNING item, or its
// RETURN-CODE).
//
// Entry: the frame mark, the program's work area (QTR1GGWA kind 0) with
// its exception record, the entry service (QTR1PLAN 0 on the first entry in
// the run unit, else 4; 32 when the program is entered while it is active).
// Exit: the exit service with the mode the entry returned.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "objects/units/unit_frame.h"

namespace object_units {

class ProgramUnit {
 public:
  explicit ProgramUnit(std::string name, uint32_t working_storage = 0);
  // A program that names classes (its object reference items, its
  // declaratives) and has USE AFTER EXCEPTION OBJECT declaratives, numbered
  // from 1 in the order given.
  ProgramUnit(std::string name, uint32_t working_storage, const std::set<std::string>& named_classes,
              const std::vector<std::string>& declaratives);
  ProgramUnit(const ProgramUnit&) = delete;
  ProgramUnit& operator=(const ProgramUnit&) = delete;

  const ENTRY_INFORMATION_BLOCK* block() const { return reinterpret_cast<const ENTRY_INFORMATION_BLOCK*>(blocks_.data()); }
  const uint8_t* ccb() const { return ccb_.data(); }
  // A named class's offset in the name pool.
  uint32_t name_offset(std::string_view name) const;
  const uint8_t* handler_table() const { return handler_table_.empty() ? nullptr : handler_table_.data(); }
  ClassGlobalBlock* gcb() { return &gcb_; }
  uint32_t work_area_size() const { return work_area_size_; }
  // Inside the work area: the exception record, then WORKING-STORAGE.
  static uint32_t exception_record_offset();
  static uint32_t working_storage_offset();

 private:
  std::vector<uint64_t> blocks_;        // the entry information block, then the name
  std::string name_;
  std::vector<uint8_t> ccb_;             // the name pool
  std::vector<uint8_t> handler_table_;
  ClassGlobalBlock gcb_{{'\0', 'G', 'C', 'B'}, 0, {}};
  uint32_t work_area_size_;
};

UnitContext enter_program(ProgramUnit& unit, UnitFrame& frame);
[[noreturn]] void leave_program(const UnitContext& program, uint64_t value);

template <typename Procedure>
[[gnu::noinline]] uint64_t run_program(ProgramUnit& unit, Procedure&& procedure) {
  UnitFrame frame{};
  if (setjmp(frame.cbl.exit_context) != 0) return frame.cbl.result;
  UnitContext program = enter_program(unit, frame);
  // The value lives in the frame: a resume at the GOBACK point skips the
  // procedure and leaves with what it holds.
  if (setjmp(frame.cbl.resume_context) == 0) frame.returning_word = procedure(program);
  leave_program(program, static_cast<uint32_t>(frame.returning_word));
}

}  // namespace object_units
