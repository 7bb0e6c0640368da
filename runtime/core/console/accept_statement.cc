// ACCEPT (QTR2ACCP): one receiving item is filled from the console (the
// console window or the system console's standard input), SYSIN (standard
// input or its file) or the argument and environment services, converted
// to the program's code set; the STOP literal statement shows its literal
// and waits for a line.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/console/console_support.h"
#include "runtime/core/console/standard_streams.h"
#include "runtime/core/console/statement_operands.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum : int32_t { kGetArgumentCount = 16, kGetArgumentValue = 20, kGetEnvironmentValue = 24 };
enum : int32_t { kConsoleRead = 16, kSystemConsoleRead = 8, kSysinRead = 16 };
enum : int32_t { kRecord = 0, kEnd = 1, kPart = 2, kDummyEnd = 3, kEndBefore = -1 };
constexpr uint32_t kEndOfInput = 200, kConsolePrompt = 201, kStopLiteral = 202;
constexpr size_t kLineBuffer = 512;
constexpr uint8_t kFileUtf8 = 2, kFileUtf16 = 4;

struct Accept {
  PCB* pcb;
  RCB* rcb;
  const PROGRAM_CONTROL_AREA* area;
  const STATEMENT_DESCRIPTOR* descriptor;
  char* item;
  size_t size;

  ProgramText text() const { return program_text(area); }
  char blank() const { return text() == ProgramText::kMaker ? '\x40' : ' '; }
  bool one_line() const { return (descriptor->item_flags & ACCEPT_ONE_LINE) != 0; }
  void fill_blanks(size_t from) const {
    if (from < size) std::memset(item + from, blank(), size - from);
  }
};

// End of input before the item was full: SYSIN fills the rest with blanks
// and reports "E", or reports "I" and leaves it, as the fix table says; the
// console and a one-line item are padded without a message.
void end_of_input(const Accept& a, bool sysin, size_t filled) {
  if (filled >= a.size) return;
  if (!sysin || a.one_line()) {
    a.fill_blanks(filled);
    return;
  }
  bool blank_fill = reinterpret_cast<const uint8_t*>(QTR1UFIX())[7] == 0;
  a.pcb->vector.QTR1MESS(a.pcb, kEndOfInput, 1, 1, blank_fill ? "E" : "I");
  if (blank_fill) a.fill_blanks(filled);
}

// The system console: lines are read into a buffer and copied into the item;
// a SYSIN item takes lines until it is full, unless one line fills it.
void read_system_console(const Accept& a, bool sysin) {
  if (!sysin) a.pcb->vector.QTR1MESS(a.pcb, kConsolePrompt, 1, 0);
  lock_process(a.pcb, LOCK_ACCEPT_CONSOLE);
  char buffer[kLineBuffer];
  size_t filled = 0;
  bool done = false;
  while (!done) {
    CONSOLE_REQUEST request{};
    request.size = static_cast<int32_t>(sizeof buffer);
    request.data = buffer;
    int32_t result = QTR1SSCN(a.pcb, kSystemConsoleRead, &request);
    if (result == kEnd) {
      end_of_input(a, sysin, filled);
      break;
    }
    size_t got = static_cast<size_t>(std::max(request.size, 0));
    size_t taken = std::min(got, a.size - filled);
    std::memcpy(a.item + filled, buffer, taken);
    filled += taken;
    bool line_ended = result == kRecord;
    if (filled >= a.size) {
      // The rest of the line is read and dropped.
      while (!line_ended) {
        CONSOLE_REQUEST rest{};
        rest.size = static_cast<int32_t>(sizeof buffer);
        rest.data = buffer;
        line_ended = QTR1SSCN(a.pcb, kSystemConsoleRead, &rest) != kPart;
      }
      done = true;
    } else if (line_ended && (!sysin || a.one_line())) {
      a.fill_blanks(filled);
      done = true;
    }
  }
  unlock_process(a.pcb, LOCK_ACCEPT_CONSOLE);
}

