// The command of one object, shared by the entry and the walks.
#pragma once

#include "setup/aclhelper/aclhelper.h"

namespace acl_lists {

// Runs the command; `withheld` (may be null) is set when write access was
// taken away from everyone. As the entry's result.
int32_t run_command(AclCommand& command, bool* withheld);

}  // namespace acl_lists
