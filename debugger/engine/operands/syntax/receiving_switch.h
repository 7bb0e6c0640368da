// The session's receiving-operand switch, set while the receiving side of
// an assignment is resolved or evaluated and put back to its value before
// on every way out of that side, an internal error's included.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine {

class receiving_switch {
 public:
  // Sets the switch when `on`; either way the old value comes back at the
  // end of the guard's life.
  explicit receiving_switch(bool on) : operand_(&ses_operand()), saved_(operand_->receiving_operand) {
    if (on) operand_->receiving_operand = 1;
  }
  ~receiving_switch() { operand_->receiving_operand = saved_; }
  receiving_switch(const receiving_switch&) = delete;
  receiving_switch& operator=(const receiving_switch&) = delete;

 private:
  operand_state* operand_;
  uint8_t saved_;
};

}  // namespace debugengine
