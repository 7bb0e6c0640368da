#include "sql/diagnostics/report.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/result_items.h"
#include "sql/runtime/texts.h"

namespace embsql {
namespace {

constexpr size_t kMessageBuffer = 544;      // the library's message buffer, in bytes
constexpr SQLSMALLINT kDriverMessage = 512; // 511 characters and the NUL
constexpr size_t kUnicodeMessageBytes = 1632;
constexpr size_t kUnicodeMessageUnits = 816;
constexpr uint16_t kEmbsqlTextLibrary = 2;
constexpr int32_t kLoadString = 20;
constexpr int32_t kStateLength = 5;

// The refusal of one maker's driver, which accepts the application only
// when the connection string adds EXT=1.
constexpr char16_t kSpecialText[] = u"[Karnell][ZEB-QN ODBC Driver] 08001: このドライバでは利用できないアプリケーション";
constexpr SQLINTEGER kSpecialNative = -12311;

bool special_refusal(std::u16string_view state, SQLINTEGER native, std::u16string_view message) {
  return state == u"08001" && native == kSpecialNative && message.starts_with(kSpecialText);
}

// "Cursor_Name:", the cursor's name as the program holds it, and a blank.
std::string cursor_prefix(const SqlStatementBlock* block) {
  std::string prefix = "Cursor_Name:";
  if (block != nullptr && block->cursor != nullptr && block->cursor->text != nullptr) {
    prefix.append(block->cursor->text, block->cursor->length);
  }
  return prefix + " ";
}

// An ANSI message as the program receives it: in a Unicode program through
// UTF-16 into UTF-8 with its NUL, else as it is.
void ansi_message_for(const Request& request, std::string_view ansi, std::string& out, bool& with_nul) {
  if (request.unicode()) {
    std::u16string wide = ansi_to_utf16(request.pcb, ansi);
    if (wide.size() > kUnicodeMessageUnits) wide.resize(kUnicodeMessageUnits);
    out = utf16_to_utf8(request.pcb, wide);
    out.resize(whole_utf8_characters(out, kUnicodeMessageBytes - 1));
    with_nul = true;
  } else {
    out.assign(ansi.substr(0, whole_characters(request, ansi, kMessageBuffer - 1)));
    with_nul = false;
  }
}

std::string own_text(PCB* pcb, uint16_t number) {
  char buffer[kMessageBuffer] = {};
  LANGUAGE_REQUEST language{};
  language.string_id = number;
  language.buffer = buffer;
  language.size = sizeof buffer;
  language.library = kEmbsqlTextLibrary;
  if (pcb->vector.QTR0LCSG == nullptr || pcb->vector.QTR0LCSG(pcb, kLoadString, &language) <= 0) return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Puts the cursor prefix in front of a message, within the size the
// message may take.
std::string with_prefix(const Request& request, bool cursor_name, std::string message, size_t limit) {
  if (!cursor_name) return message;
  std::string composed = cursor_prefix(request.block) + message;
  composed.resize(whole_characters(request, composed, limit));
  return composed;
}

// Writes a driver's diagnostic, the message cut to what the program's
// buffer holds and led by the cursor's name when asked.
int write_driver_outcome(const Request& request, bool cursor_name, std::string_view state, int32_t native,
                         std::string message, bool with_nul) {
  size_t limit = request.unicode() ? kUnicodeMessageBytes - 1 : kMessageBuffer - 1;
  message.resize(whole_characters(request, message, limit));
  message = with_prefix(request, cursor_name, std::move(message), limit);
  write_outcome(request.block, Outcome{state, native, message, with_nul});
  return kReported;
}

// The driver's message is read through the wide entry in every program:
// the driver manager gives the narrow entry a Unicode driver's text with
// each character cut to its low byte when its own code set is not UTF-8,
// whereas the wide entry holds every character (and a narrow driver's
// UTF-8 bytes, one unit each, which are decoded back). The program gets the
// text in its own code set.
int report_driver(const Request& request, bool cursor_name, void* connection, void* statement) {
  SQLWCHAR state[kStateLength + 1] = {};
  SQLINTEGER native = 0;
  SQLWCHAR message[kDriverMessage] = {};
  SQLSMALLINT length = 0;
  SQLRETURN got = SQLErrorW(request.process->environment, connection, statement, state, &native, message,
                            kDriverMessage, &length);
  if (got == SQL_ERROR || got == SQL_INVALID_HANDLE) return kDiagnosticUnavailable;
  std::u16string_view wide_state = up_to_nul(reinterpret_cast<const char16_t*>(state), kStateLength);
  const std::u16string wide_text =
      driver_units_to_utf16(up_to_nul(reinterpret_cast<const char16_t*>(message), kDriverMessage - 1));
  if (special_refusal(wide_state, native, wide_text)) return kSpecialRefusal;
  std::string state_text = utf16_to_utf8(request.pcb, wide_state);
  std::string out = request.unicode() ? utf16_to_utf8(request.pcb, wide_text)
                                      : utf16_to_ansi_substituting(request.pcb, wide_text);
  return write_driver_outcome(request, cursor_name, state_text, native, std::move(out),
                              request.wide() || request.unicode());
}

void report_own_code(const Request& request, int32_t own) {
  const OwnCode* row = own_code(own);
  if (row == nullptr) return;
  std::string out;
  bool with_nul = false;
  ansi_message_for(request, own_text(request.pcb, row->text), out, with_nul);
  write_outcome(request.block, Outcome{row->state, row->code, out, with_nul});
}

}  // namespace

int report(const Request& request, int16_t result, int32_t own, bool cursor_name, void* connection, void* statement) {
  reset_diagnostic_items(request.block);
  switch (result) {
    case SQL_SUCCESS_WITH_INFO:
    case SQL_ERROR:
      return report_driver(request, cursor_name, connection, statement);
    case SQL_INVALID_HANDLE:
      if (!request.wide()) report_own_code(request, kInvalidHandle);
      return kReported;
    case SQL_SUCCESS:
      report_own_code(request, own == 0 ? kNoData : own);
      return kReported;
    default:
      // No state, code or text is chosen: the items receive empty values.
      if (!request.wide()) write_outcome(request.block, Outcome{std::string_view("\0\0\0\0\0", 5), 0, {}, request.unicode()});
      return kReported;
  }
}

}  // namespace embsql
