// The engine's entries to the job's header log (the environment, the module
// versions and the library calls of a session) and plain event-log lines.
#pragma once

#include <cstdint>


namespace formengine {
struct Zelct;
}

extern "C" {
// The environment sections, while any log file, the observation log or the
// preview trace is on.
void ZqLogEnt_Environment(formengine::Zelct* session);
// The module versions, while a log file is on; the observation log does not
// take them.
void ZqLogEnt_DllVersion(formengine::Zelct* session);
// One line naming the library call ("ZelpOpen", "ZelpWrite", ...), while a
// log file is on.
void ZqLogEnt_LibInfo(formengine::Zelct* session, const char* api_name);
// An event-log line of the given level.
int32_t ZqLogEnt_EventLogLight(const char* text, int32_t number, uint16_t level);
}
