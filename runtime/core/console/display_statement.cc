// DISPLAY (QTR2DISP): the statement's operands go to one target, the
// console (the console window or the system console), SYSOUT (the standard
// output or its file), SYSERR (through the message service), or the
// argument and environment services, converted from the program's code set
// to the target's.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/user_locale.h"
#include "platform/os/settings/settings.h"
#include "runtime/core/console/console_support.h"
#include "runtime/core/console/standard_streams.h"
#include "runtime/core/console/statement_operands.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum : int32_t { kSetArgumentNumber = 4, kSetEnvironmentName = 8, kSetEnvironmentValue = 12 };
enum : int32_t { kConsoleWrite = 8, kSystemConsoleWrite = 12, kSysoutOpen = 0, kSysoutWrite = 8 };
enum : int32_t { kLogSysout = 3, kLogConsole = 4, kLogLevel = 5 };
constexpr size_t kSyserrBytes = 1024;
// The file code set of a DISPLAY UPON SYSOUT line (1, ANSI, is the default).
constexpr uint8_t kFileUtf8 = 2, kFileUtf16 = 4;

struct Statement {
  PCB* pcb;
  RCB* rcb;
  const PROGRAM_CONTROL_AREA* area;
  const STATEMENT_DESCRIPTOR* descriptor;
  const STATEMENT_OPERANDS* list;

  ProgramText text() const { return program_text(area); }
  uint8_t code_set() const { return static_cast<uint8_t>(area->code_set & 0x1F); }
  bool no_advancing() const { return (descriptor->target & DISPLAY_NO_ADVANCING) != 0; }
  OperandBytes operand(int32_t i) const { return operand_bytes(list->operands[i]); }
};

// COBPLAT_DISPLAY_CONVERT=YES: DISPLAY UPON CONSOLE on the system console
// (standard output) is converted from the program's code to the user's code
// set; without it the bytes go out as the program wrote them.
bool display_in_user_code_set() {
  return platform::os::setting("DISPLAY_CONVERT").value_or("") == "YES";
}

// ANSI text of an operand, for the system console and ANSI targets.
std::string ansi_text(const Statement& s, OperandBytes operand) {
  switch (s.text()) {
    case ProgramText::kUnicode: {
      std::u16string wide = unicode_operand_utf16(s.pcb, s.area, operand);
      return to_ansi_with_default(wide, '_');
    }
    case ProgramText::kMaker: return maker_operand_ansi(s.pcb, s.code_set(), operand, "DISPLAY");
    case ProgramText::kAnsi: break;
  }
  return std::string(operand.bytes);
}

// The operand in the code set of a SYSOUT file.
std::string file_text(const Statement& s, OperandBytes operand, uint8_t file_code_set) {
  if (s.text() == ProgramText::kUnicode) {
    if (file_code_set == kFileUtf16) return utf16_bytes(unicode_operand_utf16(s.pcb, s.area, operand));
    if (file_code_set == kFileUtf8 && !operand.national) return std::string(operand.bytes);
    if (file_code_set == kFileUtf8) {
      auto utf8 = platform::os::utf16_to_utf8(unicode_operand_utf16(s.pcb, s.area, operand));
      if (!utf8) conversion_failed(s.pcb, 0);
      return *utf8;
    }
    return ansi_text(s, operand);
  }
  // ANSI, and the maker's code set once it is ANSI: a Unicode file gets the
  // ANSI text converted, so that the file holds one code set.
  std::string ansi = ansi_text(s, operand);
  if (file_code_set == kFileUtf16) return utf16_bytes(ansi_to_utf16_by_character(s.pcb, ansi));
  if (file_code_set == kFileUtf8) {
    auto wide = platform::os::ansi_to_utf16(ansi);
    auto utf8 = wide ? platform::os::utf16_to_utf8(*wide) : std::nullopt;
    if (!utf8) conversion_failed(s.pcb, 0);
    return *utf8;
  }
  return ansi;
}

