// Steps of the print log shared between its sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "forms/platform/journal/printjournal.h"

namespace printjournal {

// Writes a warning entry of the print log to the event log, with the error
// number in parentheses when it is nonzero.
void warn(LogTbl* table, const char* text, int64_t number);

// The longest start of `text` of at most `limit` bytes that ends with a
// whole character.
std::string whole_characters(const char* text, size_t limit);

// Clears collection mode and the file-output byte: file logging is off for
// the rest of the job.
void switch_file_output_off(LogTbl* table);

// Makes sure the job folder of the table exists; false when it cannot be had.
bool ensure_job_folder(LogTbl* table, uint32_t* error);

}  // namespace printjournal
