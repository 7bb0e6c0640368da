// The hooks the character layer and the session open reach the Windows
// printer device through: the code type check, the device's output code,
// the hook before a character write, the local date, and the three hooks
// the SIA stream device reaches it by (the SIA device never opens: its
// table allocation and character query fail here).
#include "forms/engine/session/session_accessors.h"
#include "forms/engine/printer/pages/preview_launch.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

using namespace formengine;

extern "C" uint8_t zqfcm_CodeCheck(ZqErrCtx* ctx, uint8_t code_type) {
  if (code_type == 0) return Zqccm_ConvIdToCode(static_cast<uint8_t>(ExZqEnvSystemCode()));
  if ((code_type >= 1 && code_type <= 7) || code_type == 16) return code_type;
  device_trace(ctx, "zqfcm_CodeCheck", "zqfcm_CodeCheck", __LINE__, code_type);
  return 255;
}

// Shift JIS.
extern "C" int32_t zqfwr_GetDevCode() { return 1; }

extern "C" int32_t zqfwr_PreCharWrite() { return 0; }

extern "C" int32_t zqfcl_GetLocalDate(LocalDate* date) {
  platform::os::LocalTime now{};
  uint32_t error = 0;
  ExApi_GetLocalTime(&now, &error);
  *date = {};
  date->year = now.year;
  date->month = static_cast<uint8_t>(now.month);
  date->day = static_cast<uint8_t>(now.day);
  date->day_of_week = static_cast<uint8_t>(now.day_of_week);
  date->hour = static_cast<uint8_t>(now.hour);
  date->minute = static_cast<uint8_t>(now.minute);
  date->second = static_cast<uint8_t>(now.second);
  date->milliseconds = now.milliseconds;
  return 0;
}

extern "C" int32_t zqfwr_SiaAllocateTables() { return -1; }

extern "C" int32_t zqfwr_SiaCharInfo() { return -1; }

extern "C" void zqfwr_SiaReleaseTables() {}
