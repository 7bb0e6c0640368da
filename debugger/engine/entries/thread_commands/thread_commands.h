// DBQ_CTH selects the thread later commands act on; DBQ_ALTT suspends or
// resumes a thread, or switches debugging on it between EFFECT and
// NOEFFECT.
#pragma once

#include <cstdint>

#include "debugger/engine/checks/data_change/change_reports.h"
#include "debugger/engine/debugengine.h"

namespace debugengine {

// The thread actions of ALTT.
enum : uint16_t { kAlterSuspend = 0, kAlterResume = 1, kAlterEffect = 2, kAlterNoEffect = 3 };

// Makes `thread` the selected thread and fills its RPO, THA (bytes 6 and 7
// left as the caller had them) and the subcommands now available.
void cth_select(uint32_t thread, RPO* rpo, THA* tha, CCD** ccd);

// Carries out the action on `thread`: 0 with the thread's new entry (and,
// when EFFECT really changed, its DTE and DCE), 1 with 3680 or 3681 queued
// when the debug target refused, 100.
uint16_t altt_change(uint32_t thread, thread_info_list** list, const change_reports& reports, uint16_t action);

}  // namespace debugengine
