// DBQ_SET: an assignment evaluated in the program and invocation the
// operand names, its value stored into the receiving item in the debuggee,
// and the data checks and traces that the change fired.
#pragma once

#include <cstdint>

#include "debugger/engine/checks/data_change/change_reports.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The analysed SET operand carried out on the selected thread: 0, 1 (its
// messages queued, nothing stored when the receiving item or the value
// could not be had), 100.
uint16_t cmd_set_value(const parsed_cmd* operand, const change_reports& out);

}  // namespace debugengine
