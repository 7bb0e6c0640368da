// The API timing file of a session: with ZELDTIME=YES every entry appends
// one line with its name, start and end time and elapsed time.
#pragma once

#include <cstdint>
#include <string>

#include "forms/engine/session/session_block.h"

namespace formengine {

// Makes the session's timing file in the work folder when ZELDTIME asks for
// it; the name stays empty otherwise.
void make_timing_file(char* name);
// The timing line of an entry: its name, start and end date and time, elapsed seconds and milliseconds.
std::string timing_line(const char* entry, const JobDate& start, const JobDate& end, uint32_t elapsed_ms);

}  // namespace formengine

extern "C" {
// Fills date with the local date and time (zeros when unreadable); returns the clock in milliseconds.
uint32_t Zqccm_TimeStart(formengine::JobDate* date);
// Appends the entry's line, timed from the start clock and date to now, to the named file; none without a name.
void Zqccm_TimeLine(ExZqTbl* module, const char* entry, const char* file_name, uint32_t start_clock,
                    const formengine::JobDate* start, int32_t open_switch);
}
