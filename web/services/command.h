// WBSUB_SYSTEM: runs the program's command line through the POSIX shell
// ("/bin/sh -c") and waits for it. The command's standard streams are the
// null device and it inherits no other descriptor, so that it can never
// write into the response or read the request; the command line is the
// program's own text, passed unchanged: never put request data in it.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

int32_t run_system_entry(WBSUB_WORK_AREA* work);
// 0 when the command ran (whatever its exit code), -1 when the line could
// not be converted, is too long, or the shell could not be started.
int32_t WBSUB_RUN_COMMAND(WBSUB_WORK_AREA* work, const char* command);

}  // namespace websub
