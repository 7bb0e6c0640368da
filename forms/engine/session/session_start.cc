// Setting a new session up from its open block and printer information.
#include "forms/engine/session/session_start.h"

#include <cstring>

#include "forms/engine/session/job_date.h"
#include "forms/engine/session/printer_keys.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

constexpr uint8_t kUcs2 = 16;
constexpr uint8_t kUnsupported = 255;
constexpr int32_t kWindows98 = 1;
constexpr int kUserColourFirst = 32;
constexpr int kUserColourCount = kColourEntries - kUserColourFirst;

constexpr uint8_t kBasicColours[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0xFF, 0x00}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xC0, 0xC0, 0xC0},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x00}, {0x80, 0x80, 0x00}, {0x00, 0x80, 0x00},
    {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80}, {0xFF, 0xFF, 0xFF}};

}  // namespace

bool unicode_device(uint8_t device_type) {
  return device_type == kTypePdf || device_type == kTypeXml || device_type == kTypeYmk || device_type == kTypeXlsx;
}

uint8_t checked_code_type(uint8_t type, uint8_t device_type, uint32_t options) {
  if (type <= 7) return type;
  if (type != kUcs2) return kUnsupported;
  if (unicode_device(device_type)) return type;
  uint32_t error = 0;
  if (ExZqEnvUnicodeSys(&error) == 1) return type;
  uint32_t major = 0, minor = 0, build = 0;
  if ((options & kOptionUserColours) != 0 && ExZqEnvPlatform(&major, &minor, &build, &error) == kWindows98)
    return type;
  return kUnsupported;
}

void fill_basic_colours(uint8_t* colour_table) {
  for (int i = 0; i < 16; ++i) {
    std::memcpy(colour_table + 4 * i, kBasicColours[i], 3);
    colour_table[4 * i + 3] = 0;
  }
}

void copy_user_colours(uint8_t* colour_table, const uint8_t* list) {
  for (int i = 0; i < kUserColourCount && list[4 * i] != 0; ++i) {
    uint8_t* entry = colour_table + 4 * (kUserColourFirst + i);
    std::memcpy(entry, list + 4 * i + 1, 3);
    entry[3] = 0;
  }
}

uint16_t line_pitch(int32_t dots, int32_t lines_per_inch, uint16_t resolution) {
  if (dots > 0 && resolution != 0) return static_cast<uint16_t>(dots * (7200 / resolution));
  if (lines_per_inch > 0) return static_cast<uint16_t>(7200 / lines_per_inch);
  return 720;
}

void apply_session_switches(Zelct* session) {
  using namespace printerinfo_index;
  const PrintInfTbl* info = session->printer_info;
  if (code(info, kPrtdialg) == 1) session->ditbl->flags |= kDitblWindowCheck;
  session->abort_on_error = code(info, kPrthold) == 1 ? 1 : 0;
  session->read_suppressed = code(info, kInitrestraint) > 0 ? 1 : 0;
  session->fixed_date_on = 0;
  if (code(info, kUniqdate) != 1) return;
  char value[kNameBuffer] = {};
  if (ExZqEnvGetEnv("@ZEV_JOBDATE", value) != 0) return;
  const std::string digits = job_date_setting(value);
  if (fixed_job_date(digits.c_str(), &session->fixed_date, &session->fixed_day_of_year)) session->fixed_date_on = 1;
}

}  // namespace formengine
