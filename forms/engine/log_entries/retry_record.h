// The retry record of a printer call that was repeated: the call's label,
// what happened and the number of the try, in the job's retry log.
#pragma once

#include <cstdint>

#include "forms/platform/journal/printjournal.h"

// Written when the session logs errors or the print log (log flags 0x01 or
// 0x02); the message is UTF-8 here and Shift JIS in the log, as the log's
// own headings are.
void ZqLogEnt_Retry(LogTbl* log, const char* label, const char* message, uint32_t count);
