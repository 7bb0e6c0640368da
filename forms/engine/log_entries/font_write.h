// The font log record of a font the device created.
#pragma once

#include "forms/platform/journal/printjournal.h"

namespace formengine {
struct FontRequest;
}

// With the table's font log (bit 2): the request's size and style fields,
// the job's first face and the last face, the text, and the drawing context
// whose selected font the journal reads.
void ZqLogEnt_FontWrite(LogTbl* log, const formengine::FontRequest* request, const char* first_face,
                        const char* last_face, const char* text, void* dc);

// With the table's font log: the position (device units) and the text of
// one character write.
void ZqLogEnt_FontText(LogTbl* log, int32_t x, int32_t y, int32_t length, const char* text);
