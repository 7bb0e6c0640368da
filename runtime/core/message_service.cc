// Numbered run-time messages. This is the service's first form: it writes
// the message identifier and its inserts as one line to standard error
// (mode 0 and 1) or into the caller's buffer (mode 2). Texts from the
// language resources and the other destinations join it later.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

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

int32_t QTR1MESS(PCB* /*pcb*/, uint32_t number, int32_t mode, int32_t count, ...) {
  using namespace runcore;
  number &= 0xFFFF;
  va_list arguments;
  va_start(arguments, count);
  if (count < 0) count = 0;
  if (count > kMaxInserts) count = kMaxInserts;
  // In mode 2 the last argument is the caller's buffer, and with the memory
  // check's message the last one is its record: neither is an insert.
  constexpr uint32_t kMemoryCheckMessage = 71;
  int32_t inserts = (mode == 2 || number == kMemoryCheckMessage) && count > 0 ? count - 1 : count;
  std::string text;
  if (number >= kFirstTextNumber) {
    const char* whole = inserts > 0 ? va_arg(arguments, const char*) : "";
    text = whole ? whole : "";
    for (int32_t i = 1; i < inserts; ++i) va_arg(arguments, const char*);
    if (number % 2 == 1) text += '\n';
  } else {
    char identifier[16];
    std::snprintf(identifier, sizeof identifier, "QTR%04u", number);
    text = identifier;
    for (int32_t i = 0; i < inserts; ++i) {
      const char* insert = va_arg(arguments, const char*);
      text += ' ';
      text += insert ? insert : "";
    }
    text += '\n';
  }
  if (mode == 2) {
    char* buffer = count > 0 ? va_arg(arguments, char*) : nullptr;
    va_end(arguments);
    if (buffer == nullptr) return 0;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    size_t length = std::min(text.size(), kModeTwoBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length + 1);
  }
  va_end(arguments);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  return 0;
}
