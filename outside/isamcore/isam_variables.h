// The status variables of an ISAM library call, wherever the library keeps
// them (a thread area, the library's own table, a session context): the
// entries read the record number and length before a call and leave the
// error number, status byte, number and length after it.
#pragma once

#include <cstdint>

#include "outside/isamcore/isam_file.h"

namespace isamcore {

struct IsamVariables {
  int32_t* error = nullptr;
  int32_t* record_number = nullptr;  // none in isamlib
  int32_t* record_length = nullptr;
  char* status = nullptr;

  IsamNumbers numbers() const;
  // Leaves the outcome (and, after success, the numbers) in the variables;
  // answers the call's result: `success` or -1.
  int32_t finish(const IsamOutcome& outcome, const IsamNumbers& numbers, int32_t success = 0) const;
  int32_t finish(const IsamOutcome& outcome) const;
};

}  // namespace isamcore
