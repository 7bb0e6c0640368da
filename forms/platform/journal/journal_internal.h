// Steps of the print log shared between its sources.
#pragma once

#include <cstdint>

#include "forms/platform/journal/printjournal.h"

namespace printjournal {

// Writes a warning entry of the print log to the event log, with the error
// number in parentheses when it is nonzero.
void warn(LogTbl* table, const char* text, int64_t number);

// Clears collection mode and the file-output byte: file logging is off for
// the rest of the job.
void switch_file_output_off(LogTbl* table);

// Makes sure the job folder of the table exists; false when it cannot be had.
bool ensure_job_folder(LogTbl* table, uint32_t* error);

}  // namespace printjournal
