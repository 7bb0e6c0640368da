// The texts of a print range as the user typed them, checked and turned into
// the PrintJob's numbers and key areas. Each answers 0, or -1 after showing
// the message that tells what is wrong (the dialog then stays open).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/tools/window/printing/print_job.h"

namespace filetoolwin {

struct ConversionBinding;

// The text conversion PC to EBCDIC of the conversion library (charsetlib):
// open with a kind and an option, convert, close. Null entries when the
// library is not bound.
struct KeyConversion {
  int32_t (*open)(int32_t kind, int32_t option) = nullptr;
  int32_t (*convert)(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) = nullptr;
  int32_t (*close)() = nullptr;
};
KeyConversion key_conversion(const ConversionBinding& binding);

// Record numbers: an empty start is 1, an empty end or count 2147483647;
// each an unsigned decimal. A bad or 0 start, a bad or 0 end or one below
// the start, a bad or 0 count: message 1003 with caption text 262, 263 or
// 264. The texts are in the ANSI code page.
int32_t accept_record_numbers(PrintJob* job, std::string_view start, std::string_view end, std::string_view count);
int32_t accept_record_count(PrintJob* job, std::string_view count);

// A key text typed into a range dialog, stored into `area` (kRangeTextSize
// bytes, cleared first) in the file's code set: the ANSI text as typed
// (shift-JIS), converted to EBCDIC by the conversion library, or for the
// Unicode code set UTF-16 units (`national`, swapped for a big-endian file)
// or UTF-8. At most kRangeKeyLimit bytes; the two zero bytes after them
// always fit. A conversion that fails or does not fit: message 1196 with the
// failure as "0x%04X".
int32_t accept_key_text(PrintJob* job, std::u16string_view typed, bool national, const KeyConversion& conversion,
                        char* area);

// Start and end key texts no longer than the key of reference: a longer
// one gives message 1003 with caption text 133 or 134 (its bytes past the
// key would never be compared).
int32_t accept_key_lengths(PrintJob* job);

// The ANSI form of a typed text, cut to whole characters of at most `limit`
// bytes.
std::string typed_ansi(std::u16string_view typed, size_t limit);

}  // namespace filetoolwin
