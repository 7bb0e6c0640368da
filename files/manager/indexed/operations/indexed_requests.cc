// What the slots of the indexed organization test of an OPEN.
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {

bool allowed(uint8_t mask) { return (current_file().open->flags & mask) == mask; }

}  // namespace filekeeper::indexed