CONSOLE_REQUEST operand_request(const Statement& s, int32_t i, const std::string* data) {
  CONSOLE_REQUEST request{};
  request.flags = s.descriptor->target;
  if (i == 0) request.operand |= CONSOLE_FIRST_OPERAND;
  if (i == s.list->count - 1) request.operand |= CONSOLE_LAST_OPERAND;
  request.length = static_cast<uint32_t>(data->size());
  request.size = static_cast<int32_t>(data->size());
  request.data = const_cast<char*>(data->data());
  return request;
}

void display_on_console(const Statement& s) {
  bool system_console = (s.pcb->run_flags & PCB_RUN_SYSTEM_CONSOLE) != 0;
  if (system_console) lock_process(s.pcb, LOCK_DISPLAY_CONSOLE);
  for (int32_t i = 0; i < s.list->count; ++i) {
    OperandBytes operand = s.operand(i);
    std::string data;
    bool wide = false;
    if (system_console) {
      data = ansi_text(s, operand);
      if (display_in_user_code_set()) data = platform::os::user_text_from_ansi(data);
    } else if (s.text() == ProgramText::kMaker && operand.national) {
      data = framed_national(operand.bytes);
    } else {
      data = std::string(operand.bytes);
      wide = operand.national && s.text() == ProgramText::kUnicode;
    }
    CONSOLE_REQUEST request = operand_request(s, i, &data);
    if (wide) request.length |= CONSOLE_DATA_UTF16;
    if (system_console) {
      QTR1SSCN(s.pcb, kSystemConsoleWrite, &request);
    } else {
      QTR1CNSL(s.rcb, kConsoleWrite, &request);
    }
  }
  if (system_console) unlock_process(s.pcb, LOCK_DISPLAY_CONSOLE);
}

// A SYSOUT file: the operands are copied into the buffers the SYSOUT
// service hands out; a full buffer is written as part of the line.
void display_on_sysout_file(const Statement& s) {
  lock_process(s.pcb, LOCK_DISPLAY_SYSOUT);
  CONSOLE_REQUEST request{};
  request.word_0 = s.pcb->sysout_name;
  request.flags = s.descriptor->target;
  request.operand = CONSOLE_FIRST_OPERAND;
  request.byte_10 = s.descriptor->item_flags;
  QTR1SSOT(s.rcb, kSysoutOpen, &request);
  uint32_t filled = 0;
  for (int32_t i = 0; i < s.list->count; ++i) {
    std::string data = file_text(s, s.operand(i), request.code_set);
    for (char byte : data) {
      if (filled >= static_cast<uint32_t>(request.size)) {
        request.length = filled;
        QTR1SSOT(s.rcb, kSysoutWrite, &request);
        filled = 0;
      }
      static_cast<char*>(request.data)[filled++] = byte;
    }
  }
  request.operand |= CONSOLE_LAST_OPERAND;
  request.length = filled;
  QTR1SSOT(s.rcb, kSysoutWrite, &request);
  unlock_process(s.pcb, LOCK_DISPLAY_SYSOUT);
}

// SYSERR: the operands become texts of the message service, 1,024 bytes
// at a time; only the last one ends the line.
void display_on_syserr(const Statement& s) {
  lock_process(s.pcb, LOCK_MESSAGE_FILE);
  bool unicode = s.text() == ProgramText::kUnicode;
  std::string text;
  for (int32_t i = 0; i < s.list->count; ++i) {
    OperandBytes operand = s.operand(i);
    if (unicode) {
      text += utf16_bytes(unicode_operand_utf16(s.pcb, s.area, operand));
    } else if (s.text() == ProgramText::kMaker) {
      text += maker_operand_ansi(s.pcb, s.code_set(), operand, "DISPLAY");
    } else {
      text.append(operand.bytes);
    }
  }
  auto issue = [&](std::string_view piece, bool line_end) {
    if (unicode) {
      std::u16string wide(piece.size() / 2, u'\0');
      std::memcpy(wide.data(), piece.data(), wide.size() * 2);
      s.pcb->vector.QTR1MESW(s.pcb, line_end ? 65533 : 65532, 1, 1, wide.c_str());
    } else {
      std::string narrow(piece);
      s.pcb->vector.QTR1MESS(s.pcb, line_end ? 65535 : 65534, 1, 1, narrow.c_str());
    }
  };
  size_t start = 0;
  while (text.size() - start > kSyserrBytes) {
    issue(std::string_view(text).substr(start, kSyserrBytes), false);
    start += kSyserrBytes;
  }
  issue(std::string_view(text).substr(start), !s.no_advancing());
  unlock_process(s.pcb, LOCK_MESSAGE_FILE);
}

