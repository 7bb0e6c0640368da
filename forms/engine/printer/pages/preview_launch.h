// The start of the preview program on a job's page files at the device
// close, and the small hooks the character layer and the session open
// reach the Windows printer device through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

inline constexpr int32_t kPreviewProgramId = 37;
inline constexpr uint32_t kMostPreviewPages = 99999;
inline constexpr uint32_t kLogErrorMarked = 0x04000000;
inline constexpr uint32_t kLogPreviewStarted = 0x10000000;

// The preview program's arguments after its name: each option and its
// quoted value one argument, so that names with blanks or quotes arrive
// whole; the log options by the log-level word.
std::vector<std::string> preview_arguments(const PreviewFiles& files, uint32_t log_flags, uint32_t pages,
                                           const char* zoom);

// The local date and time as the character layer takes it.
struct LocalDate {
  uint16_t year;
  uint8_t unused1;
  uint8_t month;
  uint8_t day;
  uint8_t day_of_week;
  uint8_t unused2[2];
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t unused3;
  uint32_t milliseconds;
};
static_assert(sizeof(LocalDate) == 16);

}  // namespace formengine

extern "C" {
// Starts the preview program on the recorded pages unless preview is off or the job failed (waits in mode 2); 0/-1.
int32_t zqfpv_callviewer(Ditbl* ditbl, WinDevtbl* dev);
// The code type in force: 0 becomes the system's code, 1-7 and 16 stay, any other gives 255 traced.
uint8_t zqfcm_CodeCheck(ZqErrCtx* ctx, uint8_t code_type);
// The device's output character code: always 1 (Shift JIS).
int32_t zqfwr_GetDevCode();
// The hook before a character write: does nothing; 0.
int32_t zqfwr_PreCharWrite();
// Fills `date` with the local date and time; 0.
int32_t zqfcl_GetLocalDate(formengine::LocalDate* date);
// The SIA stream device's hooks: at its table allocation and its character
// query (both -1, so that the SIA device fails there) and at its release.
int32_t zqfwr_SiaAllocateTables();
// The SIA device's character query: always -1.
int32_t zqfwr_SiaCharInfo();
// The SIA device's table release: nothing to release.
void zqfwr_SiaReleaseTables();
}
