// The dialogs in which the user chooses what a dump print covers: record
// numbers for sequential, line sequential and relative files, key values
// (and the key of reference) for indexed files, and the largest number of
// records to print. OK checks the texts and keeps the range in the
// PrintJob; a text found wrong leaves the dialog open after its message.
#pragma once

#include <cstdint>

#include "files/tools/window/printing/print_job.h"
#include "platform/ui/windows/window.h"

namespace filetoolwin {

// 1 after OK (the job's range flag set), 0 after Cancel (cleared) or when
// the dialog cannot be shown.
int32_t run_range_dialog(PrintJob* job, platform::ui::WindowHandle owner);

}  // namespace filetoolwin
