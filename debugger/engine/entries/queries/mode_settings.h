// What DBQ_MODE sets, and the code set the subcommand texts are read in.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct mode_settings {
  uint16_t code_set;          // code-set selector, 0 at start; names: 0 Shift-JIS, 1 EUC, 2 UTF-8
  uint16_t substitute_check;  // 1: a substitute mark counts as one 7-byte character of a text
  uint16_t syntax_option;     // option word of the subcommand parser (kind 1)
  uint16_t kinds[7];          // DBQ_MODE kinds 2-8 (kind 9 is run_state's mode)
};
// The current session's.
mode_settings& ses_modes();

}  // namespace debugengine
