/*
 * Switches the organization's read and change slots on or off together.
 */
#include "files/manager/relative/relative_operations.h"

namespace filekeeper::relative {

void install_record_slots(bool on) {
  install_read_slots(on);
  install_change_slots(on);
}

}  // namespace filekeeper::relative
