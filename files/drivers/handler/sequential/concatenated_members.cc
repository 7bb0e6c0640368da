// A concatenation at the user's handler. The file-system choice leaves the
// ASSIGN value of a handler file to this library, so the sequential driver
// reads the CONCAT(name name ...) element itself at OPEN, as native files
// have it only for a file-identifier's value. Each member goes to the
// handler by its own name.

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/concatenation_list.h"
#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/sequential/sequential_handler.h"
#include "files/drivers/sequential/sequential_work_area.h"

namespace handlerdrivers {
namespace {

constexpr int16_t kInvalidAssign = 157;

}  // namespace

bool read_concatenation(const Frame& frame, FileControlBlock* file) {
  file->assign_options &= static_cast<uint8_t>(~recdrivers::kAssignConcatOption);
  file->concatenation_count = 0;
  if ((file->description->name_kind & 0x0F) != recdrivers::kNameFileIdentifier || frame.rcb == nullptr) return true;
  std::string value = assign_value(frame.pcb, recdrivers::kNameFileIdentifier, file->assign_text, file->assign_length);
  if (recdrivers::take_concatenation(frame.rcb, file, value, kNameLimit)) return true;
  recdrivers::fail(file, kInvalidAssign, "INV-ASSIGN");
  return false;
}

}  // namespace handlerdrivers
