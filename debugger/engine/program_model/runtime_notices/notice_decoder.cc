/*
 * Turns a notice in the debuggee's memory into a result code, a value and a data record for the
 * engine. rtq_decode_notification takes the notice's address from a register, reads its head and
 * lets decode choose the reader for its code. The readers fetch the full record and whatever it
 * points to, and build their results in the session pool. An unreadable head simply gives kNone,
 * but an unreadable part after it is an internal error with a number of its own kind.
 */
#include <cstring>

#include "debugger/engine/operands/syntax/codepage_texts.h"
#include "debugger/engine/program_model/runtime_notices/debuggee_texts.h"
#include "debugger/engine/program_model/runtime_notices/notice_records.h"
#include "debugger/engine/program_model/runtime_notices/runtime_notices.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "runtime/core/debugger/debugger_requests.h"

namespace debugengine {
namespace {


// These are the results for the caller; decode maps the runtime's DEBUG_NOTICE codes to them.
enum : uint16_t {
  kNone = 0,
  kStarted = 1,
  kProcessEnd = 2,
  kRunUnitStart = 3,
  kRunUnitEnd = 4,
  kMessages = 5,
  kDriverText = 6,
  kReport = 7,
  kException = 8,
};

// Covers the first four bytes of a notice, with awaited at offset 2. The layout must match what
// the runtime writes.
struct notice_head {
  uint16_t code;
  uint16_t awaited;
};

template <typename T>
bool read_record(uint64_t address, T* record) {
  return rtq_read_debuggee(address, record, sizeof *record);
}

// A record behind the head, or the field's internal error.
template <typename T>
void read_field(uint64_t address, T* record, uint16_t unreadable) {
  if (!read_record(address, record)) svc_abort(unreadable);
}

// A text behind the head, or the field's internal error.
char* read_text(const void* address, uint16_t pool, uint16_t unreadable) {
  // The pointer is an address in the debuggee and must not be dereferenced here; it only serves as
  // a number for the read.
  char* text = rtq_read_text(reinterpret_cast<uintptr_t>(address), pool);
  if (text == nullptr) svc_abort(unreadable);
  return text;
}

// A message's UTF-8 text in the ANSI code page.
rtq_message* message_of(const DEBUG_MESSAGE_ENTRY& entry) {
  // Both working texts are temporary and are freed below; only the message is made in the session
  // pool. A failed conversion ends the whole call with -3.
  char* utf8 = read_text(entry.text, 0, kUnreadableMessageText);
  char* ansi = nullptr;
  if (svc_convert_codepage(kUtf8ToAnsi, utf8, &ansi, nullptr) != 0) leave_call(-3);
  rtq_message* message = rtq_make_message(kSessionPool, entry.number, entry.severity, ansi);
  if (ansi != nullptr) svc_free(ansi);
  svc_free(utf8);
  return message;
}

uint16_t messages(uint64_t address, uint64_t* value, void** data) {
  DEBUG_MESSAGE_NOTICE notice{};
  read_field(address, &notice, kUnreadableMessageRecord);
  *value = notice.value;
  rtq_message* chain = nullptr;
  const auto entries = reinterpret_cast<uintptr_t>(notice.entries);
  // The entries lie in an array apart from the notice, so entry 2 is read at entries + 2 * sizeof
  // entry. With a count of 0 nothing more is read and the chain stays null.
  for (uint16_t i = 0; i < notice.count; ++i) {
    DEBUG_MESSAGE_ENTRY entry{};
    read_field(entries + i * sizeof entry, &entry, kUnreadableMessageEntry);
    rtq_append_message(&chain, message_of(entry));
  }
  *data = chain;
  return kMessages;
}

uint16_t driver_text(uint64_t address, uint64_t* value, void** data) {
  DEBUG_DRIVER_TEXT notice{};
  read_field(address, &notice, kUnreadableDriverRecord);
  *value = notice.value;
  *data = read_text(notice.text, kSessionPool, kUnreadableDriverText);
  return kDriverText;
}

uint16_t report(uint64_t address, uint64_t* value, void** data) {
  DEBUG_PROGRAM_REPORT notice{};
  read_field(address, &notice, kUnreadableReportRecord);
  *value = notice.return_address;
  // The notice holds the block's address, not the block, so a second read is needed.
  uint8_t block[kReportBlockSize];
  if (!rtq_read_debuggee(notice.word, block, sizeof block)) svc_abort(kUnreadableReportBlock);
  *data = rtq_copy_block(block, kSessionPool);
  return kReport;
}

// Only for these codes is the notice's name pointer followed; for others it is ignored and the
// record gets no text.
bool has_text(uint16_t code) { return (code >= 50 && code <= 54) || code == 59; }

uint16_t exception(uint64_t address, uint64_t* value, void** data) {
  EXCEPTION_NOTICE notice{};
  read_field(address, &notice, kUnreadableException);
  *value = notice.return_address;
  // Kind 1 is recorded without code or text, and kind 0 with its code and perhaps a text. Any
  // other kind is an internal error.
  if (notice.kind == 1) {
    *data = rtq_make_exception(kSessionPool, kExceptionObject, 0, nullptr);
  } else if (notice.kind == 0) {
    char* text = has_text(notice.index) ? read_text(notice.name, 0, kUnreadableException) : nullptr;
    *data = rtq_make_exception(kSessionPool, kExceptionWithCode, notice.index, text);
    if (text != nullptr) svc_free(text);
  } else {
    svc_abort(kUnknownExceptionKind);
  }
  return kException;
}

// The first four codes need nothing beyond the head: their value is the second register and the
// data stays null. The others ignore that register and take the value from their record.
uint16_t decode(const notice_head& head, uint64_t address, uint64_t second, uint64_t* value, void** data) {
  switch (head.code) {
    case DEBUG_NOTICE_RUNTIME_STARTED: *value = second; return kStarted;
    case DEBUG_NOTICE_PROCESS_END: *value = second; return kProcessEnd;
    case DEBUG_NOTICE_RUN_UNIT_START: *value = second; return kRunUnitStart;
    case DEBUG_NOTICE_RUN_UNIT_END: *value = second; return kRunUnitEnd;
    case DEBUG_NOTICE_MESSAGES: return messages(address, value, data);
    case DEBUG_NOTICE_DRIVER_TEXT: return driver_text(address, value, data);
    case DEBUG_NOTICE_PROGRAM_REPORT: return report(address, value, data);
    case DEBUG_NOTICE_EXCEPTION: return exception(address, value, data);
    default: return kNone;
  }
}

}  // namespace

uint16_t rtq_decode_notification(uint32_t thread, uint64_t* value, void** data) {
  *value = 0;
  *data = nullptr;
  // The two requests are chained, so one call fetches both registers: rdi has the notice's address
  // and rsi the second value.
  register_request rsi{nullptr, kRegRsi, 0};
  register_request rdi{&rsi, kRegRdi, 0};
  eng_get_registers(thread, &rdi);
  notice_head head{};
  if (!read_record(rdi.value, &head)) return kNone;
  // Decoding has to finish before awaited is cleared, because the sender may go on and reuse the
  // record once it sees the zero. A code that decode does not know is acknowledged too.
  const uint16_t result = decode(head, rdi.value, rsi.value, value, data);
  if (head.awaited != 0) {
    // The sender waits for this: the record has been read.
    uint16_t zero = 0;
    tgt_mem_request clear{nullptr, nullptr, 0, rdi.value + offsetof(notice_head, awaited), sizeof zero, &zero};
    eng_write_target(&clear);
  }
  return result;
}

}  // namespace debugengine
