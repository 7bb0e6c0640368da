#include "platform/os/logs/event_log.h"

#include <strings.h>
#include <syslog.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/logs/remote_syslog.h"
#include "platform/os/settings/settings.h"
#include "platform/os/time/local_time.h"

namespace platform::os {
namespace {

int syslog_priority(EventType type) {
  switch (type) {
    case EventType::kError: return LOG_ERR;
    case EventType::kWarning: return LOG_WARNING;
    case EventType::kInformation: return LOG_INFO;
  }
  return LOG_ERR;
}

void append_escaped(std::string& out, std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (c < 0x20 || c > 0x7E || c == '\\' || c == '|' || c == ';') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string_view event_type_name(EventType type) {
  switch (type) {
    case EventType::kError: return "error";
    case EventType::kWarning: return "warning";
    case EventType::kInformation: return "information";
  }
  return "error";
}

bool names_this_computer(std::string_view computer) {
  while (computer.starts_with('\\')) computer.remove_prefix(1);
  if (computer.empty() || computer == "." || same_name(computer, "localhost")) return true;
  std::string local = computer_name();
  return !local.empty() && same_name(computer, local);
}

bool report_event(const EventRecord& event) {
  if (fault_injected("event_source")) return false;
  std::string line;
  append_escaped(line, event.source);
  line += '|';
  line += event_type_name(event.type);
  line += '|' + std::to_string(event.category) + '|' + std::to_string(event.event_id) + '|';
  for (size_t i = 0; i < event.strings.size(); ++i) {
    if (i != 0) line += ';';
    append_escaped(line, event.strings[i]);
  }
  line += '|';
  append_escaped(line, std::string_view(reinterpret_cast<const char*>(event.data.data()),
                                        event.data.size()));
  if (!names_this_computer(event.computer)) {
    return send_remote_syslog(event.computer, remote_syslog_message(event, line));
  }
  if (!event.computer.empty()) {
    line += '|';
    append_escaped(line, event.computer);
  }

  // The source becomes the system log's identity only for this one record, as
  // a source is registered, used and deregistered around each report.
  std::string ident(event.source);
  openlog(ident.c_str(), LOG_PID, LOG_USER);
  syslog(syslog_priority(event.type), "%s", line.c_str());
  closelog();

  if (auto path = setting("EVENTLOG_FILE"); path && !path->empty()) {
    if (std::FILE* file = std::fopen(path->c_str(), "a")) {
      std::fprintf(file, "%s\n", line.c_str());
      std::fclose(file);
    }
  }
  return true;
}

bool report_event_strings(std::string_view source, EventType type, uint32_t event_id,
                          std::span<const std::string> strings, std::string_view computer) {
  std::vector<std::string_view> views(strings.begin(), strings.end());
  EventRecord record;
  record.source = source;
  record.type = type;
  record.event_id = event_id;
  record.strings = views;
  record.computer = computer;
  return report_event(record);
}

}  // namespace platform::os
