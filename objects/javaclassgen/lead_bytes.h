// Option files are in the code set of the user's locale. Double-byte code
// sets (Shift-JIS) have second bytes that look like ASCII ('\' among them),
// so scans of such text step over whole characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace javaclassgen {

// Whether a byte begins a two-byte character; null for code sets in which
// no byte of a longer character looks like ASCII (UTF-8, EUC-JP, ...).
using LeadByteTest = bool (*)(unsigned char byte);
LeadByteTest lead_byte_test(std::string_view code_set);

// The size of the character at `at`: 2 for a lead byte followed by another
// byte, else 1.
size_t character_size(std::string_view text, size_t at, LeadByteTest lead_byte);

}  // namespace javaclassgen
