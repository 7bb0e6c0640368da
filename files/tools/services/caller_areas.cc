// The message area of the COBOL subroutine call in progress on each
// thread. A command line's "-b" value names the area a command writes its
// messages into; only the area a subroutine entered for its own call is
// accepted, so a forged number can never make the utility write into
// memory of its choosing.
#include "files/tools/services/services.h"

namespace filetools {
namespace {

thread_local char* entered_area = nullptr;

}  // namespace

void EnterCallerMessageArea(char* area) { entered_area = area; }

void WithdrawCallerMessageArea() { entered_area = nullptr; }

bool IsEnteredCallerMessageArea(uintptr_t address) {
  return entered_area != nullptr && address == reinterpret_cast<uintptr_t>(entered_area);
}

}  // namespace filetools
