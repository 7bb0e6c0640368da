// The two chains between the system code and UTF-8 done in one pass,
// without the intermediate area, where that gives exactly what the chain
// gives: the bench's and the forms print engine's most common requests.
#pragma once

#include "forms/platform/codesets/conversion_leaves.h"

namespace printplatform {

// False, with nothing decided, when the source is too long for the
// intermediate area or (UTF-8) holds anything but well-formed sequences of
// one to three bytes whose characters the code page has: the chain then
// runs as usual.
bool direct_system_to_utf8(const uint8_t* source, size_t length, Output out, Counts& counts);
bool direct_utf8_to_system(const uint8_t* source, size_t length, Output out, Counts& counts);

}  // namespace printplatform
