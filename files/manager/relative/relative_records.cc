#include "files/manager/relative/relative_operations.h"

namespace filekeeper::relative {

void install_record_slots(bool) {}

}  // namespace filekeeper::relative
