// The engine's side of the print log: the entries through which the engine
// writes its event-log entries, error records and call traces, and opens
// and closes its log table.
#pragma once

#include <cstdint>

#include "forms/engine/result/error_context.h"

namespace formengine {

// Bits of the log table's level word that the engine reads or sets.
inline constexpr uint32_t kLogErrorFile = 0x00000001;
inline constexpr uint32_t kLogTraceFile = 0x00000008;
inline constexpr uint32_t kLogApiTiming = 0x01000000;
inline constexpr uint32_t kLogObservation = 0x02000000;  // bit 25
inline constexpr uint32_t kLogErrorOccurred = 0x04000000;
inline constexpr uint32_t kLogKeep = 0x10000000;
inline constexpr uint32_t kLogTraceOnly = 0x20000000;
inline constexpr uint32_t kLogErrorLogged = 0x40000000;
inline constexpr uint32_t kLogOnErrorOnly = 0x80000000;

// One event-log entry of the context's event class, unless suppressed.
void write_event_entry(const ZqErrCtx* ctx);

// The module id of the outside observation log library, and its entry.
inline constexpr int32_t kObservationModule = 41;
inline constexpr char kObservationEntry[] = "PalgObsWriteA";

// Binds the outside observation log for a session whose printer
// information's observation setting is not 0: the library named by the
// module table (the editions that have one) and its entry; the log table
// then takes bit 25, the observation level (the setting's low 4 bits) and,
// with the setting's bit 4, bit 24 (API timing to the observation log).
// Without a library, or without the entry in it, the bits stay clear and
// the session logs as without the setting.
void bind_observation_log(LogTbl* log, ExZqTbl* module, uint8_t setting);

}  // namespace formengine

extern "C" {
// A new log table (printjournal's), with *error cleared; null and the error when memory is short.
LogTbl* ZqLogEnt_LibraryOpen(uint32_t* error);
// Unloads the observation library when the table holds one, then closes
// the table.
void ZqLogEnt_LibraryClose(LogTbl* table);
// The error record of the result that counts (the kept one when there is
// one), while the error log or the observation log is on.
void ZqLogEnt_ErrorCode(const ZqErrCtx* ctx);
// One call-trace line: the reporting routine with the context's selected
// result code, and the call that failed with what it returned (the
// selected value when 0); "(---)" stands for a name not given. The log
// table argument is not used: the table is the context's.
void ZqLogEnt_CallTrace(LogTbl* ignored, const char* source, int32_t line, const char* function,
                        const ZqErrCtx* ctx, const char* callee, uint32_t callee_code);
}
