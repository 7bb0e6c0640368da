// The command of one object, shared by the entry and the walks.
#pragma once

#include "platform/os/tree/tree_object.h"
#include "setup/aclhelper/aclhelper.h"

namespace acl_lists {

// Runs the command; `withheld` (may be null) is set when write access was
// taken away from everyone. As the entry's result. A walk passes the file
// target it holds open as `object`, which is changed in place of whatever
// the target's path names by then.
int32_t run_command(AclCommand& command, bool* withheld, const platform::os::TreeObject* object = nullptr);

}  // namespace acl_lists
