// Entries of the event log: the full entry the caller describes with an
// event request, and the light entry of a short text, written only while
// the event source of the running edition is registered in the settings
// store.
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/journal/journal_internal.h"

namespace {

constexpr uint16_t kErrorEntry = 1;
constexpr uint16_t kWarningEntry = 2;
constexpr uint16_t kInformationEntry = 4;
constexpr size_t kMessageBytes = 256;
constexpr size_t kPrinterLine = 127;
constexpr size_t kSupplementLine = 2047;
constexpr size_t kLightTextBytes = 256;
constexpr size_t kSourceKeyBytes = 256;
constexpr uint32_t kReadAccess = 0x20019;
void* const kLocalMachine = reinterpret_cast<void*>(uintptr_t{0x80000002});
constexpr const char* kSourcesKey = "SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\";

uint16_t entry_type(uint16_t type) {
  return type == 1 ? kErrorEntry : type == 2 ? kWarningEntry : kInformationEntry;
}

bool empty(const char* text) { return text == nullptr || *text == '\0'; }

// The message made to end with CR LF.
std::string message_lines(const char* message) {
  std::string text = printjournal::whole_characters(message, kMessageBytes);
  if (text.empty() || text.back() != '\n') return text + "\r\n";
  if (text.size() < 2 || text[text.size() - 2] != '\r') text.insert(text.size() - 1, "\r");
  return text;
}

// A line of a label, a value and CR LF; a value too long for the line is
// cut at a whole character so that the line still ends with CR LF.
std::string labelled_line(const char* label, const char* value, size_t line_limit) {
  const size_t room = line_limit - std::strlen(label) - 2;
  return label + printjournal::whole_characters(value, room) + "\r\n";
}

std::string event_text(const ZqLogEventRequest& request) {
  std::string text;
  if (!empty(request.message)) text += message_lines(request.message);
  std::string code;
  for (uint8_t byte : {static_cast<uint8_t>(request.code >> 8), static_cast<uint8_t>(request.code & 0xFF)})
    if (byte != 0) code += static_cast<char>(byte);
  char line[256];
  std::snprintf(line, sizeof line, "ERROR CODE : %s-%04x-%08x-%08x\r\n", code.c_str(), request.code_number,
                request.detail1, request.detail2);
  text += line;
  if (!empty(request.printer_id)) text += labelled_line("PRTID : ", request.printer_id, kPrinterLine);
  if (!empty(request.supplement)) text += labelled_line("SUPPLEMENT : ", request.supplement, kSupplementLine);
  return text;
}

// Whether the settings store holds the event-log key of the source.
bool source_registered(const char* source) {
  const std::string key = std::string(kSourcesKey) + source;
  if (key.size() > kSourceKeyBytes) return false;
  void* opened = nullptr;
  uint32_t error = 0;
  if (ExApi_RegOpenKeyEx(kLocalMachine, key.c_str(), 0, kReadAccess, &opened, &error) != 0) return false;
  ExApi_RegCloseKey(opened, &error);
  return true;
}

}  // namespace

PRINTJOURNAL_API int32_t ZqLog_EventlogOutDev(ZqLogEventRequest* request) {
  if (request == nullptr || request->type >= 4) return -2;
  request->error = 0;
  const std::string text = event_text(*request);
  if (empty(request->source)) return -2;
  uint32_t error = 0;
  void* source = ExApi_RegisterEventSource(request->source, &error);
  if (source == nullptr) {
    request->error = error;
    return -1;
  }
  const char* strings[] = {text.c_str()};
  int32_t result = 0;
  if (ExApi_ReportEvent(source, entry_type(request->type), 0, request->event_id, nullptr, 1, 0, strings, nullptr,
                        &error) == 0) {
    request->error = error;
    result = -1;
  }
  error = 0;
  ExApi_DeregisterEventSource(source, &error);
  if (request->error == 0) request->error = error;
  return result;
}

PRINTJOURNAL_API int32_t ZqLog_EventLogLightDev(const char* text, int32_t number, uint16_t type) {
  if (empty(text) || std::strlen(text) > kLightTextBytes) return 0;
  uint32_t major = 0, minor = 0, build = 0, error = 0;
  if (ExZqEnvPlatform(&major, &minor, &build, &error) == -1) return 0;
  const char* name = ExZqModGetEventSrcName();
  if (empty(name) || !source_registered(name)) return 0;
  ExZqModLockThread(1);
  void* source = ExApi_RegisterEventSource(name, &error);
  if (source == nullptr) {
    ExZqModUnlockThread(1);
    return 0;
  }
  std::string entry = text;
  if (number != 0) entry += "(" + std::to_string(number) + ")";
  const char* strings[] = {entry.c_str()};
  const uint32_t event_id = type == 1 ? kLogErrorEvent : type == 2 ? kLogWarningEvent : kLogInformationEvent;
  int32_t result = ExApi_ReportEvent(source, entry_type(type), 0, event_id, nullptr, 1, 0, strings, nullptr, &error);
  ExApi_DeregisterEventSource(source, &error);
  ExZqModUnlockThread(1);
  return result;
}
