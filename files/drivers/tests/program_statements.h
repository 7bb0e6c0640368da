// How compiled code makes its file statements, for the test programs that
// play it: OPEN, CLOSE and UNLOCK go to the main entry the core's vector
// holds for the file's organization, with a one-element list; READ, WRITE,
// REWRITE, START and DELETE through the file's operation slots. Before each
// statement the program sets its statement code and phrase flags and puts
// "00" into its FILE STATUS item.
#pragma once

#include <cstring>

#include "files/drivers/recdrivers.h"
#include "runtime/core/runcore.h"

namespace recdrivers_testing {

class ProgramStatements {
 public:
  ProgramStatements(PROGRAM_CONTROL_AREA* area, VectorRoutine PCB_VECTOR::*main_entry)
      : area_(area), main_entry_(main_entry) {}

  // A list request (DRIVER_OPEN, DRIVER_CLOSE, ...) of one file.
  int32_t list_request(FileControlBlock* file, int32_t code, uint8_t statement_code, uint8_t phrase) {
    prepare(file, statement_code, phrase);
    FILE_CONTROL_BLOCK_LIST list{1, {file}};
    auto entry = reinterpret_cast<DriverMainEntry>(reinterpret_cast<void (*)()>(area_->pcb->vector.*main_entry_));
    return last_return_ = entry(area_, code, &list);
  }
  // A record statement (FILE_READ, FILE_WRITE, ...) through its slot.
  int32_t statement(FileControlBlock* file, uint8_t code, uint8_t phrase) {
    prepare(file, code, phrase);
    static constexpr int kSlot[] = {0, 0, 0, 0, 1, 2, 3, 4};  // by statement code
    return last_return_ = file->slots[kSlot[code]](area_, file);
  }
  int32_t last_return() const { return last_return_; }

 private:
  static void prepare(FileControlBlock* file, uint8_t statement_code, uint8_t phrase) {
    file->statement_code = statement_code;
    file->phrase_flags = phrase;
    if (file->file_status != nullptr) std::memcpy(file->file_status, "00", 2);
  }

  PROGRAM_CONTROL_AREA* area_;
  VectorRoutine PCB_VECTOR::*main_entry_;
  int32_t last_return_ = 0;
};

}  // namespace recdrivers_testing
