// The OPEN results the ISAM drivers share: the storage-class check of a
// multithreaded run, the OPEN tables of an opened ACB and the checks of an
// opened library file (those of the sequential drivers over a loaded access
// method).

#include <cstring>

#include "files/drivers/isam/driver_common.h"
#include "files/drivers/methods/loaded_sequential.h"

namespace isamdrivers {
namespace {

using recdrivers::fail;

constexpr uint8_t kInput = 1;
constexpr uint8_t kOptionalFile = 0x80;          // FileDescriptionBlock.record_flags
constexpr uint8_t kSharedStorage = 0x40 | 0x10;  // FileControlBlock.option_byte: process-wide storage classes
constexpr uint8_t kOpenFailure = recdrivers::kOpenFailure;

}  // namespace

bool storage_class_allowed(const Frame& frame, FileControlBlock* file, bool session_allows) {
  bool session = session_allows && frame.pcb->database_session != nullptr;
  if (frame.pcb->single_thread == 0 && !session && (file->option_byte & kSharedStorage)) {
    fail(file, 107, "UNSUPPORT ");
    return false;
  }
  return true;
}

namespace {

// The OPEN table of the ISAM drivers; `relative`: the relative driver's
// rows of 0x7F08 and 0x7F09.
bool map_open_rows(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent, bool relative) {
  *optional_absent = false;
  int32_t feedback = layer.acb_result(acb);
  int16_t conflict = recdrivers::attribute_conflict(file);
  if (relative && feedback == 0x7F08) {
    fail(file, conflict, "INV-LRECL ", kOpenFailure);
    return true;
  }
  if (relative && feedback == 0x7F09) {
    fail(file, 101, "REC-MODE  ", kOpenFailure);
    return true;
  }
  switch (feedback) {
    case 0: return false;
    case 0x7F02: fail(file, 64, "EXCL-ERROR", kOpenFailure); break;
    case 0x7F03: fail(file, conflict, "ACC-METHOD", kOpenFailure); break;
    case 0x7F04:
      if ((file->description->record_flags & kOptionalFile) && file->open_mode == kInput) {
        // An absent OPTIONAL input file is open, with nothing behind it.
        recdrivers::set_result(file, 7, "*UNCIN OP*");
        file->request_flags |= recdrivers::kErrorFound;
        static_cast<FileWorkArea*>(file->work_area)->position_flags |= recdrivers::kOptionalAbsent;
        *optional_absent = true;
        return true;
      }
      fail(file, 92, "NON-FILE  ", kOpenFailure);
      break;
    case 0x7F05: fail(file, 40, "NOT-ASSIGN", kOpenFailure); break;
    case 0x7F08: fail(file, conflict, "REC-MODE  ", kOpenFailure); break;
    case 0x7F09: fail(file, 101, "INV-LRECL ", kOpenFailure); break;
    default: fail_with_isam_text(layer, file, feedback, kOpenFailure); break;
  }
  return true;
}

}  // namespace

bool map_isam_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return map_open_rows(layer, file, acb, optional_absent, false);
}

bool map_isam_relative_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return map_open_rows(layer, file, acb, optional_absent, true);
}

void check_library_file(const Frame& frame, FileControlBlock* file, ACB* acb, uint8_t kind, const char* kind_text) {
  recdrivers::check_opened_file(frame, file, acb, kind, kind_text, true);
}

}  // namespace isamdrivers
