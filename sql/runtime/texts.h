// Text conversions of the library: program texts to UTF-16, UTF-16 to the
// ANSI code page (strict, or with "_" for characters it lacks) and UTF-8,
// and the texts of the narrow ODBC entries, which the driver manager and
// the drivers of this system read and write in UTF-8 whatever the ANSI
// code page is. A conversion that cannot be done ends the run with message
// 86 "U".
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

// Texts for and from the narrow ODBC entries (UTF-8).
std::string utf16_to_driver(PCB* pcb, std::u16string_view text);
std::u16string driver_to_utf16(PCB* pcb, std::string_view text);
// A text of a wide entry as the driver meant it. A text whose units are all
// bytes, with other than ASCII among them, is a narrow driver's text that
// the driver manager widened byte by byte: it is read as UTF-8, or, when it
// is not UTF-8, in the ANSI code page (a driver made for that code page);
// when it is neither it stays as it is.
std::u16string driver_units_to_utf16(std::u16string_view units);
// A text in the program's code set as the narrow entries take it.
std::string program_text_to_driver(const Request& request, std::string_view text);
// A driver's text in the program's code set: unchanged in a Unicode
// program, else in the ANSI code page with "_" (and message 86 "E") for
// characters it lacks. A character the driver cut short at the end of its
// buffer is left out.
std::string driver_text_to_program(const Request& request, std::string_view text);

// The length of the longest start of `text`, at most `limit` bytes, that
// ends on a whole character of the program's code set; a text within the
// limit is whole.
size_t whole_characters(const Request& request, std::string_view text, size_t limit);
// The same for UTF-8 text, whose last character is left out also within
// the limit when it is incomplete (a driver cut it at its buffer's end).
size_t whole_utf8_characters(std::string_view text, size_t limit);

// The text up to its first NUL.
std::u16string_view up_to_nul(const char16_t* text, size_t capacity);
// Stores `text` NUL-padded into a fixed field of `capacity` units.
void store_name(char16_t* field, size_t capacity, std::u16string_view text);

}  // namespace embsql
