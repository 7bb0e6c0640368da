// The printer's sections of the job's print-information log: what the
// engine knows of the printer it opened, and the printer settings record
// in use.
#pragma once

#include <cstdint>

namespace printplatform {
struct DevMode;
}

namespace formengine {
struct WinDevtbl;
}

extern "C" {
// The printer map, capabilities, device capabilities and driver sections,
// while the print-information log or the observation log is on.
void ZqLogEnt_DevInfo(formengine::WinDevtbl* dev);
// The settings record's section under the given level (1 at open, 2 after
// a change), on the same condition; 0.
int32_t ZqLogEnt_Devmode(formengine::WinDevtbl* dev, const printplatform::DevMode* mode, int32_t level);
}
