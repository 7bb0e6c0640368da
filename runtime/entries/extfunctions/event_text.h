// The texts of an event report: the caller's source name and message, in
// the code of the calling program, with the program's fill character at
// their end, turned into UTF-8 for the event log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/runcore.h"

namespace extfunctions {

// The alphanumeric codes of QTRBGRCS(0) that event texts can be in.
enum class ProgramTextCode : int32_t { kAnsi = 0, kUtf8 = 1, kMakerEbcdic = 4 };

char fill_character(int32_t code);

// The field without its trailing fill characters.
std::string_view trim_fill(std::string_view field, char fill);

// The text converted, at most `limit` UTF-16 characters; nothing with the
// error code (system or conversion library) in `error`.
std::optional<std::string> event_text(PCB* pcb, int32_t code, std::string_view text, size_t limit, int32_t* error);

}  // namespace extfunctions
