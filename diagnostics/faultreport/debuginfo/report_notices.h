// The report's notices about debug information files: each a bracketed
// line of the report, never a question. File names come in the ANSI code
// page; a name that cannot be converted leaves its
// notice out, a memory shortage ends the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics/faultreport/support/text_conversion.h"

namespace faultreport {

inline constexpr uint32_t kMsgDbiNoFolder = 0x4000010D;
inline constexpr uint32_t kMsgDbiNotFolder = 0x4000010E;
inline constexpr uint32_t kMsgDbiOpenFailed = 0x4000010F;
inline constexpr uint32_t kMsgDbiReadFailed = 0x40000110;
inline constexpr uint32_t kMsgDbiCloseFailed = 0x40000111;
inline constexpr uint32_t kMsgDbiMismatch = 0x40000112;
inline constexpr uint32_t kMsgDbiFormatInvalid = 0x40000113;
inline constexpr uint32_t kMsgDbiProgramError = 0x40000114;
inline constexpr uint32_t kMsgDbiInterpretFailed = 0x40000115;

// The text in UTF-16; nothing when it cannot be converted; a memory
// shortage ends the run.
std::optional<std::u16string> widened(NarrowForm form, std::string_view text);

// Message `id` with the file name (ANSI code page).
void append_file_notice(uint32_t id, const std::string& file_name);
// Message 0x40000114 with the file name and the program's name (both ANSI).
void append_program_notice(const std::string& file_name, const std::string& program_name);

}  // namespace faultreport
