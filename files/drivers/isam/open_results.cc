// The OPEN results the ISAM drivers share: the storage-class check of a
// multithreaded run, their rows of the one table of OPEN results for an
// ACB that did not open, and the checks of an opened library file (those
// of the sequential drivers over a loaded access method).

#include <cstring>

#include "files/drivers/isam/driver_common.h"
#include "files/drivers/methods/loaded_sequential.h"
#include "files/drivers/results/open_failure.h"

namespace isamdrivers {
namespace {

using recdrivers::fail;

constexpr uint8_t kSharedStorage = 0x40 | 0x10;  // FileControlBlock.option_byte: process-wide storage classes

}  // namespace

bool storage_class_allowed(const Frame& frame, FileControlBlock* file, bool session_allows) {
  bool session = session_allows && frame.pcb->database_session != nullptr;
  if (frame.pcb->single_thread == 0 && !session && (file->option_byte & kSharedStorage)) {
    fail(file, 107, "UNSUPPORT ");
    return false;
  }
  return true;
}

bool map_isam_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return recdrivers::map_failed_open(layer, file, acb, recdrivers::OpenFamily::kIsamIndexed,
                                     recdrivers::kLoadedMethodText, optional_absent);
}

bool map_isam_relative_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  return recdrivers::map_failed_open(layer, file, acb, recdrivers::OpenFamily::kIsamRelative,
                                     recdrivers::kLoadedMethodText, optional_absent);
}

void check_library_file(const Frame& frame, FileControlBlock* file, ACB* acb, uint8_t kind, const char* kind_text) {
  recdrivers::check_opened_file(frame, file, acb, kind, kind_text, true);
}

}  // namespace isamdrivers
