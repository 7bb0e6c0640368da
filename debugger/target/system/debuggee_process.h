// The target layer's seam to the system: the debuggee's memory through its
// procfs mem file, the facts procfs gives about its start, and the image
// files of its modules. The calls themselves are the platform layer's
// (platform/os/debuggee/); nothing else in the target layer calls the system.
#pragma once

#include "platform/os/debuggee/debuggee_aux_vector.h"
#include "platform/os/debuggee/debuggee_memory.h"
#include "platform/os/debuggee/debuggee_program.h"
#include "platform/os/debuggee/image_file.h"

namespace dbgtarget {

using Transfer = platform::os::DebuggeeTransfer;

using platform::os::close_debuggee_memory;
using platform::os::open_debuggee_memory;
using platform::os::read_debuggee;
using platform::os::write_debuggee;

using platform::os::debuggee_aux_value;
using platform::os::debuggee_program_path;

using platform::os::close_image_file;
using platform::os::open_image_file;

}  // namespace dbgtarget
