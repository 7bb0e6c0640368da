// The exported fault information; see fault_info_layout.h.
#include "diagnostics/faulthook/fault_info_layout.h"

#define FAULTHOOK_EXPORT __attribute__((visibility("default")))

extern "C" {
FAULTHOOK_EXPORT char szErrMsg[faulthook::kErrMsgBytes] = {};
FAULTHOOK_EXPORT uint64_t dwInlineAddr = 0;
FAULTHOOK_EXPORT uint32_t bDumpFlag = 0;
FAULTHOOK_EXPORT uint32_t bRTSAreaBroken = 0;
FAULTHOOK_EXPORT faulthook::BrokenArea BrokenAreaInfo = {};
FAULTHOOK_EXPORT char szZEVFileName[faulthook::kZevFileNameBytes] = {};
FAULTHOOK_EXPORT char szProgramName[faulthook::kProgramNameBytes] = {};
FAULTHOOK_EXPORT faulthook::RtsMode RTSMode = {};
FAULTHOOK_EXPORT uint32_t bFaultlauncherRunning = 0;
}
