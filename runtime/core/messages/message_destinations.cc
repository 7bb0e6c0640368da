// The destinations of a formed message other than the message file: the
// fault hook, the trace, the procedures' text buffer, the external log,
// the event log, the console and the message box, and what follows an
// output (return code, debugger).

#include <cstdio>
#include <cstring>

#include "platform/os/codepages/user_locale.h"
#include "platform/os/messages/message_box.h"
#include "runtime/core/debugger/debugger_requests.h"
#include "runtime/core/messages/message_service.h"

namespace runcore {
namespace {

constexpr size_t kFaultHookTextBytes = 4800;
constexpr size_t kProcedureTextBytes = 1024;
constexpr size_t kEventOptionUnits = 552;
constexpr int32_t kTraceFunction = 20;
constexpr uint32_t kLockAbandoned = static_cast<uint32_t>(-1);

using NotifyRoutine = void (*)(uintptr_t address, int32_t severity, const char* text, uint32_t number,
                               const void* record, int32_t dump);

bool dump_wanted(const PCB* pcb, uint32_t number) {
  uint16_t dump = pcb->dump_message_number;
  if (dump == 0) return number == 9 || number == 10 || number == 99 || number == 370;
  return number == dump || dump == 999;
}

bool unicode_run(const PCB* pcb) { return pcb->process_code_set_kind == 0x20; }

// The external log level and prefix of a severity letter.
struct LogLevel {
  int32_t level;
  const char* prefix;
};
LogLevel log_level(char16_t letter) {
  switch (letter) {
    case u'I': return {6, "INFO: "};
    case u'W': return {4, "WARNING: "};
    case u'E': return {3, "ERROR: "};
    case u'U': return {1, "HALT: "};
    default: return {5, "ERROR: "};
  }
}

platform::os::BoxIcon box_icon(char16_t letter) {
  switch (letter) {
    case u'I': return platform::os::BoxIcon::kInformation;
    case u'W':
    case u'E': return platform::os::BoxIcon::kWarning;
    default: return platform::os::BoxIcon::kError;
  }
}

void show_box(PCB* pcb, const FormedMessage& message, platform::os::BoxIcon icon) {
  platform::os::BoxStyle style;
  style.icon = icon;
  style.topmost = pcb->not_nt_family == 0;
  platform::os::message_box(to_utf8(message.stamped()), "COBOL", style);
}

// Takes a process lock with a try in a multithread run: false only when
// the lock was abandoned; a time-out or another failure is ignored.
struct TriedLock {
  PCB* pcb;
  PROCESS_LOCK_NUMBER number;
  bool held = false;
  bool abandoned = false;
  TriedLock(PCB* p, PROCESS_LOCK_NUMBER n) : pcb(p), number(n) {
    if (pcb->single_thread == 1) return;
    uint32_t error = 0;
    int32_t result = pcb->vector.QTR1SSYC(pcb, SSYC_TRY_LOCK, number, &error);
    held = result == 0;
    abandoned = static_cast<uint32_t>(result) == kLockAbandoned;
    // An abandoned lock is owned by the caller all the same.
    if (abandoned) held = true;
  }
  ~TriedLock() {
    if (held) pcb->vector.QTR1SSYC(pcb, SSYC_TRY_UNLOCK, number, nullptr);
  }
};

}  // namespace

void notify_fault_hook(const MessageCall& call, const MessageContext& context, const FormedMessage& message) {
  auto notify = reinterpret_cast<NotifyRoutine>(find_loaded_entry("faulthook", "NotifyExecErrorInfo"));
  if (notify == nullptr) return;
  std::string text(utf8_prefix(to_utf8(message.text), kFaultHookTextBytes));
  const void* record = call.number == kMemoryCheckMessage ? call.memory_check_record : nullptr;
  notify(context.return_address - 4, severity_code(message.severity_letter()), text.c_str(), call.number, record,
         dump_wanted(call.pcb, call.number) ? 1 : 0);
}

void write_trace(PCB* pcb, const FormedMessage& message) {
  if ((pcb->services_used & PCB_USED_TRACE_OUTPUT) == 0 || pcb->vector.QTR1SSTR == nullptr) return;
  TRACE_TEXT_RECORD record{2, 2, static_cast<uint16_t>(message.text.size() * 2), message.text.c_str(), 0};
  pcb->vector.QTR1SSTR(reinterpret_cast<intptr_t>(pcb), kTraceFunction, reinterpret_cast<intptr_t>(&record), 0, 0,
                       0, 0, 0);
}

// A U-level message while an exit or error procedure is installed: the
// procedure gets the text, and nothing else is shown. Without a COBOL
// program on the thread nothing is copied, so the message goes on to the
// other destinations rather than being lost.
bool copy_to_procedure_buffer(PCB* pcb, const MessageContext& context, const FormedMessage& message) {
  if (message.text_number || message.severity_letter() != u'U') return false;
  if ((pcb->process_flags & (PCB_PROC_EXIT_PROCEDURE | PCB_PROC_ERROR_PROCEDURE)) == 0) return false;
  if (context.area == nullptr) return false;
  if (pcb->error_procedure_storage != nullptr) {
    bool unicode = (context.area->code_set & 0x1F) == CODE_SET_UNICODE;
    std::string text = unicode ? std::string(utf8_prefix(to_utf8(message.text), kProcedureTextBytes))
                               : to_ansi_with_default(message.text, '_').substr(0, kProcedureTextBytes);
    auto* buffer = static_cast<char*>(pcb->error_procedure_storage);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
  }
  return true;
}

bool write_external_log(PCB* pcb, const MessageContext& context, const FormedMessage& message) {
  RCB* rcb = context.rcb;
  if (rcb == nullptr || rcb->external_log == nullptr || pcb->vector.QTR1MCLG == nullptr) return false;
  const auto* handles = static_cast<const EXTERNAL_LOG_HANDLES*>(rcb->external_log);
  int32_t function = 0;
  LogLevel level{5, ""};
  if (message.text_number) {
    if (handles->syserr <= 0) return false;
    function = 2;
  } else {
    if (handles->mess_state != 0) return false;
    function = 5;
    level = log_level(message.severity_letter());
  }
  std::u16string stamped = message.stamped();
  std::string text = level.prefix;
  text += unicode_run(pcb) ? to_utf8(stamped) : to_ansi_with_default(stamped, '_');
  pcb->vector.QTR1MCLG(reinterpret_cast<intptr_t>(rcb), function, reinterpret_cast<intptr_t>(text.c_str()),
                       level.level, 0, 0, 0, 0);
  return true;
}

bool write_event_log(const MessageCall& call, const MessageContext& context, const FormedMessage& message) {
  PCB* pcb = call.pcb;
  if (message.text_number || pcb->not_nt_family != 0) return false;
  FilterResult filter = filter_message(pcb, message, u"@ZEV_MESS_LEVEL_EVENTLOG");
  if (filter == FilterResult::kSuppressedByNoMessage) return false;
  std::u16string value = option_value(pcb, u"@ZEV_MESSAGE", kEventOptionUnits);
  std::u16string_view rest;
  bool only = false;
  if (value.starts_with(u"EVENTLOG")) {
    only = true;
    rest = std::u16string_view(value).substr(8);
  } else if (value.starts_with(u"ALL")) {
    rest = std::u16string_view(value).substr(3);
  } else {
    return false;
  }
  // "(server)" may follow the keyword directly; anything else after it
  // writes no entry.
  bool valid = true;
  std::u16string server;
  if (!rest.empty()) {
    valid = rest.front() == u'(' && rest.back() == u')' && rest.size() >= 2;
    if (valid) server = std::u16string(rest.substr(1, rest.size() - 2));
  }
  if (valid && filter == FilterResult::kPass && pcb->vector.QTR1MSEV != nullptr) {
    std::u16string number = message.places[kInsertPlaces - 1];
    std::vector<const char16_t*> strings;
    for (size_t i = 0; i < message.caller_inserts + 2; ++i) strings.push_back(message.places[i].c_str());
    EVENT_REQUEST request{number.c_str(),
                          message.text.c_str(),
                          server.empty() ? nullptr : server.c_str(),
                          static_cast<uint16_t>(strings.size()),
                          strings.data(),
                          0,
                          0,
                          nullptr,
                          message.severity_letter()};
    pcb->vector.QTR1MSEV(reinterpret_cast<intptr_t>(pcb), 1, reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0);
  }
  if (!only) return false;
  finish_output(call, context, message);
  return true;
}

void show_on_console_or_box(const MessageCall& call, const FormedMessage& message) {
  PCB* pcb = call.pcb;
  if (pcb->run_flags & PCB_RUN_SYSTEM_CONSOLE) {
    TriedLock lock(pcb, LOCK_SYSTEM_CONSOLE_MESSAGES);
    if (lock.abandoned) {
      show_box(pcb, message, box_icon(message.severity_letter()));
      abnormal_end(pcb, 0, 9999);
    }
    if (filter_message(pcb, message, u"@ZEV_MESS_LEVEL_CONSOLE") != FilterResult::kPass) return;
    // Lines on standard error end in a line feed alone, as Linux tools
    // expect, in the user's code set.
    std::string text = platform::os::user_text_from_utf8(platform::os::line_feed_breaks(to_utf8(message.stamped())));
    if (message.line_end) text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return;
  }
  if (filter_message(pcb, message, u"@ZEV_MESS_LEVEL_CONSOLE") != FilterResult::kPass) return;
  platform::os::BoxIcon icon = box_icon(message.severity_letter());
  if (qtrdbgfg == 1) {
    // With a debugger attached only texts and "A" messages get a box.
    if (message.text_number) icon = platform::os::BoxIcon::kWarning;
    else if (message.mark() == u'A') icon = platform::os::BoxIcon::kInformation;
    else return;
  }
  show_box(pcb, message, icon);
}

void tell_debugger(const MessageCall& call, const MessageContext& context, const FormedMessage& message) {
  PCB* pcb = call.pcb;
  if (message.text_number || qtrdbgfg != 1 || pcb->vector.QTR7LKTC == nullptr) return;
  std::string text = to_utf8(message.text);
  // The debugger reads the message from a notification record: one entry.
  DEBUG_MESSAGE_ENTRY entry{static_cast<uint16_t>(call.number),
                            static_cast<uint16_t>(severity_code(message.severity_letter())), text.c_str()};
  DEBUG_MESSAGE_NOTICE notice{DEBUG_NOTICE_MESSAGES, 0, 0, 0, 1, &entry, context.return_address};
  pcb->vector.QTR7LKTC(reinterpret_cast<intptr_t>(&notice), reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0);
}

void finish_output(const MessageCall& call, const MessageContext& context, const FormedMessage& message) {
  PCB* pcb = call.pcb;
  if (!message.text_number && message.severity_letter() == u'E' && context.rcb != nullptr) {
    // The fix table's byte at offset 10 allows the raise while it is 0.
    const auto* fixes = reinterpret_cast<const uint8_t*>(pcb->vector.QTR1UFIX ? pcb->vector.QTR1UFIX() : nullptr);
    if (fixes != nullptr && fixes[10] == 0 && context.rcb->return_code < 12) context.rcb->return_code = 12;
  }
  tell_debugger(call, context, message);
}

}  // namespace runcore
