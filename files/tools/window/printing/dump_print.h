// The print of a range whose first record has been read: the printer the
// user chooses, the document in its spool, the progress dialog, the pages
// of dump lines, and the closing message.
#pragma once

#include <cstdint>

#include "files/tools/window/printing/print_job.h"

namespace filetoolwin {

// 0 after the print ended with message 1152; -1 when the user cancelled
// the printer choice (no message) or the print (message 1153), a page end
// failed, or the document could not start or end (message 1151).
int32_t print_dump(PrintJob* job);

}  // namespace filetoolwin
