// Small entries for compiled code, hosts and the other run-time libraries:
// the code-system query, the WinMain-style arguments, the random-number
// step, the UTF-8 to UTF-16 conversion, the message pump, and the message
// routine runcore hands to the fault hook.

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/command_line.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/threads/thread_messages.h"
#include "runtime/core/core_internal.h"

namespace runcore {

// Windows error numbers the callers show in their messages.
constexpr int32_t kInsufficientBuffer = 122;
constexpr int32_t kNoUnicodeTranslation = 1113;

namespace {

// Maps a program's code-set number to the answer for QTRBGRCS. A number not listed, 0 included,
// ends the run with 9999.
int32_t by_program_code_set(PCB* pcb, uint8_t code) {
  switch (code) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 4;
    case 12: return 0;
    case 16: return 7;
    case 20: return 3;
    case 24: return 6;
    default: abnormal_end(pcb, 1, 9999);
  }
}

}  // namespace

int32_t fault_hook_message(uint32_t number, int32_t form, int32_t count, ...) {
  if (form >= 2 || count < 0 || count > 8) return -1;
  const char* inserts[8] = {};
  va_list arguments;
  va_start(arguments, count);
  for (int32_t i = 0; i < count; ++i) inserts[i] = va_arg(arguments, const char*);
  va_end(arguments);
  // Null inserts are looked for only after va_end, so the early return cannot leave the argument
  // list open. Nothing is issued when one is found.
  for (int32_t i = 0; i < count; ++i) {
    if (inserts[i] == nullptr) return -1;
  }
  PCB* pcb = QTR1PCBD();
  // Eight inserts are passed every time; those beyond count are null.
  pcb->vector.QTR1MESM(pcb, number, form, count, inserts[0], inserts[1], inserts[2], inserts[3], inserts[4],
                       inserts[5], inserts[6], inserts[7]);
  return 0;
}

}  // namespace runcore

// Answers -1 without a process or run unit and -2 for an unknown selector. Selectors 4 and 8
// depend on the run unit and the process alone; 0, 12 and 16 need the innermost program's code
// set. For code 2 with national flags 0xA0 they answer 1, 5 and 9 in turn.
int32_t QTRBGRCS(int32_t selector) {
  using namespace runcore;
  PCB* pcb = attached_pcb();
  if (pcb == nullptr) return -1;
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) return -1;
  auto* area = static_cast<const PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
  uint8_t code = area ? area->code_set & 0x1F : 0;
  uint8_t national = area ? area->national_flags : 0;
  switch (selector) {
    case 0:
      return by_program_code_set(pcb, code);
    case 4:
      switch (rcb->code_set_kind) {
        case 0: return 0;
        case 0x20: return 1;
        case 0x80: return 4;
        default: abnormal_end(pcb, 1, 9999);
      }
    case 8:
      switch (pcb->run_code_set) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 5;
        default: abnormal_end(pcb, 1, 9999);
      }
    case 12:
      if (code == 2) return (national & 0x80) ? 5 : 1;
      return by_program_code_set(pcb, code);
    case 16:
      if (code == 2 && (national & 0x20)) return (national & 0x80) ? 9 : 8;
      if (code == 2) return (national & 0x80) ? 5 : 1;
      return by_program_code_set(pcb, code);
    default:
      return -2;
  }
}

namespace runcore {

std::string_view command_tail() {
  const std::string& line = platform::os::process_command_line();
  size_t blank = line.find(' ');
  // Without a blank the view is empty but still points at the end of the line, so that QTRBWINS
  // gets the address of the closing NUL and not a null pointer. "PROG A B" gives "A B".
  return blank == std::string::npos ? std::string_view(line).substr(line.size())
                                    : std::string_view(line).substr(blank + 1);
}

}  // namespace runcore

void QTRBWINS(WINMAIN_ARGUMENTS* record) {
  record->instance = platform::os::main_module_handle();
  record->zero_1 = 0;
  // The tail is a view of the process's command line, which ends with a NUL.
  record->command_tail = runcore::command_tail().data();
  record->zero_2 = 0;
}

// The seed is both the state and the answer, so the caller must keep it between calls. Unsigned
// overflow does no harm because only the low 31 bits are kept: seed 0 gives 12345, seed 1 gives
// 1103527590.
uint32_t QTR0RAND(uint32_t* seed) {
  *seed = (*seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
  return *seed;
}

// On entry count holds the room in wide, in UTF-16 units; on success it holds the units written,
// and on failure 0. A negative byte_count means the text ends with a NUL. No NUL is added to the
// result.
int32_t QTR0MBWC(PCB* /*pcb*/, const char* text, int32_t byte_count, char16_t* wide, int32_t* count) {
  auto converted = platform::os::utf8_to_utf16(std::string_view(text, byte_count < 0 ? std::strlen(text)
                                                                                     : static_cast<size_t>(byte_count)));
  if (!converted) {
    *count = 0;
    return runcore::kNoUnicodeTranslation;
  }
  // Units are counted, not characters: a character outside the basic plane takes two. Nothing is
  // written when the room is too small, and the size needed is not reported.
  if (converted->size() > static_cast<size_t>(*count)) {
    *count = 0;
    return runcore::kInsufficientBuffer;
  }
  std::memcpy(wide, converted->data(), converted->size() * sizeof(char16_t));
  *count = static_cast<int32_t>(converted->size());
  return 0;
}

int32_t QTR1MSLP(PCB* pcb, int32_t code) {
  using platform::os::ThreadMessage;
  switch (code) {
    case 0:
      // Handles what is already queued and returns without waiting, and only when the process has
      // asked to yield control.
      if (pcb->run_flags & PCB_RUN_YIELD_CONTROL) {
        while (auto message = platform::os::peek_thread_message()) platform::os::dispatch_thread_message(*message);
      }
      return 0;
    case 4:
      for (;;) {
        ThreadMessage message = platform::os::wait_thread_message();
        // These messages end the wait and are not dispatched; all others are dispatched and the
        // wait goes on.
        if (message.message == 0x400 || message.message == 0x401 || message.message == platform::os::kQuitMessage) {
          return 0;
        }
        platform::os::dispatch_thread_message(message);
      }
    case 8:
      return 0;
    default:
      return -1;
  }
}
