// The API timing lines of the output devices: one line per timed call, in
// a timing file of the session under the folder ZELDTIME of the log root,
// or, while the observation log takes them, to that log.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

namespace formengine {
struct Zelct;
}

// A time stamp of a timing line.
struct ZqLogTimeStamp {
  uint16_t year;
  uint8_t unused1;
  uint8_t month;
  uint8_t day;
  uint8_t unused2[3];
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t unused3;
  uint32_t milliseconds;
};
static_assert(sizeof(ZqLogTimeStamp) == 16);

extern "C" {
// 1 with the timing file's name in the context's log table (made once, its
// folder under the log root, the category as its prefix), or 0.
int32_t ZqLogEnt_TimeFileName(const char* category, ZqErrCtx* ctx, uint32_t* error);
// One timing line of a call of category "LWT" or "PRT", when the session's
// device information asks for that category: the text, the clock and local
// durations in milliseconds (-1: unknown) and, when both are given, the
// start and end stamps. Failures are silent.
void ZqLogEnt_ApiTime(const char* category, int32_t clock_ms, int32_t local_ms, const char* text,
                      const ZqLogTimeStamp* start, const ZqLogTimeStamp* end, formengine::Zelct* session);
}
