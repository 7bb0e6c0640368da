// Text conversions of the report program between the ANSI code page, UTF-8
// and UTF-16, and bounded copies. Results are fresh copies; a memory
// shortage is returned, never thrown, so that the caller can end the run
// with "OUT-MEMORY".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace faultreport {

enum class NarrowForm { kUtf8, kAnsi };
enum class RecodeDirection { kUtf8ToAnsi, kAnsiToUtf8 };

// 0 done, 1 the text cannot be converted (`out` untouched), -1 memory shortage.
int widen_text(NarrowForm form, std::string_view text, std::u16string& out);
int narrow_text(NarrowForm form, std::u16string_view text, std::string& out);

// UTF-8 to ANSI or back, through UTF-16 work areas of kRecodeUnits units;
// when a step fails (a text that is not valid, or longer than the work
// area) the text is copied unchanged. 0, or -1 on memory shortage.
inline constexpr size_t kRecodeUnits = 2600;
int recode_copy(RecodeDirection direction, std::string_view text, std::string& out);

// Copies `count` UTF-16 units.
void copy_wide(char16_t* target, const char16_t* source, size_t count);

// UTF-16 to UTF-8 and back for texts known to be well formed enough; an
// unpaired surrogate or invalid byte becomes U+FFFD.
std::string utf8_of(std::u16string_view text);
std::u16string utf16_of(std::string_view text);

}  // namespace faultreport
