/*
 * Binds the host variables of a CALL as procedure parameters and moves the results back once it
 * has run. Binding splits the references into inputs and outputs, each group with its own thread
 * buffer, and gives the driver addresses inside those buffers. The ProcedureBinding carries lists
 * and buffers to the second step, so neither buffer may be renewed in between.
 */
#include "sql/host/procedure_parameters.h"

#include <sqlext.h>

#include "sql/diagnostics/report.h"
#include "sql/host/slots.h"

namespace embsql {

// The lists in `bound` must be empty on entry: references are appended, while the second pass
// counts from index 0.
int bind_procedure_parameters(const Request& request, void* statement, const std::vector<int16_t>& directions,
                              const std::vector<size_t>& positions, uint16_t first_number, ProcedureBinding& bound) {
  std::vector<BoundReference> all;
  if (collect_references(request, Direction::kAll, all) < 0) return -1;
  std::vector<int16_t> direction_of(all.size(), SQL_PARAM_INPUT_OUTPUT);
  std::vector<uint16_t> number_of(all.size());
  for (size_t k = 0; k < all.size(); ++k) {
    // Position 0 stands for no known marker and keeps the input/output default. With directions
    // for 2 markers, position 2 reads index 1 and position 3 keeps the default.
    const size_t position = k < positions.size() ? positions[k] : 0;
    if (position >= 1 && position <= directions.size()) direction_of[k] = directions[position - 1];
    number_of[k] = static_cast<uint16_t>(first_number + k);
    (direction_of[k] == SQL_PARAM_INPUT ? bound.inputs : bound.outputs).push_back(all[k]);
  }
  // The layout writes data offsets into the references of these two lists, so the lists must be
  // complete first, and the copies in `all` must not be used to find slots.
  bound.input_buffer = renew_work_buffer(request, &request.thread->parameter_data, bound.inputs, 1);
  bound.output_buffer = renew_work_buffer(request, &request.thread->column_data, bound.outputs, 1);
  size_t input = 0, output = 0;
  for (size_t k = 0; k < all.size(); ++k) {
    const bool is_input = direction_of[k] == SQL_PARAM_INPUT;
    const size_t index = is_input ? input++ : output++;
    const BoundReference& reference = is_input ? bound.inputs[index] : bound.outputs[index];
    const WorkBuffer& buffer = is_input ? bound.input_buffer : bound.output_buffer;
    const HostBinding& b = reference.binding;
    SQLLEN& length = buffer.length(index, 0);
    // Output slots are filled too, since an input/output parameter is also read by the driver.
    length = fill_slot(request, b, reference.item, buffer.slot(reference, 0));
    if (reference.indicator != nullptr && read_indicator(reference, 0) < 0) length = SQL_NULL_DATA;
    const SQLRETURN result =
        SQLBindParameter(statement, number_of[k], static_cast<SQLSMALLINT>(direction_of[k]), b.value_type, b.sql_type,
                         b.column_size, b.decimal_digits, buffer.slot(reference, 0), static_cast<SQLLEN>(b.slot),
                         &length);
    if (!reported_ok(request, result, statement)) return -1;
  }
  return 0;
}

void move_procedure_outputs(const Request& request, const ProcedureBinding& bound) {
  for (size_t r = 0; r < bound.outputs.size(); ++r) {
    const BoundReference& reference = bound.outputs[r];
    const SQLLEN length = bound.output_buffer.length(r, 0);
    move_row(request, reference, bound.output_buffer.slot(reference, 0), length, false, reference.item);
    if (reference.indicator != nullptr) write_indicator(reference, 0, length == SQL_NULL_DATA ? -1 : 0);
  }
}

}  // namespace embsql
