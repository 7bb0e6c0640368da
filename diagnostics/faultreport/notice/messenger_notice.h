// Results and fatal errors as a messenger message to the computer named
// with -m, sent through the system's messenger library "NetApi32.Dll" and
// its entry "NetMessageBufferSend". A system without that library (every
// Linux system) falls back to the caller's message box.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace faultreport {

// 0 when sent, 1 when the caller must show the message itself.
int send_messenger_notice(uint32_t id, std::span<const std::u16string> inserts);

// Releases the messenger library when it is loaded.
void release_messenger();

}  // namespace faultreport
