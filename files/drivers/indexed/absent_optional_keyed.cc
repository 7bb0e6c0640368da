// READ and START of an OPTIONAL indexed file that was absent at OPEN,
// shared by the native indexed driver and the external handler's: a READ
// without a key finds the end (14, or 12 for a file not OPTIONAL), then
// AT-END; a keyed READ and every START find no record (19, or 20).

#include "files/drivers/native/native_frame.h"

namespace recdrivers {
namespace {

constexpr uint8_t kOptionalFile = 0x80;   // FileDescriptionBlock.record_flags
constexpr uint8_t kReadWithKey = 0x08;    // FileControlBlock.phrase_flags of READ
constexpr uint8_t kRandomAccess = 2;

bool optional_file(const FileControlBlock* file) { return (file->description->record_flags & kOptionalFile) != 0; }

int32_t no_record(const Frame& frame, FileControlBlock* file, FileWorkArea* area) {
  area->state_flags &= static_cast<uint8_t>(~FWA_AT_END);
  area->position_flags &= static_cast<uint16_t>(~kPositionEstablished);
  return refuse_operation(frame, file, optional_file(file) ? 19 : 20, "*NOPN INV*");
}

}  // namespace

int32_t read_absent_indexed(const Frame& frame, FileControlBlock* file) {
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  begin_operation(file, area);
  if ((file->phrase_flags & kReadWithKey) || file->description->access_mode == kRandomAccess) {
    return no_record(frame, file, area);
  }
  if (area->state_flags & FWA_AT_END) return refuse_operation(frame, file, 34, "AT-END    ");
  if (!(area->position_flags & kPositionEstablished)) return refuse_operation(frame, file, 35, "POS-ERROR ");
  area->state_flags |= FWA_AT_END;
  area->position_flags &= static_cast<uint16_t>(~kPositionEstablished);
  return refuse_operation(frame, file, optional_file(file) ? 14 : 12, "*NOPN END*");
}

int32_t start_absent_indexed(const Frame& frame, FileControlBlock* file) {
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  begin_operation(file, area);
  return no_record(frame, file, area);
}

}  // namespace recdrivers
