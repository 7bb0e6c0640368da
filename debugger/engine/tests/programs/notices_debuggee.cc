// A program that the engine's notification tests debug, linked with
// libruncore.so: in a run unit it hands QTR7LKTC the notifications the
// runtime's senders make (messages, object exceptions, a driver text, a
// program report through QTR5NWDB) and one of a code no sender uses; with
// an argument, only the damaged notification it names instead. Its exit
// code has a bit set for every notification whose answer-awaited flag the
// debugger left set (bit 0) or cleared though it was 0 (bit 1); 5 without
// a run unit, 6 without low memory for the report block, 7 for an unknown
// argument.
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "runtime/core/debugger/debugger_requests.h"

namespace {

int flags_seen = 0;

template <typename T>
void notify(T& record, PCB* pcb) {
  const uint16_t awaited = record.awaited;
  QTR7LKTC(reinterpret_cast<intptr_t>(&record), reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0);
  if (awaited != 0 && record.awaited != 0) flags_seen |= 1;
  if (awaited == 0 && record.awaited != 0) flags_seen |= 2;
}

// EXCEPTION_NOTICE has `zero` where the others have their flag.
struct exception_record {
  EXCEPTION_NOTICE notice;
  uint16_t& awaited = notice.zero;
};

}  // namespace

namespace {

// Memory that leads nowhere: an address in no mapping, and a page whose
// last four bytes are readable and whatever follows them is not.
const char* const kNowhere = reinterpret_cast<const char*>(16);
char* page_before_a_gap() {
  auto* pages = static_cast<char*>(mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  munmap(pages + 4096, 4096);
  std::memset(pages, 'x', 4096);
  return pages;
}

// A notification whose head, at the end of the readable page, is all that
// can be read.
void notify_head_only(uint16_t code, PCB* pcb) {
  char* head = page_before_a_gap() + 4092;
  std::memcpy(head, &code, 2);
  std::memset(head + 2, 0, 2);
  QTR7LKTC(reinterpret_cast<intptr_t>(head), reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0);
}

// The damaged notification `kind` names; false for an unknown one.
bool send_damaged(const std::string& kind, PCB* pcb) {
  const DEBUG_MESSAGE_ENTRY unreadable_text[1] = {{106, 8, kNowhere}};
  if (kind == "message-record") {
    notify_head_only(DEBUG_NOTICE_MESSAGES, pcb);
  } else if (kind == "message-entry") {
    DEBUG_MESSAGE_NOTICE lost{DEBUG_NOTICE_MESSAGES, 0, 0, 0, 3, reinterpret_cast<const DEBUG_MESSAGE_ENTRY*>(kNowhere),
                              3};
    notify(lost, pcb);
  } else if (kind == "message-text") {
    DEBUG_MESSAGE_NOTICE lost{DEBUG_NOTICE_MESSAGES, 0, 0, 0, 1, unreadable_text, 3};
    notify(lost, pcb);
  } else if (kind == "driver-record") {
    notify_head_only(DEBUG_NOTICE_DRIVER_TEXT, pcb);
  } else if (kind == "driver-text") {
    DEBUG_DRIVER_TEXT nowhere{DEBUG_NOTICE_DRIVER_TEXT, 0, 0, kNowhere, 2};
    notify(nowhere, pcb);
  } else if (kind == "driver-text-into-a-gap") {
    DEBUG_DRIVER_TEXT endless{DEBUG_NOTICE_DRIVER_TEXT, 1, 0, page_before_a_gap() + 4000, 1};
    notify(endless, pcb);
  } else if (kind == "driver-text-too-long") {
    // Longer than any text the runtime sends: past the bound of a read.
    auto* text = static_cast<char*>(mmap(nullptr, 72 * 1024, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    std::memset(text, 'y', 70 * 1024);
    text[70 * 1024] = 0;
    DEBUG_DRIVER_TEXT too_long{DEBUG_NOTICE_DRIVER_TEXT, 0, 0, text, 5};
    notify(too_long, pcb);
  } else if (kind == "report-record") {
    notify_head_only(DEBUG_NOTICE_PROGRAM_REPORT, pcb);
  } else if (kind == "report-block") {
    DEBUG_PROGRAM_REPORT report{DEBUG_NOTICE_PROGRAM_REPORT, 0, 16, 0x7070};
    QTR7LKTC(reinterpret_cast<intptr_t>(&report), reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0);
  } else if (kind == "exception-record") {
    notify_head_only(DEBUG_NOTICE_EXCEPTION, pcb);
  } else if (kind == "exception-text") {
    exception_record raised{{DEBUG_NOTICE_EXCEPTION, 0, 0, 51, kNowhere, 0, 0x5151}};
    notify(raised, pcb);
  } else if (kind == "exception-kind") {
    exception_record raised{{DEBUG_NOTICE_EXCEPTION, 0, 2, 51, "EC-OO-CONFORMANCE", 0, 0x5151}};
    notify(raised, pcb);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  PCB* pcb = QTR1PCBD();
  pcb->state_flags |= PCB_STATE_STARTED;
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  if (rcb == nullptr) return 5;
  if (argc > 1) return send_damaged(argv[1], pcb) ? flags_seen : 7;

  // Messages: two entries, the second in UTF-8 with characters beyond ASCII.
  const DEBUG_MESSAGE_ENTRY entries[2] = {{106, 8, "FILE NOT FOUND"}, {221, 4, "\xE6\x97\xA5\xE6\x9C\xAC"}};
  DEBUG_MESSAGE_NOTICE messages{DEBUG_NOTICE_MESSAGES, 1, 0, 0, 2, entries, 0x4242};
  notify(messages, pcb);

  // Object exceptions: a predefined one with its name, one whose code
  // carries no name, and an exception object.
  for (auto [kind, code] : {std::pair{0, 51}, std::pair{0, 49}, std::pair{1, 0}}) {
    exception_record raised{{DEBUG_NOTICE_EXCEPTION, 0, static_cast<uint16_t>(kind), static_cast<uint16_t>(code),
                             "EC-OO-CONFORMANCE", 0, 0x5151}};
    notify(raised, pcb);
  }

  DEBUG_DRIVER_TEXT driver{DEBUG_NOTICE_DRIVER_TEXT, 0, 0, "PRINTER READY", 0x6060};
  notify(driver, pcb);

  // The program report: the word QTR5NWDB passes is a 32-bit address.
  void* low = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (low == MAP_FAILED) return 6;
  for (int i = 0; i < 112; ++i) static_cast<uint8_t*>(low)[i] = static_cast<uint8_t>(i);
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb;
  area.rcb = rcb;
  const auto word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(low));
  QTR5NWDB(&area, 0, &word);

  // A code no sender uses.
  DEBUG_DRIVER_TEXT unknown{300, 1, 0, nullptr, 4};
  notify(unknown, pcb);
  return flags_seen;
}