void read_console(const Accept& a, bool sysin) {
  if (a.pcb->run_flags & PCB_RUN_SYSTEM_CONSOLE) {
    read_system_console(a, sysin);
    return;
  }
  CONSOLE_REQUEST request{};
  request.word_0 = sysin ? const_cast<char*>(a.descriptor->stream_name) : nullptr;
  request.flags = a.descriptor->item_flags;
  request.size = static_cast<int32_t>(a.size);
  request.data = a.item;
  QTR1CNSL(a.rcb, kConsoleRead, &request);
}

// A record of the SYSIN file as characters of the program's code set.
std::vector<std::string> record_characters(const Accept& a, std::string_view record, uint8_t file_code_set) {
  std::string text;
  bool utf8_result = a.text() == ProgramText::kUnicode;
  auto from_utf16 = [&](std::u16string_view wide) {
    if (utf8_result) {
      auto utf8 = platform::os::utf16_to_utf8(wide);
      if (!utf8) conversion_failed(a.pcb, 0);
      return *utf8;
    }
    return to_ansi_with_default(wide, '_');
  };
  if (file_code_set == kFileUtf16) {
    std::u16string wide(record.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
      wide[i] = static_cast<char16_t>(static_cast<unsigned char>(record[2 * i]) |
                                      (static_cast<unsigned char>(record[2 * i + 1]) << 8));
    }
    text = from_utf16(wide);
  } else if (file_code_set == kFileUtf8) {
    if (utf8_result) {
      text = record;
    } else {
      auto wide = platform::os::utf8_to_utf16(record);
      if (!wide) conversion_failed(a.pcb, 0);
      text = from_utf16(*wide);
    }
  } else {
    text = utf8_result ? from_utf16(ansi_to_utf16_by_character(a.pcb, record)) : std::string(record);
  }
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t width = 1;
    if (utf8_result) {
      width = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    } else if (lead_byte(a.pcb, byte)) {
      width = 2;
    }
    width = std::min(width, text.size() - i);
    characters.emplace_back(text.substr(i, width));
    i += width;
  }
  return characters;
}

void read_sysin_file(const Accept& a) {
  lock_process(a.pcb, LOCK_ACCEPT_SYSIN);
  size_t filled = 0;
  bool done = false;
  while (!done) {
    CONSOLE_REQUEST request{};
    int32_t result = QTR1SSIN(a.rcb, kSysinRead, &request);
    if (result == kDummyEnd) break;
    if (result == kEnd || result == kEndBefore) {
      end_of_input(a, true, filled);
      break;
    }
    std::string_view record(static_cast<const char*>(request.data), static_cast<size_t>(std::max(request.size, 0)));
    for (const std::string& character : record_characters(a, record, request.code_set)) {
      if (filled >= a.size) break;
      size_t taken = std::min(character.size(), a.size - filled);
      std::memcpy(a.item + filled, character.data(), taken);
      filled += taken;
    }
    bool record_ended = result == kRecord;
    if (filled >= a.size) {
      while (!record_ended) {
        CONSOLE_REQUEST rest{};
        record_ended = QTR1SSIN(a.rcb, kSysinRead, &rest) != kPart;
      }
      done = true;
    } else if (record_ended && a.one_line()) {
      a.fill_blanks(filled);
      done = true;
    }
  }
  unlock_process(a.pcb, LOCK_ACCEPT_SYSIN);
}

