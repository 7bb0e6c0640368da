// The lead bytes of the ANSI code page: bytes that begin a double-byte
// character, whose next byte belongs to the same character.
#pragma once

namespace platform::os {

bool ansi_lead_byte(unsigned char byte);

}  // namespace platform::os
