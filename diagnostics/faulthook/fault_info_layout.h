// The fault information the hook exports by name, as the error report
// program reads it from the failed process. Addresses are 64-bit.
#pragma once

#include <cstdint>

namespace faulthook {

inline constexpr uint32_t kErrMsgBytes = 2016;
inline constexpr uint32_t kZevFileNameBytes = 520;
inline constexpr uint32_t kProgramNameBytes = 544;
inline constexpr uint32_t kRtsModeBytes = 48;

// The runtime's description of a damaged storage area (message 71).
struct BrokenArea {
  int32_t heap_kind;
  int32_t event;
  uint64_t broken;     // the damaged location
  uint64_t neighbour;  // the area next to it
  uint32_t reserved[6];
};
static_assert(sizeof(BrokenArea) == 48);

// The run-time mode record: size word 48, then what the runtime passed.
struct RtsMode {
  uint32_t size;
  uint32_t thread_mode;  // 0 single-thread run, 1 otherwise
  uint32_t code_set;     // 0 ANSI, 1 Unicode, 2 YMK
  uint32_t reserved;
  char product_version[32];
};
static_assert(sizeof(RtsMode) == kRtsModeBytes);

}  // namespace faulthook

// The exports, in the hook's own file.
extern "C" {
extern char szErrMsg[faulthook::kErrMsgBytes];
extern uint64_t dwInlineAddr;
extern uint32_t bDumpFlag;
extern uint32_t bRTSAreaBroken;
extern faulthook::BrokenArea BrokenAreaInfo;
extern char szZEVFileName[faulthook::kZevFileNameBytes];
extern char szProgramName[faulthook::kProgramNameBytes];
extern faulthook::RtsMode RTSMode;
extern uint32_t bFaultlauncherRunning;
}
