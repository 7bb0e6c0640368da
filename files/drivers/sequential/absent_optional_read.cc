// READ of an OPTIONAL sequential file that was absent at OPEN, shared by
// the native sequential driver and the external handler's: the first READ
// finds the end (14, or 12 for a file not OPTIONAL), every later one
// answers AT-END.

#include "files/drivers/native/native_frame.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace recdrivers {

int32_t read_absent_sequential(const Frame& frame, FileControlBlock* file) {
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  begin_operation(file, area);
  if (area->state_flags & FWA_AT_END) return refuse_operation(frame, file, 34, "AT-END    ");
  area->state_flags |= FWA_AT_END;
  bool optional = (file->description->record_flags & kSequentialOptional) != 0;
  return refuse_operation(frame, file, optional ? 14 : 12, "*NOPN END*");
}

}  // namespace recdrivers
