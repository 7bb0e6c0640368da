#include "files/manager/logs/file_manager_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/manager/logs/log_settings.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/time/local_time.h"
#include "platform/os/processes/process.h"
#include "platform/os/settings/settings.h"
#include "platform/os/time/tick_clock.h"

namespace filekeeper {
namespace {

namespace os = platform::os;

constexpr size_t kMaxSettingLength = 2047;
constexpr uint32_t kLockRetryMs = 100;
// Another process holds the log for the few writes of one entry; a holder
// that never lets go must not hang every program, so the wait is bounded.
constexpr uint32_t kLockRetries = 300;

struct Setting {
  std::string path;
  long max_lines = kDefaultMaxLines;
};

// Nothing when the setting is invalid.
std::optional<Setting> read_setting(const std::string& value) {
  if (value.size() > kMaxSettingLength) return std::nullopt;
  auto fields = split_log_setting(value, true, 2);
  if (!fields) return std::nullopt;
  Setting setting;
  setting.path = (*fields)[0];
  while (!setting.path.empty() && setting.path.back() == ' ') setting.path.pop_back();
  if (fields->size() > 1 && !(*fields)[1].empty()) {
    setting.max_lines = std::strtol((*fields)[1].c_str(), nullptr, 10);
    if (setting.max_lines <= 0) return std::nullopt;
  }
  return setting;
}

std::string line_of(const std::string& text) {
  std::string line = text.substr(0, 120);
  line.resize(120, ' ');
  return line + "\r\n";
}

std::string header_line(long total, long next, long max_lines) {
  char fields[80];
  std::snprintf(fields, sizeof fields, ",TotalLine=%08ld,NextLine=%08ld,MaxLine=%08ld", total, next, max_lines);
  return line_of("COBOL   FILE LOG" + std::string(26, ' ') + fields);
}

std::string entry_line(long number, std::string_view name) {
  os::LocalTime t = os::local_time_now();
  char text[200];
  std::snprintf(text, sizeof text,
                "No.%08ld,%-30.*s,Pid=%08x,Tid=%08x,Date=%04d/%02d/%02d,Time=%02d:%02d:%02d.%04d,Tick=%08d", number,
                static_cast<int>(name.size()), name.data(), os::process_id(), os::thread_id(), t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.milliseconds,
                static_cast<int32_t>(os::tick_count_ms()));
  return line_of(text);
}

long number_after(const std::string& line, const char* label, long missing) {
  size_t at = line.find(label);
  if (at == std::string::npos) return missing;
  return std::strtol(line.c_str() + at + std::strlen(label), nullptr, 10);
}

bool write_at(os::FileHandle handle, uint64_t offset, const std::string& bytes) {
  return os::file_write_at(handle, offset, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The steps between taking and letting go of the lock on byte 0.
bool update_log(os::FileHandle handle, const Setting& setting, std::string_view entry_name) {
  std::string first(kLogLineLength, '\0');
  uint32_t read = 0;  // a new file reads 0 bytes, a log line 122
  if (!os::file_seek(handle, 0, os::SeekFrom::kStart, nullptr) ||
      !os::file_read(handle, first.data(), kLogLineLength, &read)) {
    return false;
  }
  long total = 0, next = 1;
  if (read == 0) {
    std::string blank = line_of("");
    std::string lines;
    lines.reserve(blank.size() * (setting.max_lines + 1));
    for (long i = 0; i <= setting.max_lines; ++i) lines += blank;
    if (!write_at(handle, 0, lines) || !os::file_flush(handle)) return false;
  } else {
    if (read != kLogLineLength || first.compare(0, 5, "COBOL") != 0) return false;
    total = number_after(first, "TotalLine=", 0);
    next = number_after(first, "NextLine=", 1);
  }
  ++total;
  if (next > setting.max_lines || next < 1) next = 1;
  if (!write_at(handle, static_cast<uint64_t>(next) * kLogLineLength, entry_line(total, entry_name))) return false;
  ++next;
  if (!os::file_flush(handle)) return false;
  return write_at(handle, 0, header_line(total, next, setting.max_lines)) && os::file_flush(handle);
}

}  // namespace

bool write_file_manager_log_entry(std::string_view entry_name) {
  auto value = os::environment_value("@ZEV_FILE_LOG");
  if (!value || value->empty()) return true;
  auto setting = read_setting(*value);
  if (!setting) return false;
  if (setting->path.empty()) return true;
  os::FileHandle handle =
      os::file_open(setting->path, os::kAccessReadWrite, os::kShareReadWrite, os::Disposition::kOpenAlways);
  if (handle == os::kInvalidFile) return false;
  bool locked = false;
  for (uint32_t tries = 0; tries < kLockRetries; ++tries) {
    os::LockResult result = os::lock_range(handle, 0, 1, true);
    if (result == os::LockResult::kGranted) {
      locked = true;
      break;
    }
    if (result != os::LockResult::kConflict) break;
    os::sleep_ms(kLockRetryMs);
  }
  if (!locked) {
    os::file_close(handle);
    return false;
  }
  bool ok = update_log(handle, *setting, entry_name);
  ok &= os::unlock_range(handle, 0, 1) == os::LockResult::kGranted;
  ok &= os::file_close(handle);
  return ok;
}

}  // namespace filekeeper
