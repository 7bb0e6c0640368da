// The character family of the calling program, and the translation of
// external floating items between their ASCII form and EBCDIC-type bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/nucleus/floatconv/floatconv.h"

namespace floatconv {

// Code-set codes 8 and 24 are EBCDIC-type; every other code (and a missing
// control area) is ASCII-type.
bool is_ebcdic_type(const PROGRAM_CONTROL_AREA* control);

// External floating text is built and parsed in ASCII form. These translate
// the characters that such an item holds; other bytes pass unchanged.
void external_floating_to_ebcdic(uint8_t* item, std::size_t length);
void external_floating_from_ebcdic(const uint8_t* item, uint8_t* ascii, std::size_t length);

}  // namespace floatconv
