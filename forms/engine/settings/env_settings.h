// The engine settings a session takes from the process environment, read
// once at the start of the session's device settings. A variable that is
// not set, or whose value is none of the listed ones, leaves its field as
// it was (or gives the default named for it); nothing is reported.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kEnvPathBuffer = 1040;

// Log-level bits the settings add to the log table's word.
inline constexpr uint32_t kLogKindBits = 0x000000FF;
inline constexpr uint32_t kLogLevelZero = 0x08000000;
inline constexpr uint32_t kLogLevelErrors = 0x80000000;

// `DITBL`'s fields of the environment settings; all zero when the session
// is created.
struct EnvSettings {
  uint8_t dlg_mode;             // 1 "Y", 3 "CAN", 0 "N"
  uint8_t pre_mode;             // 1 "A", 2 "S", 3 "P", 0 "N"
  uint8_t lw_filler;            // bit 0
  uint8_t pdf_qr_as_pdf417;     // bit 0
  char pre_zoom[4];             // "P", "W" or 10 to 400, zero-terminated
  char job_date[8];             // yyyymmdd, no terminator
  uint8_t gaiji_error_off;
  uint8_t jis_glyph;            // 0 standard, 1 JIS 1990, 2 JIS 2004
  uint8_t lw_old_pos;
  char* log_root;               // points at log_root_path
  uint16_t log_folder_count;
  uint16_t log_file_size;
  uint8_t log_delete_mode;      // 1 "ALL", 2 "NO"
  char log_root_path[kEnvPathBuffer];
};

struct Zelct;
struct Ditbl;

}  // namespace formengine

// Reads the variables into DITBL's settings and the session's log-level word.
extern "C" void Zqccm_GetEnvSettings(formengine::Zelct* session, formengine::Ditbl* ditbl);
