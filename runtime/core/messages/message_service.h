// The parts of the message service, shared by its files; not exported.
// A message is formed once (text, time, insert list) and then handed to
// the destinations in their fixed order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/core_internal.h"

namespace runcore {

enum class InsertForm : int32_t { kAnsi = 0, kUtf16 = 1, kUtf8 = 2 };

inline constexpr uint32_t kFirstTextNumber = 65530;
inline constexpr int32_t kMaxInserts = 8;
inline constexpr uint32_t kMemoryCheckMessage = 71;
inline constexpr size_t kInsertPlaces = 11;

// One call of QTR1MESS, QTR1MESM or QTR1MESW, its arguments taken apart.
struct MessageCall {
  PCB* pcb = nullptr;
  uint32_t number = 0;
  int32_t mode = 0;
  InsertForm form = InsertForm::kAnsi;
  std::vector<std::u16string> inserts;      // the caller's, in UTF-16
  const void* memory_check_record = nullptr;  // message 71 only
  char* buffer = nullptr;                   // mode 2 only
};

// Where the calling thread stands in COBOL: its run unit and innermost
// program, when there are any.
struct MessageContext {
  RCB* rcb = nullptr;
  PROGRAM_CONTROL_AREA* area = nullptr;
  uintptr_t return_address = 0;
};

struct FormedMessage {
  bool text_number = false;
  bool line_end = true;             // false for the even text numbers
  bool from_library = false;        // formatted from the message library (has an identifier)
  char16_t severity = u'\0';        // I, W, E, S or U; 0 for a text number or an unknown number
  std::u16string text;              // without time
  std::u16string time;              // "YYYY-MM-DD hh:mm:ss " or empty
  std::vector<std::u16string> places;  // the insert list, 11 places
  size_t caller_inserts = 0;

  std::u16string stamped() const { return time + text; }
  // The eighth character of the text (0 when it is shorter), and the
  // message's severity.
  char16_t mark() const { return text.size() > 7 ? text[7] : u'\0'; }
  char16_t severity_letter() const { return severity; }
  bool always_shown() const { return !text_number && mark() == u'A'; }
};

// Severity code of a letter: I 0, W 4, E 8, S 12, U 16, any other 0.
int32_t severity_code(char16_t letter);

// @ZEV_SHORTEN_MESSAGE from the process environment: 0 unset, 1 "YES",
// 2 "ORIGINAL".
enum class Shorten { kNo, kYes, kOriginal };
Shorten shorten_setting();

// Forms the text; nothing when a name could not be converted (message 86
// and the abnormal end have happened then).
std::optional<FormedMessage> form_message(const MessageCall& call, const MessageContext& context);

// Conversions at the destinations.
std::string to_utf8(std::u16string_view text);

// The filters of one destination. `level_option` names its level option;
// text numbers are filtered by @NoMessage alone.
enum class FilterResult { kPass, kSuppressedByLevel, kSuppressedByNoMessage };
FilterResult filter_message(PCB* pcb, const FormedMessage& message, std::u16string_view level_option);

// A runtime option through the option service (run unit, then environment).
std::u16string option_value(PCB* pcb, std::u16string_view name, size_t max_units);

// The destinations, in the order they are tried. Each answers true when
// the message was output there and the routing ends.
void notify_fault_hook(const MessageCall& call, const MessageContext& context, const FormedMessage& message);
void write_trace(PCB* pcb, const FormedMessage& message);
bool copy_to_procedure_buffer(PCB* pcb, const MessageContext& context, const FormedMessage& message);
bool write_external_log(PCB* pcb, const MessageContext& context, const FormedMessage& message);
bool write_event_log(const MessageCall& call, const MessageContext& context, const FormedMessage& message);
bool write_message_file(const MessageCall& call, const MessageContext& context, const FormedMessage& message);
void show_on_console_or_box(const MessageCall& call, const FormedMessage& message);
// The return code of the run unit and the debugger, after an output.
void finish_output(const MessageCall& call, const MessageContext& context, const FormedMessage& message);
void tell_debugger(const MessageCall& call, const MessageContext& context, const FormedMessage& message);

}  // namespace runcore
