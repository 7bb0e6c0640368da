// Moving through the records of a print range: positioning at the first
// record of the range (or of the file) and reading the ones after it, each
// read into the PrintJob's record buffer with its length and number.
#pragma once

#include <cstdint>

#include "files/tools/window/printing/print_job.h"

namespace filetoolwin {

// Reads the first record of the range: 0, or -1 after the message (the
// file's error, or 1103 when no record lies in the range).
int32_t read_first_in_range(PrintJob* job);

// Reads the record after the current one: true when there is one within the
// range; false at the end of the file (no message), after a read failure
// (its message shown), or when the record read lies beyond the range.
bool read_next_in_range(PrintJob* job);

}  // namespace filetoolwin
