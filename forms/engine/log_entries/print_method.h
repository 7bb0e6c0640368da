// The print-method section of the job's print-information log: where a
// page's print format, paper feed and paper size came from, with the form
// and overlay that printed it.
#pragma once

#include <cstdint>

namespace formengine {
struct Zelct;
struct Ditbl;

// Sources of the settings.
inline constexpr int32_t kMethodForm = 1;
inline constexpr int32_t kMethodControlRecord = 2;
inline constexpr int32_t kMethodPrinterInfo = 4;
}  // namespace formengine

extern "C" {
// Writes the section for source 1 (the current form), 2 (the settings an
// I control record left in the session's page) or 4 (the printer
// information), while the print-information log or the observation log is
// on; other sources write nothing.
void ZqLogEnt_PrintMethod(formengine::Zelct* session, formengine::Ditbl* ditbl, int32_t source);
}
