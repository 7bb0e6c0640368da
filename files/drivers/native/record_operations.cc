// The steps the keyed drivers' operation entries (indexed and relative)
// share: one record request on an RPL and the report of its failure, the
// checks of a record's length (the sequential driver's too), the lock word
// of a READ, the option words of a START by its relation, and the READ and
// START of an OPTIONAL file that was absent at OPEN INPUT.

#include "files/drivers/native/native_frame.h"

#include <algorithm>

namespace recdrivers {
namespace {

constexpr uint8_t kLockPhrase = 0x04;        // READ
constexpr uint8_t kLockKeepPhrase = 0x02;
constexpr uint8_t kKeyedRead = 0x08;
constexpr uint8_t kOptionalFile = 0x80;      // FileDescriptionBlock.record_flags
constexpr uint8_t kRandomAccess = 2;

}  // namespace

int32_t send_record_request(const Frame& frame, FileControlBlock* file, FileWorkArea* area, RPL& rpl,
                            NativeOrganization organization, const RecordCall& request) {
  rpl.options_1 = request.options_1;
  rpl.options_2 = request.options_2;
  rpl.request_kind = request.kind;
  if (request.kind == kRequestWrite || request.kind == kRequestRewrite) {
    rpl.write_length = static_cast<uint32_t>(file->record_length);
  }
  const AccessRoutineTable* routines = rpl.routines;
  int32_t result;
  switch (request.kind) {
    case kRequestRead: result = routines->read(frame.rcb, &rpl); break;
    case kRequestWrite: result = routines->write(frame.pcb, &rpl); break;
    case kRequestRewrite: result = routines->rewrite(frame.rcb, &rpl); break;
    case kRequestDelete: result = routines->remove(frame.rcb, &rpl); break;
    default: result = routines->start(frame.rcb, &rpl); break;
  }
  if (result == 0) return 0;
  map_operation_feedback(frame.layer, file, &rpl, area, organization, request.keyed_read);
  return report_operation(frame, file);
}

bool below_shortest_record(const FileControlBlock* file) {
  const FileDescriptionBlock* description = file->description;
  // The file manager is told only the longest record of a file, so the
  // shortest the program declared is checked here; a minimum above the
  // maximum describes no record and is not taken.
  uint32_t shortest = std::min(description->minimum_record, description->maximum_record);
  return file->record_length < 1 || static_cast<uint32_t>(file->record_length) < shortest;
}

int32_t record_length_refused(const Frame& frame, FileControlBlock* file, int16_t invalid_length) {
  if (file->record_length > static_cast<int32_t>(file->description->maximum_record)) {
    return refuse_operation(frame, file, 32, "EXCEED-LEN");
  }
  if (below_shortest_record(file)) return refuse_operation(frame, file, invalid_length, "INV-LEN   ");
  return 0;
}

uint32_t read_lock_word(const FileControlBlock* file) {
  if (!(file->phrase_flags & kLockPhrase)) return 0;
  return (file->phrase_flags & kLockKeepPhrase) ? 0x80000 : 0x40000;
}

// By the relation code: equal, not less, greater, less, not greater. The
// codes between them (0x10, 0x30, 0x50) name no relation; they are taken
// as the one below them.
StartWords start_option_words(uint8_t relation) {
  switch (relation & 0x60) {
    case 0x00: return {0x10100000, 0};
    case 0x20: return {0x10080000, 0};
    case 0x40: return {0x10000000, 0x8000000};
    default: return {0x10000000, (relation & 0x70) == 0x70 ? 0x4000000u : 0x2000000u};
  }
}

int32_t read_absent_keyed(const Frame& frame, FileControlBlock* file) {
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  bool keyed = (file->phrase_flags & kKeyedRead) || file->description->access_mode == kRandomAccess;
  if (keyed) return start_absent_keyed(frame, file);
  begin_operation(file, area);
  if (area->state_flags & FWA_AT_END) return refuse_operation(frame, file, 34, "AT-END    ");
  if (!(area->position_flags & kPositionEstablished)) return refuse_operation(frame, file, 35, "POS-ERROR ");
  area->state_flags |= FWA_AT_END;
  area->position_flags &= static_cast<uint16_t>(~kPositionEstablished);
  bool optional = (file->description->record_flags & kOptionalFile) != 0;
  return refuse_operation(frame, file, optional ? 14 : 12, "*NOPN END*");
}

int32_t start_absent_keyed(const Frame& frame, FileControlBlock* file) {
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  begin_operation(file, area);
  area->state_flags &= static_cast<uint8_t>(~FWA_AT_END);
  area->position_flags &= static_cast<uint16_t>(~kPositionEstablished);
  bool optional = (file->description->record_flags & kOptionalFile) != 0;
  return refuse_operation(frame, file, optional ? 19 : 20, "*NOPN INV*");
}

}  // namespace recdrivers
