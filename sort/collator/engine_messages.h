// The engine's failure messages: the built-in table, the block names of
// message 500, and the message box that shows them when the caller asked
// for messages.
#pragma once

#include <cstdint>
#include <string>

namespace recordcollator {

// The text a failure shows ("qha00224e ranox: Work file input/output error
// detected."), or an empty text for a status that has no message.
std::string failure_message(uint16_t status, uint32_t detail, uint32_t detail2);

// Shows the failure's message in a system-modal box titled "ranox ﾒｯｾｰｼﾞ".
void show_failure(uint16_t status, uint32_t detail, uint32_t detail2);

}  // namespace recordcollator
