// A concatenation at the user's handler. The file-system choice leaves the
// ASSIGN value of a handler file to this library, so the sequential driver
// reads the CONCAT(name name ...) element itself at OPEN, as native files
// have it only for a file-identifier's value. Each member goes to the
// handler by its own name.

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/name_block.h"
#include "files/drivers/handler/handler_access.h"
#include "files/drivers/handler/sequential_handler.h"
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
  ConcatenationList list = concatenation_list(value);
  if (list.element == 0) return true;
  if (!list.usable) {
    recdrivers::fail(file, kInvalidAssign, "INV-ASSIGN");
    return false;
  }
  file->assign_options |= recdrivers::kAssignConcatOption;
  file->concatenation_count = static_cast<uint16_t>(list.names.size());
  // The value stays in a name block until the end of the OPEN (the frame
  // releases it), its CONCAT element behind the name block's NUL.
  recdrivers::NameBlock* block = recdrivers::new_name_block(frame.rcb, value);
  recdrivers::set_name_length(block, static_cast<uint32_t>(list.element - 1));
  file->name_block = block;
  return true;
}

std::vector<std::string_view> member_names(const FileControlBlock* file) {
  if (!(file->assign_options & recdrivers::kAssignConcatOption) || file->name_block == nullptr) return {};
  return recdrivers::concatenation_names(
      recdrivers::option_text(static_cast<const recdrivers::NameBlock*>(file->name_block)));
}

}  // namespace handlerdrivers
