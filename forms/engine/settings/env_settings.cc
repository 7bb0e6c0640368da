// `Zqccm_GetEnvSettings`: the variables in their order, each through the
// platform's environment read (a value of 1,040 bytes or more reads as
// not set).
#include "forms/engine/settings/env_settings.h"

#include <cstring>
#include <string>

#include "forms/engine/session/decimal_digits.h"
#include "forms/engine/session/job_date.h"
#include "forms/engine/session/session_block.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

struct Choice {
  const char* value;
  uint8_t setting;
};

// False when the variable reads as not set; `value` must then not be used. The buffer has to hold
// kEnvPathBuffer bytes.
bool read(const char* name, char* value) { return ExZqEnvGetEnv(name, value) == 0; }

// The setting of the first listed value equal to the variable's.
template <size_t N>
void choose(const char* name, uint8_t* field, const Choice (&choices)[N]) {
  char value[kEnvPathBuffer];
  if (!read(name, value)) return;
  // A value that is not in the list leaves the field as it was, just like an unset variable.
  for (const Choice& c : choices) {
    if (ExZqStrComp(value, c.value) == 0) {
      *field = c.setting;
      return;
    }
  }
}

void switch_on(const char* name, uint8_t* field) {
  char value[kEnvPathBuffer];
  // Sets the lowest bit and clears nothing, so a value other than Y does not switch off what is
  // already on.
  if (read(name, value) && ExZqStrComp(value, "Y") == 0) *field |= 1;
}

// A number of decimal digits only within [low, high], else `fallback`.
uint16_t bounded_number(const char* name, uint32_t low, uint32_t high, uint16_t fallback) {
  char value[kEnvPathBuffer];
  if (!read(name, value)) return fallback;
  const size_t length = std::strlen(value);
  // Five digits at most keep the number far below the 32-bit limit. Leading zeros count: "00032"
  // is 32, "000032" gives the fallback.
  if (length == 0 || length > 5 || !all_digits(value, length)) return fallback;
  const uint32_t number = digits_value(value, length);
  return number >= low && number <= high ? static_cast<uint16_t>(number) : fallback;
}

// Changes the log's flag word in place. ERR is the one value that clears a bit, 0x04; the others
// just add bits, so with LEV2 a 0x04 set earlier stays. Unlisted values change nothing.
void log_level(ExZqTbl* module, uint32_t* word) {
  char value[kEnvPathBuffer];
  if (!read("ZELDLOG", value)) return;
  auto is = [&](const char* text) { return ExZqStrCompi(module, value, text) == 0; };
  if (is("YES") || is("LEV0")) {
    *word |= kLogKindBits | kLogLevelZero;
  } else if (is("ERR")) {
    *word |= kLogKindBits;
    *word &= ~uint32_t{0x04};
    *word |= kLogLevelErrors;
  } else if (is("LEV1")) {
    *word |= kLogKindBits | kLogLevelErrors;
  } else if (is("LEV2")) {
    *word |= 0x0B | kLogLevelErrors;
  }
}

void preview_zoom(EnvSettings* env) {
  char value[kEnvPathBuffer];
  if (!read("ZELDPREZOOM", value)) return;
  const size_t length = std::strlen(value);
  // At most three characters and the terminator are copied below.
  if (length > 3) return;
  bool taken = ExZqStrComp(value, "P") == 0 || ExZqStrComp(value, "W") == 0;
  if (!taken && all_digits(value, length)) {
    const uint32_t percent = digits_value(value, length);
    // 9 and 401 are refused and leave the zoom as it was. An accepted number is kept as text, so
    // "010" stays "010".
    taken = percent >= 10 && percent <= 400;
  }
  if (taken) std::memcpy(env->pre_zoom, value, length + 1);
}

void job_date(EnvSettings* env) {
  char value[kEnvPathBuffer];
  if (!read("@ZEV_JOBDATE", value)) return;
  const std::string digits = job_date_setting(value);
  // Copied without a terminator, so readers of job_date must go by its eight bytes. An ill-formed
  // date comes back empty and is skipped.
  if (digits.size() == 8) std::memcpy(env->job_date, digits.data(), 8);
}

void log_settings(EnvSettings* env) {
  char value[kEnvPathBuffer];
  // Set even when the variable is missing. The pointer leads to this structure's own path, so a
  // plain copy of the structure would still point at the original's.
  env->log_root = env->log_root_path;
  if (read("ZELDLOGROOT", value)) std::memcpy(env->log_root_path, value, std::strlen(value) + 1);
  env->log_folder_count = bounded_number("ZELDLOGNUMP", 0, 1024, 32);
  // Zero is below the range here and gives 8192, whereas the folder count above accepts zero.
  env->log_file_size = bounded_number("ZELDLOGSIZEP", 1, 8192, 8192);
  choose("ZELDLOGDELNUMP", &env->log_delete_mode, {{"ALL", 1}, {"NO", 2}});
}

}  // namespace
}  // namespace formengine

using namespace formengine;

// Fills the settings in the DITBL; the log level goes into the session's log instead, and is
// skipped when there is none. The folder and size settings of the log are read just when the
// lowest bit of the module's function word is set.
extern "C" void Zqccm_GetEnvSettings(Zelct* session, Ditbl* ditbl) {
  EnvSettings* env = &ditbl->env;
  if (session->log != nullptr) log_level(session->module, &session->log->flags);
  choose("ZELDDLG", &env->dlg_mode, {{"Y", 1}, {"CAN", 3}, {"N", 0}});
  choose("ZELDPRE", &env->pre_mode, {{"A", 1}, {"S", 2}, {"N", 0}, {"P", 3}});
  switch_on("ZELDLWFILLER", &env->lw_filler);
  job_date(env);
  switch_on("ZELDPDFQRTOPDF417", &env->pdf_qr_as_pdf417);
  preview_zoom(env);
  choose("ZELDGAIJIERROR", &env->gaiji_error_off, {{"Y", 0}, {"N", 1}});
  choose("ZELDJISGLYPH", &env->jis_glyph, {{"04", 2}, {"90", 1}, {"S", 0}});
  choose("ZELDLWOLDPOS", &env->lw_old_pos, {{"Y", 1}});
  if ((ExZqModGetFunc(session->module) & 1) != 0) log_settings(env);
}