// DISPLAY UPON ARGUMENT-NUMBER, ENVIRONMENT-NAME, ENVIRONMENT-VALUE; 4 when
// the environment variable could not be set.
int32_t display_upon_argument(const Statement& s) {
  uint8_t target = s.descriptor->target;
  int32_t request = (target & DISPLAY_UPON_ARGUMENT_NUMBER)     ? kSetArgumentNumber
                    : (target & DISPLAY_UPON_ENVIRONMENT_NAME)  ? kSetEnvironmentName
                    : (target & DISPLAY_UPON_ENVIRONMENT_VALUE) ? kSetEnvironmentValue
                                                                : 0;
  if (request == 0 || s.list->count < 1) return 0;
  const STATEMENT_OPERAND& first = s.list->operands[0];
  int32_t result = QTR1AENR(s.rcb, request, first.address, static_cast<int32_t>(first.length & ~OPERAND_NATIONAL));
  if (request != kSetEnvironmentValue || result >= 0) return 0;
  if ((s.descriptor->exception & STATEMENT_EXCEPTION_PHRASE) == 0) {
    report_missing_value(s.pcb, "ENVIRONMENT-VALUE", "DISPLAY");
  }
  return 4;
}

// The external log takes DISPLAY UPON SYSOUT or CONSOLE instead of the
// target when the run unit has that log open.
bool logged_externally(const Statement& s) {
  uint8_t target = s.descriptor->target;
  const auto* handles = static_cast<const EXTERNAL_LOG_HANDLES*>(s.rcb->external_log);
  if (s.pcb->external_log == nullptr || handles == nullptr || s.pcb->vector.QTR1MCLG == nullptr) return false;
  int32_t function = 0;
  if ((target & DISPLAY_UPON_SYSOUT) && handles->sysout != -1) function = kLogSysout;
  else if ((target & DISPLAY_UPON_CONSOLE) && handles->console != -1) function = kLogConsole;
  if (function == 0) return false;
  s.pcb->vector.QTR1MCLG(as_word(s.rcb), function, as_word(&s.list->count), kLogLevel, 0, 0, 0, 0);
  return true;
}

int32_t display(PROGRAM_CONTROL_AREA* area, STATEMENT_OPERANDS* list) {
  PCB* pcb = statement_pcb(area);
  Statement s{pcb, area->rcb, area, list->descriptor, list};
  uint8_t target = s.descriptor->target;
  if (target & DISPLAY_UPON_SYSERR) {
    display_on_syserr(s);
    return 0;
  }
  if ((target & (DISPLAY_UPON_CONSOLE | DISPLAY_UPON_SYSOUT)) == 0) return display_upon_argument(s);
  if (logged_externally(s)) return 0;
  if (target & DISPLAY_UPON_CONSOLE) {
    display_on_console(s);
  } else if (decide_stream(pcb, s.rcb, StandardStreamKind::kSysout, s.descriptor->stream_name)) {
    display_on_sysout_file(s);
  } else {
    display_on_console(s);
  }
  return 0;
}

}  // namespace
}  // namespace runcore

int32_t QTR2DISP(PROGRAM_CONTROL_AREA* area, STATEMENT_OPERANDS* list) {
  // Window messages waiting for the run unit are handled first.
  QTR1MSLP(runcore::statement_pcb(area), 0);
  return runcore::display(area, list);
}
