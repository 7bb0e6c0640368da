// Text of the ANSI code page as UTF-16 for drawing, with the advance of each
// byte carried over to the units of its character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printfiles {

// Text in the ANSI code page with one advance per byte, as UTF-16 units with
// one advance per unit: a character's advance is the sum of its bytes', on
// its first unit. A double-byte character is its lead byte and the next
// byte; a character the code page cannot convert (a lead byte at the end
// among them) becomes "?". Single bytes are converted once per code page and
// thread and then read from a table: a print line no longer costs a
// conversion call per character.
void ansi_units(std::string_view bytes, const int32_t* byte_advances, std::u16string& units,
                std::vector<int32_t>& unit_advances);

// The ANSI code page in force: the setting, or the one a WRITE read when it
// began. Reading the setting scans the process's environment, and a line
// asks for the page once per run and once per font it makes.
unsigned ansi_code_page_in_force();

// While one lives, this thread's WRITE works in the code page read when it
// was made (the setting cannot change in the middle of a WRITE).
class WriteCodePage {
 public:
  WriteCodePage();
  ~WriteCodePage();
  WriteCodePage(const WriteCodePage&) = delete;
  WriteCodePage& operator=(const WriteCodePage&) = delete;

 private:
  unsigned outer_;
};

}  // namespace printfiles
