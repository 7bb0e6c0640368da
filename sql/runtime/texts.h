// Text conversions of the library: program texts to UTF-16, UTF-16 to the
// ANSI code page (strict, or with "_" for characters it lacks) and UTF-8.
// A conversion that cannot be done ends the run with message 86 "U".
#pragma once

#include <string>
#include <string_view>

#include "sql/runtime/services.h"

namespace embsql {

// A text in the program's code set: UTF-8 in a Unicode program, else ANSI.
std::u16string program_text_to_utf16(const Request& request, std::string_view text);
std::u16string ansi_to_utf16(PCB* pcb, std::string_view text);
std::string utf16_to_ansi(PCB* pcb, std::u16string_view text);
std::string utf16_to_utf8(PCB* pcb, std::u16string_view text);
// Characters the ANSI code page lacks become "_" and message 86 "E" is
// issued once; the run goes on.
std::string utf16_to_ansi_substituting(PCB* pcb, std::u16string_view text);

// The text up to its first NUL.
std::u16string_view up_to_nul(const char16_t* text, size_t capacity);
// Stores `text` NUL-padded into a fixed field of `capacity` units.
void store_name(char16_t* field, size_t capacity, std::u16string_view text);

}  // namespace embsql
