// Numbered run-time messages. This is the service's first form: it writes
// the message identifier and its inserts as one line to standard error
// (mode 0 and 1) or into the caller's buffer (mode 2); wide inserts are
// shown as UTF-8. Texts from the
// language resources and the other destinations join it later.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/code_page.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr uint32_t kFirstTextNumber = 65530;
constexpr int32_t kMaxInserts = 8;
constexpr size_t kModeTwoBufferSize = 512;

}  // namespace

void issue_message(PCB* pcb, uint32_t number, std::initializer_list<const char*> inserts) {
  const char* list[kMaxInserts] = {};
  int32_t count = 0;
  for (const char* insert : inserts) {
    if (count < kMaxInserts) list[count++] = insert;
  }
  pcb->vector.QTR1MESS(pcb, number, 0, count, list[0], list[1], list[2], list[3], list[4], list[5], list[6],
                       list[7]);
}

}  // namespace runcore

namespace runcore {
namespace {

enum class InsertForm { kAnsi, kUtf16, kUtf8 };

std::string insert_text(const void* insert, InsertForm form) {
  if (insert == nullptr) return {};
  if (form != InsertForm::kUtf16) return static_cast<const char*>(insert);
  std::u16string_view wide(static_cast<const char16_t*>(insert));
  return platform::os::utf16_to_utf8(wide).value_or(std::string());
}

// The routing routine the three entries share.
int32_t route_message(uint32_t number, int32_t mode, int32_t count, InsertForm form, va_list arguments) {
  number &= 0xFFFF;
  if (count < 0) count = 0;
  if (count > kMaxInserts) count = kMaxInserts;
  // In mode 2 the last argument is the caller's buffer, and with the memory
  // check's message the last one is its record: neither is an insert.
  constexpr uint32_t kMemoryCheckMessage = 71;
  int32_t inserts = (mode == 2 || number == kMemoryCheckMessage) && count > 0 ? count - 1 : count;
  std::string text;
  if (number >= kFirstTextNumber) {
    for (int32_t i = 0; i < inserts; ++i) {
      const void* insert = va_arg(arguments, const void*);
      if (i == 0) text = insert_text(insert, form);
    }
    if (number % 2 == 1) text += '\n';
  } else {
    char identifier[16];
    std::snprintf(identifier, sizeof identifier, "QTR%04u", number);
    text = identifier;
    for (int32_t i = 0; i < inserts; ++i) {
      text += ' ';
      text += insert_text(va_arg(arguments, const void*), form);
    }
    text += '\n';
  }
  if (mode == 2) {
    char* buffer = count > 0 ? va_arg(arguments, char*) : nullptr;
    // The wide form returns no text.
    if (buffer == nullptr || form == InsertForm::kUtf16) return 0;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    size_t length = std::min(text.size(), kModeTwoBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length + 1);
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  return 0;
}

}  // namespace
}  // namespace runcore

#define MESSAGE_ENTRY(entry, form)                                                   \
  int32_t entry(PCB* /*pcb*/, uint32_t number, int32_t mode, int32_t count, ...) {   \
    va_list arguments;                                                               \
    va_start(arguments, count);                                                      \
    int32_t result = runcore::route_message(number, mode, count, form, arguments);   \
    va_end(arguments);                                                               \
    return result;                                                                   \
  }

MESSAGE_ENTRY(QTR1MESS, runcore::InsertForm::kAnsi)
MESSAGE_ENTRY(QTR1MESM, runcore::InsertForm::kUtf8)
MESSAGE_ENTRY(QTR1MESW, runcore::InsertForm::kUtf16)
