// What every entry does to the PSCA: failures with their error code, the
// detail code and status, the status rule after a destination's routine,
// and the file's two routine tables.

#include <cstring>

#include "print/files/presdispatch/dispatch_internal.h"

namespace presdispatch {

int32_t fail(PSCA* psca, uint8_t code) {
  psca->error_code = code;
  return kFailed;
}

int32_t fail_with_system_error(PSCA* psca, uint8_t code, uint32_t system_error) {
  if (psca->extension != nullptr) psca->extension->system_error = system_error;
  return fail(psca, code);
}

void reset_detail(PSCA* psca, bool keep_status) {
  PSCA_STATUS_AREA* status = psca->status_area;
  if (status == nullptr) return;
  std::memcpy(status->detail_code, "0000", 4);
  if (!keep_status) std::memset(status->status, 0, 2);
}

bool detail_is_zero(const PSCA* psca) {
  return psca->status_area != nullptr && std::memcmp(psca->status_area->detail_code, "0000", 4) == 0;
}

void apply_status_rule(PSCA* psca) {
  PSCA_STATUS_AREA* status = psca->status_area;
  if (status != nullptr && status->status[0] == '\0') std::memcpy(status->status, status->detail_code, 2);
}

void clear_forms_slots(PSCA* psca) {
  if (void** table = forms_entry_table(psca)) std::memset(table, 0, 4 * sizeof(void*));
}

void clear_routine_table(PSCA* psca) {
  if (psca->routines != nullptr) *psca->routines = {};
}

int32_t call_destination(PSCA** cell, DestinationRoutine routine) {
  PSCA* psca = *cell;
  int32_t answer = routine(cell);
  apply_status_rule(psca);
  if (answer == kFailed) fail(psca, kErrorNoDestination);
  return answer;
}

Operation operation_of(const PSCA* psca) {
  const char* name = psca->operation;
  if (std::memcmp(name, "OPEN", 4) == 0) return Operation::kOpen;
  if (std::memcmp(name, "READ", 4) == 0) return Operation::kRead;
  if (std::memcmp(name, "WRIT", 4) == 0) return Operation::kWrite;
  if (std::memcmp(name, "CLOS", 4) == 0) return Operation::kClose;
  return Operation::kOther;
}

int32_t take_read_length(PSCA* psca, uint32_t length) {
  if (length > psca->maximum_record_length) return fail(psca, kErrorRecordTooLong);
  psca->record_length = length;
  return 0;
}

}  // namespace presdispatch