// The STOP literal: shown, then one line is waited for on the system
// console; elsewhere the message service shows it.
void stop_literal(const Accept& a, const STATEMENT_OPERAND& operand) {
  constexpr size_t kLiteralBytes = kLineBuffer - 1;
  OperandBytes literal = operand_bytes(operand);
  bool system_console = (a.pcb->run_flags & PCB_RUN_SYSTEM_CONSOLE) != 0;
  std::string text(literal.bytes);
  if (system_console && a.text() == ProgramText::kUnicode) {
    text = to_ansi_with_default(unicode_operand_utf16(a.pcb, a.area, {literal.bytes, false}), '_');
  } else if (!system_console && a.text() == ProgramText::kMaker) {
    text = maker_operand_ansi(a.pcb, static_cast<uint8_t>(a.area->code_set & 0x1F), literal, "STOP");
  }
  if (a.text() == ProgramText::kUnicode && !system_console) {
    text = std::string(utf8_prefix(text, kLiteralBytes));
  } else {
    text.resize(std::min(text.size(), kLiteralBytes));
  }
  if (!system_console) {
    auto issue = a.text() == ProgramText::kUnicode ? a.pcb->vector.QTR1MESM : a.pcb->vector.QTR1MESS;
    issue(a.pcb, kStopLiteral, 1, 1, text.c_str());
    return;
  }
  char prompt[kLineBuffer] = {};
  int32_t length = a.pcb->vector.QTR1MESS(a.pcb, kStopLiteral, 2, 2, text.c_str(), prompt);
  lock_process(a.pcb, LOCK_ACCEPT_CONSOLE);
  CONSOLE_REQUEST request{};
  request.prompt = CONSOLE_PROMPT;
  request.length = static_cast<uint32_t>(std::clamp<int32_t>(length, 0, static_cast<int32_t>(std::strlen(prompt))));
  request.size = static_cast<int32_t>(sizeof prompt);
  request.data = prompt;
  int32_t result = QTR1SSCN(a.pcb, kSystemConsoleRead, &request);
  while (result == kPart) {
    CONSOLE_REQUEST rest{};
    rest.size = static_cast<int32_t>(sizeof prompt);
    rest.data = prompt;
    result = QTR1SSCN(a.pcb, kSystemConsoleRead, &rest);
  }
  unlock_process(a.pcb, LOCK_ACCEPT_CONSOLE);
}

int32_t accept_from_argument(const Accept& a) {
  uint8_t source = a.descriptor->target;
  int32_t request = 0;
  const char* name = nullptr;
  if (source & ACCEPT_FROM_ARGUMENT_NUMBER) {
    std::memset(a.item, 0, std::min<size_t>(a.size, 4));
    request = kGetArgumentCount;
  } else if (source & ACCEPT_FROM_ARGUMENT_VALUE) {
    a.fill_blanks(0);
    request = kGetArgumentValue;
    name = "ARGUMENT-VALUE";
  } else if (source & ACCEPT_FROM_ENVIRONMENT_VALUE) {
    a.fill_blanks(0);
    request = kGetEnvironmentValue;
    name = "ENVIRONMENT-VALUE";
  } else {
    abnormal_end(a.pcb, 0, 9999);
  }
  int32_t result = QTR1AENR(a.rcb, request, a.item, static_cast<int32_t>(a.size));
  if (name == nullptr || result >= 0) return 0;
  if ((a.descriptor->exception & STATEMENT_EXCEPTION_PHRASE) == 0) report_missing_value(a.pcb, name, "ACCEPT");
  return 4;
}

int32_t accept(PROGRAM_CONTROL_AREA* area, STATEMENT_OPERANDS* list) {
  PCB* pcb = statement_pcb(area);
  const STATEMENT_OPERAND& operand = list->operands[0];
  Accept a{pcb, area->rcb, area, list->descriptor, static_cast<char*>(operand.address),
           operand.length & ~OPERAND_NATIONAL};
  uint8_t source = a.descriptor->target;
  if (source & ACCEPT_FROM_SYSIN) {
    if (decide_stream(pcb, a.rcb, StandardStreamKind::kSysin, a.descriptor->stream_name)) {
      read_sysin_file(a);
    } else {
      read_console(a, true);
    }
    return 0;
  }
  if (source & ACCEPT_FROM_CONSOLE) {
    read_console(a, false);
    return 0;
  }
  if (source & ACCEPT_STOP_LITERAL) {
    stop_literal(a, operand);
    return 0;
  }
  return accept_from_argument(a);
}

}  // namespace
}  // namespace runcore

int32_t QTR2ACCP(PROGRAM_CONTROL_AREA* area, STATEMENT_OPERANDS* list) {
  // Window messages waiting for the run unit are handled first.
  QTR1MSLP(runcore::statement_pcb(area), 0);
  return runcore::accept(area, list);
}
