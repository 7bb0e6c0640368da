// The host variables of a CALL bound as procedure parameters, in the
// directions the procedure's columns list, and the output ones moved back
// after the call.
#pragma once

#include <cstdint>
#include <vector>

#include "sql/host/host_references.h"
#include "sql/host/work_buffer.h"

namespace embsql {

// SQL_PARAM_INPUT, SQL_PARAM_INPUT_OUTPUT or SQL_PARAM_OUTPUT per listed
// position (from 1 at index 0); the marker positions of the references.
struct ProcedureBinding {
  std::vector<BoundReference> inputs, outputs;
  WorkBuffer input_buffer, output_buffer;
};

// Binds reference k (from 0) as parameter `first_number + k`, at the marker
// position `positions[k]` whose direction `directions` lists (positions
// beyond the list are input/output). 0, or -1 after a report.
int bind_procedure_parameters(const Request& request, void* statement, const std::vector<int16_t>& directions,
                              const std::vector<size_t>& positions, uint16_t first_number, ProcedureBinding& bound);
// Moves the output and input/output parameters into their items.
void move_procedure_outputs(const Request& request, const ProcedureBinding& bound);

}  // namespace embsql
