// The report of one outcome into the statement's result items: the first
// diagnostic record of the driver after an ODBC call, or one of the
// library's own codes.
#pragma once

#include <cstdint>

#include "sql/runtime/services.h"

namespace embsql {

constexpr int kReported = 0;
// The driver could not deliver its diagnostic; the items keep their reset values.
constexpr int kDiagnosticUnavailable = -1;
// The diagnostic is the special driver refusal that a connect retries with
// ";EXT=1"; the items keep their reset values.
constexpr int kSpecialRefusal = -99;

// `result` is the ODBC return code of the call, `own` the library's own
// code (0 = none); `cursor_name` puts the statement's cursor name in front
// of the driver's message. Either handle may be null.
int report(const Request& request, int16_t result, int32_t own, bool cursor_name, void* connection, void* statement);

// The library's own code alone.
inline int report_own(const Request& request, int32_t own) {
  return report(request, 0, own, false, nullptr, nullptr);
}

// After an ODBC call on a statement: any result but success is reported;
// true when the work goes on (warnings do not stop it, errors do).
inline bool reported_ok(const Request& request, int16_t result, void* statement) {
  if (result != 0) report(request, result, 0, false, nullptr, statement);
  return result >= 0;
}

}  // namespace embsql
