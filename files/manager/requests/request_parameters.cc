/*
 * Gives the organizations' slots optional values in place of ScanParmType's out parameters, and
 * small helpers for answering errors.
 */
#include "files/manager/requests/request_parameters.h"

#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper {

std::optional<uint32_t> number_parameter(uint8_t id) {
  uint32_t value = 0;
  if (!ScanParmType(id, nullptr, nullptr, &value)) return std::nullopt;
  return value;
}

Parameter bytes_parameter(uint8_t id) {
  uint32_t length = 0;
  uint8_t* value = nullptr;
  if (!ScanParmType(id, &length, &value, nullptr)) return std::nullopt;
  return std::span<const uint8_t>(value, length);
}

FmResultCode stored_write_error() {
  FmFile& file = *current_file().file;
  if ((file.flags & kFileWriteBackError) == 0) return kFmOk;
  // Both flags go together, so a second call answers kFmOk until the error is flagged again;
  // deferred_error itself keeps its value.
  file.flags &= ~(kFileWriteBackError | kFileWriteBackReported);
  return file.deferred_error;
}

FmResultCode refuse(FmResultCode code) {
  answer(code);
  return code;
}

}  // namespace filekeeper
