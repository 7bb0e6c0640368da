// Runtime messages as event-log entries (QTR1MSEV), under the event source
// "Quorvane". A server named by @ZEV_MESSAGE gets the entry in its syslog;
// when it cannot be reached, the entry of message 0089 names it here before
// the message itself is written on this computer.

#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/os/logs/event_log.h"
#include "platform/os/libraries/resources.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr std::string_view kEventSource = "Quorvane";
constexpr int32_t kWritten = 0;
constexpr int32_t kSourceNotRegistered = 1;
constexpr int32_t kNotReported = 2;
constexpr uint32_t kSourceError = 1722;  // the RPC server is unavailable

std::string utf8(const char16_t* text) {
  return text ? platform::os::utf16_to_utf8(text).value_or("") : std::string();
}

// The message library's identifier of the message, else its number.
uint32_t event_identifier(PCB* pcb, const std::string& digits) {
  if (void* library = pcb->language_library[2]) {
    if (auto word = platform::os::load_data_word(library, "MSGID_" + digits)) return *word;
  }
  uint32_t number = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9') number = number * 10 + static_cast<uint32_t>(c - '0');
  }
  return number;
}

bool report(platform::os::EventType type, uint32_t identifier, const std::vector<std::string>& strings,
            std::string_view computer = {}) {
  return platform::os::report_event_strings(kEventSource, type, identifier, strings, computer);
}

}  // namespace
}  // namespace runcore

intptr_t QTR1MSEV(intptr_t pcb_word, intptr_t /*function*/, intptr_t request_word, intptr_t, intptr_t, intptr_t,
                  intptr_t, intptr_t) {
  using namespace runcore;
  auto* pcb = reinterpret_cast<PCB*>(pcb_word);
  auto* request = reinterpret_cast<EVENT_REQUEST*>(request_word);
  std::string digits = utf8(request->number_text);
  std::vector<std::string> strings;
  for (uint16_t i = 0; i < request->string_count; ++i) strings.push_back(utf8(request->strings[i]));
  std::u16string_view text = request->message_text ? std::u16string_view(request->message_text) : u"";
  char16_t severity = request->severity != u'\0' ? request->severity : text.size() > 9 ? text[9] : u'\0';
  platform::os::EventType type = severity == u'U' ? platform::os::EventType::kError : platform::os::EventType::kWarning;
  if (request->server != nullptr) {
    if (report(type, event_identifier(pcb, digits), strings, utf8(request->server))) return kWritten;
    // The process text is the second to last insert.
    std::string process = strings.size() >= 2 ? strings[strings.size() - 2] : std::string();
    if (!report(platform::os::EventType::kWarning, event_identifier(pcb, "0089"),
                {utf8(request->server), "MSGNO=" + digits, process, ""})) {
      request->error = kSourceError;
      return kSourceNotRegistered;
    }
  }
  if (!report(type, event_identifier(pcb, digits), strings)) {
    request->error = kSourceError;
    return request->server != nullptr ? kNotReported : kSourceNotRegistered;
  }
  return kWritten;
}
