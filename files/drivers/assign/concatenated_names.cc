/*
 * Pairs the CONCAT names kept in the name block with the access paths by position, stopping when
 * either runs out. A failed name costs only its own unit: the loop goes on, and the result stays
 * -1.
 */
#include "files/drivers/assign/concatenated_names.h"

#include <algorithm>
#include <string_view>

#include "files/drivers/assign/assign_text.h"
#include "files/drivers/assign/name_block.h"
#include "runtime/core/runcore.h"

namespace recdrivers {

int32_t place_concatenated_names(PCB* pcb, const FileControlBlock* file, ACB* const* units, size_t count) {
  if (!(file->assign_options & kAssignConcat)) return 0;
  const auto* block = static_cast<const NameBlock*>(file->name_block);
  if (block == nullptr) return -1;
  int32_t result = 0;
  size_t n = 0;
  for (std::string_view name : concatenation_names(option_text(block))) {
    if (n == count) break;
    ACB* acb = units[n++];
    // Goes in as the room, less one unit for the NUL, and comes back as the units written.
    int32_t units_written = ACB_NAME_UNITS - 1;
    if (name.empty() || pcb->vector.QTR0MBWC(pcb, name.data(), static_cast<int32_t>(name.size()),
                                             acb->control_area.name, &units_written) != 0) {
      result = -1;
      continue;
    }
    acb->control_area.name[units_written] = u'\0';
    acb->assign_length = static_cast<int16_t>(units_written * sizeof(char16_t));
  }
  return result;
}

}  // namespace recdrivers
