// The lead bytes of the ANSI code page: bytes that begin a double-byte
// character, whose next byte belongs to the same character.
#pragma once

namespace platform::os {

// The code page (a setting of the environment) is read again only when the
// environment has changed since the thread last asked.
bool ansi_lead_byte(unsigned char byte);

// While one lives on a thread, ansi_lead_byte there answers from the code
// page set when the outermost one was made, without looking at the
// environment: for a request that reads every character of its texts, in
// which a change of the setting halfway is not taken.
class HeldLeadBytes {
 public:
  HeldLeadBytes();
  ~HeldLeadBytes();
  HeldLeadBytes(const HeldLeadBytes&) = delete;
  HeldLeadBytes& operator=(const HeldLeadBytes&) = delete;
};

}  // namespace platform::os
