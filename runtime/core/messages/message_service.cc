// Numbered run-time messages and the texts of DISPLAY UPON SYSERR: the three
// entries take the inserts apart, the message is formed once and then goes
// to its destinations in their fixed order. The service only reports; a
// caller that must stop ends the run itself.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/process.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/messages/message_service.h"

namespace runcore {

void issue_message(PCB* pcb, uint32_t number, std::initializer_list<const char*> inserts) {
  const char* list[kMaxInserts] = {};
  int32_t count = 0;
  for (const char* insert : inserts) {
    if (count < kMaxInserts) list[count++] = insert;
  }
  pcb->vector.QTR1MESS(pcb, number, 0, count, list[0], list[1], list[2], list[3], list[4], list[5], list[6],
                       list[7]);
}

namespace {

constexpr size_t kModeTwoBufferSize = 512;

// Bytes that do not convert are carried over one by one.
std::u16string widened_bytes(std::string_view text) {
  std::u16string out;
  for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

std::u16string insert_text(const void* insert, InsertForm form) {
  if (insert == nullptr) return {};
  if (form == InsertForm::kUtf16) return static_cast<const char16_t*>(insert);
  std::string_view bytes(static_cast<const char*>(insert));
  auto wide = form == InsertForm::kAnsi ? platform::os::ansi_to_utf16(bytes) : platform::os::utf8_to_utf16(bytes);
  return wide ? *wide : widened_bytes(bytes);
}

MessageCall take_arguments(PCB* pcb, uint32_t number, int32_t mode, int32_t count, InsertForm form,
                           va_list arguments) {
  MessageCall call;
  call.pcb = pcb;
  call.number = number & 0xFFFF;
  call.mode = mode;
  call.form = form;
  if (count < 0) count = 0;
  if (count > kMaxInserts) count = kMaxInserts;
  // In mode 2 the last argument is the caller's buffer, and with the memory
  // check's message the last one is its record: neither is an insert.
  bool last_is_buffer = mode == 2 && count > 0;
  bool last_is_record = !last_is_buffer && call.number == kMemoryCheckMessage && count > 0;
  int32_t inserts = last_is_buffer || last_is_record ? count - 1 : count;
  for (int32_t i = 0; i < inserts; ++i) call.inserts.push_back(insert_text(va_arg(arguments, const void*), form));
  if (last_is_buffer) call.buffer = va_arg(arguments, char*);
  if (last_is_record) call.memory_check_record = va_arg(arguments, const void*);
  return call;
}

MessageContext context_of(PCB* pcb) {
  MessageContext context;
  if (pcb->vector.QTR1GRCB == nullptr) return context;
  context.rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (context.rcb != nullptr && pcb->vector.QTR0RTNA != nullptr) {
    context.return_address = pcb->vector.QTR0RTNA(context.rcb, &context.area);
  }
  return context;
}

// Mode 2: the text without time into the caller's buffer, ANSI or UTF-8;
// the byte count with the NUL. The wide form returns no text.
int32_t format_into_buffer(const MessageCall& call, const FormedMessage& message) {
  if (call.buffer == nullptr || call.form == InsertForm::kUtf16) return 0;
  std::string text = call.form == InsertForm::kUtf8
                         ? std::string(utf8_prefix(to_utf8(message.text), kModeTwoBufferSize - 1))
                         : to_ansi_with_default(message.text, '?').substr(0, kModeTwoBufferSize - 1);
  std::memcpy(call.buffer, text.data(), text.size());
  call.buffer[text.size()] = '\0';
  return static_cast<int32_t>(text.size() + 1);
}

int32_t route_message(const MessageCall& call) {
  PCB* pcb = call.pcb;
  MessageContext context = context_of(pcb);
  auto formed = form_message(call, context);
  if (!formed) return -1;
  const FormedMessage& message = *formed;
  if (!message.text_number) notify_fault_hook(call, context, message);
  if (call.mode == 2) return format_into_buffer(call, message);
  write_trace(pcb, message);
  if (copy_to_procedure_buffer(pcb, context, message)) return 0;
  if (write_external_log(pcb, context, message)) {
    tell_debugger(call, context, message);
    return 0;
  }
  if (write_event_log(call, context, message)) return 0;
  if (write_message_file(call, context, message)) return 0;
  show_on_console_or_box(call, message);
  finish_output(call, context, message);
  return 0;
}

}  // namespace

// Without storage for its work the service cannot report anything: the
// process ends at once with the language's text 85 and the message number.
[[noreturn]] void storage_exhausted(PCB* pcb, uint32_t number) {
  char text[200] = {};
  char base[101] = {};
  LANGUAGE_REQUEST request{85, 0, base, 100, 1};
  if (pcb->vector.QTR0LCSG(pcb, 20, &request) == 0) base[0] = '\0';
  std::snprintf(text, sizeof text, "%s", base);
  if (std::strlen(base) < 123) {
    std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), " MSGNO=%u ERR=%x", number & 0xFFFF,
                  platform::os::last_error());
  }
  platform::os::fatal_application_exit(text);
}

}  // namespace runcore

#define MESSAGE_ENTRY(entry, form)                                                                   \
  int32_t entry(PCB* pcb, uint32_t number, int32_t mode, int32_t count, ...) {                       \
    va_list arguments;                                                                               \
    va_start(arguments, count);                                                                      \
    runcore::MessageCall call = runcore::take_arguments(pcb, number, mode, count, form, arguments);  \
    va_end(arguments);                                                                               \
    try {                                                                                            \
      return runcore::route_message(call);                                                           \
    } catch (const std::bad_alloc&) {                                                                \
      runcore::storage_exhausted(pcb, number);                                                       \
    } catch (...) {                                                                                  \
      return -1;                                                                                     \
    }                                                                                                \
  }

MESSAGE_ENTRY(QTR1MESS, runcore::InsertForm::kAnsi)
MESSAGE_ENTRY(QTR1MESM, runcore::InsertForm::kUtf8)
MESSAGE_ENTRY(QTR1MESW, runcore::InsertForm::kUtf16)
