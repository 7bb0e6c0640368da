// What the access methods of the driver libraries loaded by name (the
// database ISAM library's and the named pipe's) run alike: the frame of
// their entry, the codes of their fatal reports, the change requests they
// refuse or take (20, 24), and their error-text table.
#pragma once

#include <stdint.h>

#include <string_view>

#include "files/drivers/access_method_blocks.h"
#include "files/drivers/methods/lock_failure_texts.h"
#include "runtime/core/runcore.h"

namespace access_methods {

// Internal-error and system-error codes of the fatal reports.
namespace fatal_codes {
inline constexpr uint32_t kUndefinedRequest = 1;
inline constexpr uint32_t kOpenCodeNotInTable = 18;
inline constexpr uint32_t kUnservedChange = 19;
inline constexpr uint32_t kUnknownInquiry = 20;
inline constexpr uint32_t kInformationOfFailedFile = 21;
inline constexpr uint32_t kUnknownTest = 23;
inline constexpr uint32_t kUnknownNameKind = 24;
inline constexpr uint32_t kBasedAcbInOpenList = 25;
inline constexpr uint32_t kInquiryNotServed = 30;
inline constexpr uint32_t kInquiry18 = 31;
inline constexpr uint32_t kChangeRefused = 34;
inline constexpr uint32_t kRecordCodeWithoutText = 65;
inline constexpr uint32_t kRecordCodeNotInTable = 66;
inline constexpr uint32_t kUnknownFeedbackSelector = 68;
inline constexpr uint32_t kFeedbackSelector2 = 79;
}  // namespace fatal_codes

// An access method's entry: its work area (made on the first request, null
// when the lock or memory failed), its release (request 255), the texts of
// its lock failures and the dispatch of every other request.
struct LoadedMethod {
  void* (*work_area)(PCB* pcb, RCB* rcb, int32_t* lock_result, uint32_t* lock_error);
  int32_t (*release)(PCB* pcb);
  LockTexts* texts;
  int32_t (*serve)(PCB* pcb, RCB* rcb, void* vwa, int32_t request, intptr_t third, intptr_t fourth, intptr_t fifth);
};
// The entry's frame: (RCB or none, request, block, size or code, file
// control block, PCB). A work area that could not be made fails the
// request; request 4 then carries the lock failure's text. No C++
// exception leaves it.
int32_t enter_loaded_method(const LoadedMethod& method, void* first, intptr_t request, intptr_t third, intptr_t fourth,
                            intptr_t fifth, intptr_t sixth);

// Request 20: always a fatal report (the system form with 34 when the
// ACB's change selector is 0x80).
[[noreturn]] void refuse_acb_change(PCB* pcb, ACB* acb);
// Request 24: selector 0x80 brings the RPL's option copies up to date;
// 2, 4, 8, 16, 32 and 64 change nothing; any other is a fatal report.
int32_t apply_rpl_option_change(PCB* pcb, RPL* rpl);

// The Windows errors requests 60 and 64 have a text for: 0-68, 70-98,
// 100-134 and 156-166.
bool in_error_text_table(intptr_t code);
// A label ("ERFLD=", "FDBK=", ...) and two hexadecimal digits of `value`.
void put_code_text(char* text, std::string_view label, uint8_t value);

}  // namespace access_methods
